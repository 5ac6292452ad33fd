#include "main/kelvaro.h"

#include "entry/messages.h"
#include "entry/numberentry.h"
#include "factor/factorise.h"
#include "factor/notation.h"
#include "info/about_window.h"
#include "info/maker_window_access.h"
#include "main/spoken_factors.h"
#include "resources/identity.h"
#include "resources/images.h"
#include "runtime/announcer.h"
#include "runtime/clipboard.h"
#include "runtime/controls.h"
#include "runtime/fonts.h"
#include "runtime/form.h"
#include "runtime/palette.h"
#include "runtime/textbox.h"
#include "runtime/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kelvaro {

namespace {
constexpr int ClientWidthTw = 4260;
constexpr int ClientHeightTw = 3840;

QString memorizzaTooltip()
{
    return QStringLiteral("Copia la lista dei fattori primi negli appunti");
}
}  // namespace

Kelvaro::Kelvaro(QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                      Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("FATTORI PRIMI DI UN NUMERO"));
    setWindowIcon(AppIcon());
    setFont(rt::DefaultFormFont());
    rt::KeepLightPalette(this);  // the version labels' dark red and navy need a light surface

    Client = new rt::Surface(this);
    Client->setFixedSize(rt::sizeTw(ClientWidthTw, ClientHeightTw));
    setCentralWidget(Client);

    Label1[0] = new rt::Label(QStringLiteral("Numero"), Client);
    Label1[0]->setGeometry(rt::rectTw(585, 0, 645, 240));
    Label1[1] = new rt::Label(QStringLiteral("Fattori primi"), Client);
    Label1[1]->setGeometry(rt::rectTw(2745, 0, 960, 240));

    Text1 = new rt::TextBox(Client);
    Text1->setGeometry(rt::rectTw(45, 225, 2115, 375));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1->SetMaxLength(21);
    Text1->setFont(rt::Font(QStringLiteral("MS Sans Serif"), 9.75));
    Text1->setToolTip(QStringLiteral("Numero di cui trovare i fattori primi"));
    Text1->setMouseTracking(true);  // a move over the box is not a move over the window

    Cmd[1] = new rt::Button(QStringLiteral("&ESEGUI"), Client);
    Cmd[1]->setGeometry(rt::rectTw(45, 675, 2130, 340));
    Cmd[1]->setToolTip(QStringLiteral("Trova i fattori primi del numero indicato"));

    List1 = new rt::ListBox(Client);
    List1->setGeometry(rt::rectTw(2235, 225, 1980, 3180));
    List1->setFont(rt::Font(QStringLiteral("MS Sans Serif"), 9.75, true));
    List1->SetColumns(3);

    lbMess = new rt::Label(Client);
    lbMess->setGeometry(rt::rectTw(90, 1755, 1770, 465));
    lbMess->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Frame1 = new rt::Frame(Client);
    Frame1->setGeometry(rt::rectTw(0, 2790, 2220, 645));

    lbVersion[0] = new rt::Label(Frame1);
    lbVersion[0]->setGeometry(rt::rectTw(180, 135, 1545, 240));
    lbVersion[0]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbVersion[0]->SetForeColor(128, 0, 0);
    lbVersion[1] = new rt::Label(QStringLiteral("by ZORMEL sas"), Frame1);
    lbVersion[1]->setGeometry(rt::rectTw(180, 360, 1545, 240));
    lbVersion[1]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbVersion[1]->SetForeColor(0, 0, 128);
    lbVersion[1]->setFont(rt::Font(QStringLiteral("Arial"), 8.25));

    Cmd[0] = new rt::Button(QStringLiteral("&USCITA"), Client);
    Cmd[0]->setGeometry(rt::rectTw(0, 3465, 2115, 340));
    Cmd[0]->setToolTip(QStringLiteral("Chiuse il programma"));

    Cmd[2] = new rt::Button(QStringLiteral("&MEMORIZZA"), Client);
    Cmd[2]->setGeometry(rt::rectTw(2100, 3465, 2115, 340));
    Cmd[2]->setToolTip(memorizzaTooltip());

    // Screen readers name the box and the list by the labels above them.
    // The list's accessible interface ignores buddies, so it is also named outright.
    Label1[0]->setBuddy(Text1);
    Label1[1]->setBuddy(List1);
    List1->setAccessibleName(Label1[1]->Caption());
    lbMess->SetAccessibleRole(QAccessible::StatusBar);
    m_announcer = new rt::Announcer(lbMess);

    // Keyboard focus order: Text1, ESEGUI, USCITA, List1, MEMORIZZA.
    QWidget::setTabOrder(Text1, Cmd[1]);
    QWidget::setTabOrder(Cmd[1], Cmd[0]);
    QWidget::setTabOrder(Cmd[0], List1);
    QWidget::setTabOrder(List1, Cmd[2]);
    for (QWidget* w : { static_cast<QWidget*>(Label1[0]), static_cast<QWidget*>(Label1[1]),
                        static_cast<QWidget*>(lbMess), static_cast<QWidget*>(Frame1),
                        static_cast<QWidget*>(lbVersion[0]), static_cast<QWidget*>(lbVersion[1]) })
        w->setFocusPolicy(Qt::NoFocus);

    // Commands on the menu bar itself, without drop-downs.
    Mu_end = menuBar()->addAction(QStringLiteral("&Fine"));
    Mu_progr = menuBar()->addAction(QStringLiteral("Su &Kelvaro"));
    Mu_zormel = menuBar()->addAction(QStringLiteral("Su &ZORMEL"));
    // A command runs once the bar has finished with the key or click that
    // chose it: a modal window opened from inside the bar's own handling
    // would leave the command highlighted for as long as it stays open.
    const auto command = [this](QAction* item, void (Kelvaro::*handler)()) {
        connect(
            item, &QAction::triggered, this,
            [this, handler] {
                menuBar()->setActiveAction(nullptr);
                (this->*handler)();
            },
            Qt::QueuedConnection);
    };
    command(Mu_end, &Kelvaro::Mu_end_Click);
    command(Mu_progr, &Kelvaro::Mu_progr_Click);
    command(Mu_zormel, &Kelvaro::Mu_zormel_Click);

    for (int i = 0; i < 3; ++i) {
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        connect(Cmd[i], &rt::Button::MouseMove, this, [this, i] { Cmd_MouseMove(i); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(lbVersion[i], &rt::Label::MouseMove, this, [this, i] { lbVersion_MouseMove(i); });
        connect(lbVersion[i], &rt::Label::Click, this, [this, i] { lbVersion_Click(i); });
    }
    connect(Client, &rt::Surface::MouseMove, this, &Kelvaro::Form_MouseMove);
    connect(List1, &rt::ListBox::MouseMove, this, &Kelvaro::List1_MouseMove);

    m_entry = new NumberEntry(
        Text1, [this] { Cmd_Click(1); },
        [this](const QString& message) { ShowEntryMessage(message); }, this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Kelvaro::~Kelvaro() = default;

void Kelvaro::Form_Load()
{
    adjustSize();
    rt::CentreOnScreen(this);

    List1->Clear();
    Text1->SetText(QString());  // grouping is still off: not regrouped
    m_entry->SetAutoGrouping(true);
    lbMess->SetCaption(QString());
    m_messIsError = false;
    m_messBeforeError.clear();
    lbVersion[0]->SetCaption(VersionText());
}

void Kelvaro::Cmd_Click(int Index)
{
    switch (Index) {
    case 0:
        close();
        break;
    case 1:
        Esegui();
        break;
    case 2:
        Memorizza();
        break;
    default:
        break;
    }
}

// ESEGUI: the whole number in the box, factorised into List1. Trial division
// and the fast path live in factor/; AddFactor below keeps List1 in step
// with the factor list, merging a repeated prime into its last entry.
void Kelvaro::Esegui()
{
    const NumberResult entered = m_entry->Number();
    if (entered.status == NumberStatus::Empty) {
        ShowEntryMessage(QString());  // Enter on an empty box: nothing wrong stands
        return;
    }

    setCursor(Qt::WaitCursor);
    if (entered.status != NumberStatus::Ok) {
        // The box refuses such text; the list keeps the last good run.
        ShowEntryMessage(MessageFor(entered.status));
    } else {
        ShowEntryMessage(QString());
        List1->Clear();
        LastFactor = 0;
        FactorExponent = 0;
        m_shown = Factorise(entered.value);
        for (const PrimePower& power : m_shown)
            for (std::uint32_t k = 0; k < power.exponent; ++k)
                AddFactor(power.prime.LowWord());
        // Setting it raises DescriptionChanged, also when the text is the same.
        List1->setAccessibleDescription(SpokenFactors(m_shown));
        m_announcer->Say(SpokenResult(entered.value, m_shown));
    }
    unsetCursor();
    Text1->setFocus();
}

void Kelvaro::AddFactor(std::uint64_t p)
{
    // LastFactor is 0 after a reset, so the first prime always opens an entry.
    if (p == LastFactor && List1->ListCount() > 0) {
        List1->RemoveItem(List1->ListCount() - 1);
        ++FactorExponent;
    } else {
        FactorExponent = 1;
        LastFactor = p;
    }
    List1->AddItem(
        QString::fromStdString(PowerText(p, static_cast<std::uint32_t>(FactorExponent))));
}

std::uint64_t Kelvaro::RealMod(std::uint64_t p, std::uint64_t q) { return q == 0 ? 0 : p % q; }

void Kelvaro::Memorizza()
{
    rt::Clipboard::Clear();
    rt::Clipboard::SetText(QString::fromStdString(ProductLine(m_shown)));
    lbMess->SetCaption(QStringLiteral("Lista memorizzata negli appunti di Windows"));
    m_messIsError = false;
    m_announcer->Say(lbMess->Caption());
}

void Kelvaro::ShowEntryMessage(const QString& message)
{
    if (message.isEmpty()) {
        if (m_messIsError)
            lbMess->SetCaption(m_messBeforeError);
        m_messIsError = false;
        return;
    }
    if (!m_messIsError)
        m_messBeforeError = lbMess->Caption();
    lbMess->SetCaption(message);
    m_messIsError = true;
    m_announcer->Say(message);
}

void Kelvaro::SetVersionBold(bool bold)
{
    lbVersion[0]->SetFontBold(bold);
    lbVersion[1]->SetFontBold(bold);
}

void Kelvaro::Form_MouseMove() { SetVersionBold(false); }
void Kelvaro::List1_MouseMove() { SetVersionBold(false); }
void Kelvaro::Cmd_MouseMove(int) { SetVersionBold(false); }
void Kelvaro::lbVersion_MouseMove(int) { SetVersionBold(true); }

void Kelvaro::lbVersion_Click(int) { ShowInfZormel(); }
void Kelvaro::Mu_zormel_Click() { ShowInfZormel(); }
void Kelvaro::Mu_progr_Click() { ShowAbout(); }

void Kelvaro::Mu_end_Click()
{
    close();
    QCoreApplication::exit(0);
}

void Kelvaro::closeEvent(QCloseEvent* e)
{
    // Unloading the main window ends the program, hidden windows included.
    e->accept();
    rt::Form::UnloadAll();
    QCoreApplication::quit();
}

}  // namespace kelvaro
