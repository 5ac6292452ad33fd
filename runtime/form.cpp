#include "runtime/form.h"

#include "runtime/controls.h"
#include "runtime/fonts.h"
#include "runtime/twips.h"

#include <QBasicTimer>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWindow>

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
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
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
    std::erase_if(loadedForms(),
                  [this](const QPointer<Form>& f) { return f.isNull() || f.data() == this; });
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
// The frame the window manager put around a top-level window. The platform
// window knows it as soon as the frame is there; the widget learns of it
// only with its next move, which may never come.
QMargins frameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle() ? handle->frameMargins() : QMargins();
}

// Where a window's outer frame is meant to be: centred on its screen, or at
// a point. The frame arrives some time after the window is first shown, and
// adding it need not move the window, so the placement is made again on
// every move and resize and on a short timer until it has been made with
// the frame, for a few seconds at most (no frame may ever come). Once made
// with the frame it is left alone: a move after that is the user's. Before,
// the window has no title bar to be dragged by, and the positions reported
// while the window manager frames it are not to be trusted (openbox may
// report the client at 0,0 for a moment).
class Placement : public QObject {
    Q_OBJECT
public:
    static Placement* of(QWidget* window)
    {
        for (Placement* existing : window->findChildren<Placement*>(Qt::FindDirectChildrenOnly)) {
            if (!existing->m_finished)
                return existing;
        }
        return new Placement(window);
    }

    void centre()
    {
        m_centred = true;
        placeNow();
    }

    void at(double leftTw, double topTw)
    {
        m_centred = false;
        m_leftTw = leftTw;
        m_topTw = topTw;
        placeNow();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            // The size may have settled only now.
            place();
            watch();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_shown.isValid())
                lookAgain();
            break;
        default:
            break;
        }
        return false;
    }

    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() == m_poll.timerId())
            lookAgain();
    }

private:
    static constexpr int PollMs = 20;
    static constexpr int WatchMs = 3000;

    explicit Placement(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    void placeNow()
    {
        place();
        if (m_window->isVisible())
            watch();
    }

    void watch()
    {
        m_shown.start();
        m_poll.start(PollMs, this);
        lookAgain();
    }

    void place()
    {
        if (m_placing)
            return;
        m_placing = true;
        const QMargins frame = frameMargins(m_window);
        const QSize outer = m_window->size().grownBy(frame);
        double leftTw = m_leftTw;
        double topTw = m_topTw;
        if (m_centred) {
            const QRect screen = screenOf(m_window)->geometry();
            leftTw = twips(screen.left()) + (twips(screen.width()) - twips(outer.width())) / 2;
            topTw = twips(screen.top()) + (twips(screen.height()) - twips(outer.height())) / 2;
        }
        // The client's own position, so the window manager keeps it where it
        // is put whether it has drawn its frame yet or not.
        const QPoint client(px(leftTw) + frame.left(), px(topTw) + frame.top());
        m_frame = frame;
        m_size = m_window->size();
        m_window->setGeometry(QRect(client, m_size));
        m_placing = false;
    }

    void lookAgain()
    {
        if (m_placing)
            return;
        const QMargins frame = frameMargins(m_window);
        if (frame != m_frame || m_window->size() != m_size)
            place();
        if (!frame.isNull() || m_shown.hasExpired(WatchMs))
            finish();
    }

    void finish()
    {
        m_poll.stop();
        m_window->removeEventFilter(this);
        m_finished = true;  // the next placement starts afresh
        deleteLater();
    }

    QWidget* m_window;
    bool m_centred = false;
    double m_leftTw = 0;
    double m_topTw = 0;
    bool m_placing = false;
    bool m_finished = false;
    QMargins m_frame;
    QSize m_size;
    QElapsedTimer m_shown;
    QBasicTimer m_poll;
};
}  // namespace

GeometryTw OuterGeometryTw(const QWidget* window)
{
    const QRect outer = window->geometry().marginsAdded(frameMargins(window));
    return { twips(outer.left()), twips(outer.top()), twips(outer.width()), twips(outer.height()) };
}

void MoveTw(QWidget* window, double leftTw, double topTw)
{
    Placement::of(window)->at(leftTw, topTw);
}

void CentreOnScreen(QWidget* window) { Placement::of(window)->centre(); }

QWidget* StartupForm() { return startup(); }
void SetStartupForm(QWidget* form) { startup() = form; }

}  // namespace rt

#include "form.moc"
