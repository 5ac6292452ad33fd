#include "info/maker_window.h"

#include "info/maker_window_access.h"
#include "info/systeminfo_search.h"
#include "resources/identity.h"
#include "resources/images.h"
#include "runtime/controls.h"
#include "runtime/dirlist.h"
#include "runtime/fonts.h"
#include "runtime/palette.h"
#include "runtime/shell.h"
#include "runtime/twips.h"

namespace kelvaro {

namespace {
constexpr int ClientWidthTw = 5295;
constexpr int ClientHeightTw = 3825;

rt::Label* makeLabel(QWidget* parent, const QString& text, int l, int t, int w, int h,
                     const QFont& font)
{
    auto* label = new rt::Label(text, parent);
    label->setGeometry(rt::rectTw(l, t, w, h));
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}
}  // namespace

InfZormel::InfZormel()
    : rt::Form(ClientWidthTw, ClientHeightTw)
{
    setWindowTitle(QStringLiteral("Informazioni sul produttore del SoftWare"));
    setWindowIcon(MakerIcon());
    rt::KeepLightPalette(this);  // system text on the fixed light grey needs to stay dark
    rt::Surface* client = Client();
    client->SetBackColor(224, 224, 224);

    Picture1 = new rt::Surface(client);
    Picture1->setGeometry(rt::rectTw(90, 90, 945, 900));
    Picture1->SetBackColor(236, 244, 187);

    // The pictogram is a character of a symbol font; without one, a plain
    // character of the same meaning stands in for it.
    const bool symbols = rt::HasSymbolFont(QStringLiteral("Wingdings"), u'C');
    const QFont pictogramFont = symbols ? rt::Font(QStringLiteral("Wingdings"), 48)
                                        : rt::Font(QStringLiteral("DejaVu Sans"), 40);
    Lb_adp[4] = makeLabel(Picture1, symbols ? QStringLiteral("C") : QString(QChar(0x261D)), 160, 0,
                          600, 780, pictogramFont);
    Lb_adp[4]->SetForeColor(0, 128, 128);
    // A screen reader would spell the character ("C"): it says what is drawn.
    Lb_adp[4]->setAccessibleName(symbols ? QStringLiteral("Pittogramma: mano con il pollice alzato")
                                         : QStringLiteral("Pittogramma: mano con l'indice alzato"));

    Lb_adp[0] = makeLabel(client, maker::ShortName(), 1170, 90, 1725, 600,
                          rt::Font(QStringLiteral("Garamond"), 26.25, true));
    Lb_adp[1] = makeLabel(client, maker::LegalForm(), 2970, 135, 2625, 510,
                          rt::Font(QStringLiteral("Garamond"), 24, true));
    Lb_adp[3] = makeLabel(client, maker::CompanyRest(), 1170, 630, 4335, 510,
                          rt::Font(QStringLiteral("Garamond"), 20.25, true));
    for (int i : { 0, 1, 3 }) {
        Lb_adp[i]->SetForeColor(0, 128, 128);
        Lb_adp[i]->setWordWrap(false);
        Lb_adp[i]->ShrinkFontToFit();
    }

    Line1 = new rt::Line(0, 1140, 5325, 1140, client);

    const QFont arial = rt::Font(QStringLiteral("Arial"), 11.25);
    lbIndirizzo = makeLabel(client, QString(), 180, 1290, 5010, 330, arial);
    Lb_dati = makeLabel(client, QString(), 225, 1650, 4875, 510, arial);
    Label3[1] = makeLabel(client, QStringLiteral("E-mail:"), 360, 2295, 690, 330, arial);
    lbMail = makeLabel(client, maker::Mail(), 1155, 2295, 1845, 255, arial);
    Label3[0] = makeLabel(client, QStringLiteral("Sito:"), 3090, 2295, 510, 330, arial);
    lbSito = makeLabel(client, maker::Site(), 3645, 2295, 1605, 255, arial);
    for (rt::Label* label : { Label3[0], Label3[1] }) {
        label->setWordWrap(false);
        label->ShrinkFontToFit();
    }
    for (rt::Label* link : { lbMail, lbSito }) {
        link->SetForeColor(0, 0, 128);
        link->setWordWrap(false);
        link->ShrinkFontToFit(true);
        // Screen readers announce a link and where it leads.
        link->SetAccessibleRole(QAccessible::Link);
        link->setAccessibleDescription(LinkTarget(link));
    }

    Frame1 = new rt::Frame(client);
    Frame1->setGeometry(rt::rectTw(-180, 2655, 5520, 1185));
    Frame1->setAutoFillBackground(true);
    QPalette framePalette = Frame1->palette();
    framePalette.setColor(QPalette::Window, QColor(224, 224, 224));
    Frame1->setPalette(framePalette);

    Lb_cr =
        makeLabel(Frame1, QString(), 270, 180, 3795, 915, rt::Font(QStringLiteral("Arial"), 8.25));
    Command1 = new rt::Button(QStringLiteral("&OK"), Frame1);
    Command1->setGeometry(rt::rectTw(4140, 225, 1275, 420));
    cmdInfoSys = new rt::Button(QStringLiteral("? &Sistema"), Frame1);
    cmdInfoSys->setGeometry(rt::rectTw(4140, 630, 1275, 420));
    QWidget::setTabOrder(Command1, cmdInfoSys);

    dirHidden = new rt::DirListBox(this);
    Search = new SystemInfoSearch(
        *dirHidden, [this](const QString& target) { ShellLaunch(target); }, this);

    connect(client, &rt::Surface::MouseMove, this, &InfZormel::Form_MouseMove);
    connect(Frame1, &rt::Frame::MouseMove, this, &InfZormel::Frame1_MouseMove);
    connect(Lb_cr, &rt::Label::MouseMove, this, &InfZormel::Lb_cr_MouseMove);
    connect(Lb_dati, &rt::Label::MouseMove, this, &InfZormel::Lb_dati_MouseMove);
    connect(lbSito, &rt::Label::MouseMove, this, &InfZormel::lbSito_MouseMove);
    connect(lbMail, &rt::Label::MouseMove, this, &InfZormel::lbMail_MouseMove);
    connect(lbSito, &rt::Label::MouseDown, this, &InfZormel::lbSito_MouseDown);
    connect(lbMail, &rt::Label::MouseDown, this, &InfZormel::lbMail_MouseDown);
    connect(Command1, &QPushButton::clicked, this, &InfZormel::Command1_Click);
    connect(cmdInfoSys, &QPushButton::clicked, this, &InfZormel::cmdInfoSys_Click);

    Command1->setFocus();
}

InfZormel::~InfZormel() = default;

void InfZormel::Form_Load()
{
    ++m_loads;
    adjustSize();
    rt::CentreOnScreen(this);

    const QChar lf(10);
    lbIndirizzo->SetCaption(QStringLiteral("   ") + maker::Town() + lf);
    Lb_dati->SetCaption(QStringLiteral("   ") + maker::Phone() + QStringLiteral(" - ") +
                        maker::Fax() + lf + QStringLiteral("   ") + maker::Mobile() +
                        QStringLiteral("  "));

    Lb_cr->SetFontSize(7);
    // The program is under the MIT licence: the notice grants what the
    // licence grants and keeps its conditions.
    Lb_cr->SetCaption(
        QStringLiteral("© ") + maker::Year() + QLatin1Char(' ') + maker::FullName() +
        QStringLiteral(" Licenza MIT. ") +
        QStringLiteral(
            "Software tutelato dalle leggi sul diritto d'autore e dai trattati internazionali. ") +
        lf +
        QStringLiteral("Sono consentite la riproduzione e la distribuzione  anche parziali, ") +
        QStringLiteral("alle condizioni della licenza."));
}

void InfZormel::Form_MouseMove() { ClearLinkHighlight(); }
void InfZormel::Frame1_MouseMove() { ClearLinkHighlight(); }
void InfZormel::Lb_cr_MouseMove() { ClearLinkHighlight(); }
void InfZormel::Lb_dati_MouseMove() { ClearLinkHighlight(); }

void InfZormel::lbSito_MouseMove(int, int, double X, double Y) { HoverTest(lbSito, X, Y); }
void InfZormel::lbMail_MouseMove(int, int, double X, double Y) { HoverTest(lbMail, X, Y); }

// A link lights up only well inside its label: a band of 30 twips along
// three edges and 50 along the right one counts as outside, so a pointer
// leaving the label crosses the band and switches the highlight off.
void InfZormel::HoverTest(rt::Label* link, double x, double y)
{
    const double w = link->WidthTw();
    const double h = link->HeightTw();
    if (x > 30 && x < w - 50 && y > 30 && y < h - 30) {
        link->SetFontUnderline(true);
        link->SetFontBold(true);
    } else {
        ClearLinkHighlight();
    }
}

void InfZormel::ClearLinkHighlight()
{
    lbMail->SetFontUnderline(false);
    lbMail->SetFontBold(false);
    lbSito->SetFontUnderline(false);
    lbSito->SetFontBold(false);
}

QString InfZormel::LinkTarget(const rt::Label* link) const
{
    return link == lbMail ? QStringLiteral("mailto:") + link->Caption() : link->Caption();
}

void InfZormel::lbSito_MouseDown(int, int, double, double)
{
    TargetPath = LinkTarget(lbSito);
    ShellLaunch(TargetPath);
}

void InfZormel::lbMail_MouseDown(int, int, double, double)
{
    TargetPath = LinkTarget(lbMail);
    ShellLaunch(TargetPath);
}

void InfZormel::Command1_Click() { Unload(); }

void InfZormel::cmdInfoSys_Click()
{
    Search->Start();
    // Closed while the search ran: the window could not be destroyed under it.
    if (IsUnloaded() && !Busy())
        FinishPendingUnload();
}

bool InfZormel::Busy() const { return Search && Search->IsSearching(); }

void InfZormel::QueryUnload()
{
    if (Busy())
        Search->Cancel();
}

void InfZormel::ShellLaunch(const QString& target) { rt::ShellExecute(hWnd(), target); }

rt::FormSlot<InfZormel>& InfZormelForm()
{
    static rt::FormSlot<InfZormel> slot;
    return slot;
}

void ShowInfZormel() { InfZormelForm().Get()->ShowModal(); }

void MakerShellLaunch(const QString& target) { InfZormelForm().Get()->ShellLaunch(target); }

}  // namespace kelvaro
