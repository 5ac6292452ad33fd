#include "runtime/form.h"

#include "runtime/controls.h"
#include "runtime/fonts.h"
#include "runtime/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace rt {
namespace {
std::vector<QPointer<Form>>& loadedForms()
{
    static std::vector<QPointer<Form>> forms;
    return forms;
}
QPointer<QWidget>& startup()
{
    static QPointer<QWidget> w;
    return w;
}
QScreen* screenOf(const QWidget* w)
{
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}
}  // namespace

Form::Form(int clientWidthTw, int clientHeightTw, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(DefaultFormFont());
    m_client = new Surface(this);
    m_client->setFixedSize(sizeTw(clientWidthTw, clientHeightTw));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    loadedForms().emplace_back(this);
}

Form::~Form()
{
    std::erase_if(loadedForms(), [this](const QPointer<Form>& f) { return f.isNull() || f.data() == this; });
}

void Form::ShowModal()
{
    if (m_unloaded)
        return;
    QPointer<Form> self(this);
    exec();
    // A window hidden by other means than Unload (the platform closing it) is unloaded too.
    if (self && !self->m_unloaded)
        self->Unload();
}

void Form::Unload()
{
    if (m_unloaded)
        return;
    QueryUnload();
    m_unloaded = true;
    hide();
    done(QDialog::Rejected);
    if (Busy())
        m_destroyPending = true;
    else
        deleteLater();
}

void Form::FinishPendingUnload()
{
    if (m_destroyPending) {
        m_destroyPending = false;
        deleteLater();
    }
}

double Form::LeftTw() const { return twips(frameGeometry().left()); }
double Form::TopTw() const { return twips(frameGeometry().top()); }
double Form::WidthTw() const { return twips(frameGeometry().width()); }
double Form::HeightTw() const { return twips(frameGeometry().height()); }

void Form::Move(double leftTw, double topTw)
{
    move(px(leftTw), px(topTw));
}

void Form::UnloadAll()
{
    const auto forms = loadedForms();
    for (const QPointer<Form>& f : forms) {
        if (!f)
            continue;
        // A window whose handler is still on the stack (a search yielding to
        // events) is stopped and destroyed once that handler has returned.
        if (f->Busy())
            f->Unload();
        else
            delete f.data();
    }
}

void Form::closeEvent(QCloseEvent* e)
{
    e->accept();
    Unload();
}

void Form::reject()
{
    if (EscapeCloses())
        Unload();
}

QFont DefaultFormFont() { return Font(QStringLiteral("MS Sans Serif"), 8.25); }

namespace {
void moveToCentre(QWidget* window)
{
    const QRect screen = screenOf(window)->geometry();
    const QSize outer = window->frameGeometry().size();
    const double top = (twips(screen.height()) - twips(outer.height())) / 2;
    const double left = (twips(screen.width()) - twips(outer.width())) / 2;
    window->move(px(twips(screen.left()) + left), px(twips(screen.top()) + top));
}

// Watches a window until its first showing, then centres it once more when
// the frame turned out to add to its size.
class CentreWhenFramed : public QObject {
public:
    static constexpr char WatchedProperty[] = "rtCentreWhenFramed";

    explicit CentreWhenFramed(QWidget* window) : QObject(window)
    {
        window->setProperty(WatchedProperty, true);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            window->setProperty(WatchedProperty, false);
            QTimer::singleShot(0, window, [window] {
                if (window->frameGeometry().size() != window->size())
                    moveToCentre(window);
            });
            deleteLater();
        }
        return false;
    }
};
}  // namespace

void CentreOnScreen(QWidget* window)
{
    moveToCentre(window);
    if (!window->isVisible() && !window->property(CentreWhenFramed::WatchedProperty).toBool())
        new CentreWhenFramed(window);
}

QWidget* StartupForm() { return startup(); }
void SetStartupForm(QWidget* form) { startup() = form; }

double ScreenWidthTw(const QWidget* w) { return twips(screenOf(w)->geometry().width()); }
double ScreenHeightTw(const QWidget* w) { return twips(screenOf(w)->geometry().height()); }

}  // namespace rt
