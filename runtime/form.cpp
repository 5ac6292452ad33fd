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

void Form::Move(double leftTw, double topTw) { MoveTw(this, leftTw, topTw); }

GeometryTw OuterGeometryTw(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    return {twips(outer.left()), twips(outer.top()), twips(outer.width()), twips(outer.height())};
}

void MoveTw(QWidget* window, double leftTw, double topTw) { window->move(px(leftTw), px(topTw)); }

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
    const GeometryTw outer = OuterGeometryTw(window);
    const double top = (twips(screen.height()) - outer.height) / 2;
    const double left = (twips(screen.width()) - outer.width) / 2;
    MoveTw(window, twips(screen.left()) + left, twips(screen.top()) + top);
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

}  // namespace rt
