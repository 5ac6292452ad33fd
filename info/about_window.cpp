#include "info/about_window.h"

#include "info/launch_system_info.h"
#include "info/maker_window_access.h"
#include "resources/identity.h"
#include "resources/images.h"
#include "runtime/controls.h"
#include "runtime/fonts.h"
#include "runtime/palette.h"
#include "runtime/twips.h"

#include <QLabel>

namespace kelvaro {

namespace {
constexpr int ClientWidthTw = 5340;
constexpr int ClientHeightTw = 3090;

rt::Label* makeLabel(QWidget* parent, int l, int t, int w, int h)
{
    auto* label = new rt::Label(parent);
    label->setGeometry(rt::rectTw(l, t, w, h));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}
}  // namespace

// Parented to the main window so it gets no taskbar button of its own.
frmAbout::frmAbout()
    : rt::Form(ClientWidthTw, ClientHeightTw, rt::StartupForm())
{
    rt::KeepLightPalette(this);  // dark red, navy and black labels need a light surface
    rt::Surface* client = Client();

    picIcon = new QLabel(client);
    const QPixmap icon = AppIcon().pixmap(24, 24);
    picIcon->setPixmap(icon);
    picIcon->setAccessibleName(AppTitle());  // a screen reader names the picture, not just "image"
    picIcon->setGeometry(rt::px(105), rt::px(60), icon.width(), icon.height());
    picIcon->setAutoFillBackground(true);
    QPalette iconPalette = picIcon->palette();
    iconPalette.setColor(QPalette::Window, QColor(255, 255, 192));
    picIcon->setPalette(iconPalette);

    lblTitle = makeLabel(client, 870, 270, 2400, 435);
    lblTitle->setFont(rt::Font(QStringLiteral("MS Sans Serif"), 12, true));
    lblTitle->SetForeColor(128, 0, 0);

    lblVersion = makeLabel(client, 3345, 300, 1860, 225);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVersion->SetForeColor(0, 0, 128);
    lblVersion->setCursor(QuestionCursor());

    Label1 = makeLabel(client, 2580, 45, 2625, 270);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->SetForeColor(0, 0, 128);
    Label1->setCursor(QuestionCursor());
    Label1->SetCaption(maker::FullName());

    lblDescription = makeLabel(client, 315, 675, 4695, 1305);
    lblDescription->SetForeColor(0, 0, 0);

    Frame1 = new rt::Frame(client);
    Frame1->setGeometry(rt::rectTw(-90, 2025, 5505, 1095));
    cmdOK = new rt::Button(QStringLiteral("OK"), Frame1);
    cmdOK->setGeometry(rt::rectTw(3975, 150, 1395, 435));
    cmdOK->setDefault(true);
    cmdSysInfo = new rt::Button(QStringLiteral("&System Info..."), Frame1);
    cmdSysInfo->setGeometry(rt::rectTw(3990, 600, 1380, 435));
    QWidget::setTabOrder(cmdOK, cmdSysInfo);
    Lb_cr = makeLabel(Frame1, 180, 180, 3795, 915);
    Lb_cr->setFont(rt::Font(QStringLiteral("Arial"), 8.25));

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    connect(Label1, &rt::Label::Click, this, &frmAbout::Label1_Click);

    cmdOK->setFocus();
}

void frmAbout::Form_Load()
{
    const QWidget* main = rt::StartupForm();
    const rt::GeometryTw mainFrame = main ? rt::OuterGeometryTw(main) : rt::GeometryTw {};
    Move(mainFrame.left + 20, mainFrame.top + 400);

    const QString title = AppTitle();
    setWindowTitle(QStringLiteral(" Informazioni su ") + title);
    lblTitle->SetCaption(title);
    lblVersion->SetCaption(VersionText());

    const QChar lf(10);
    lblDescription->SetCaption(
        QStringLiteral("Calcola i fattori primi di un numero") + lf + lf +
        QStringLiteral("Indicare il numero interessato") + lf + lf +
        QStringLiteral("Verranno esposti i fattori primi che lo compongono") + lf +
        QStringLiteral("Il simbolo '^' indica l'elevamento a potenza (p.es.: 3^2 = 9)"));
    Lb_cr->SetCaption(QStringLiteral("Programma gratuito: uso e copia sono liberi. ") + lf +
                      QStringLiteral("Licenza MIT: vedere il file LICENSE."));
}

void frmAbout::cmdOK_Click() { Unload(); }

// A failure is silent here: the launcher records it in SysInfoFailed, which
// only the maker window reads.
void frmAbout::cmdSysInfo_Click() { LaunchSystemInfo(MakerShellLaunch); }

void frmAbout::Label1_Click() { ShowInfZormel(); }

rt::FormSlot<frmAbout>& AboutForm()
{
    static rt::FormSlot<frmAbout> slot;
    return slot;
}

void ShowAbout() { AboutForm().Get()->ShowModal(); }

}  // namespace kelvaro
