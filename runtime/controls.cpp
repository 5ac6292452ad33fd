#include "runtime/controls.h"

#include "runtime/palette.h"
#include "runtime/twips.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <mutex>

namespace rt {

int ButtonState(const QMouseEvent* e)
{
    const Qt::MouseButtons b =
        e->type() == QEvent::MouseMove ? e->buttons() : Qt::MouseButtons(e->button());
    int state = 0;
    if (b & Qt::LeftButton)
        state |= 1;
    if (b & Qt::RightButton)
        state |= 2;
    if (b & Qt::MiddleButton)
        state |= 4;
    return state;
}

int ShiftState(const QMouseEvent* e)
{
    int state = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        state |= 1;
    if (e->modifiers() & Qt::ControlModifier)
        state |= 2;
    if (e->modifiers() & Qt::AltModifier)
        state |= 4;
    return state;
}

namespace {
template <class Control> void emitMove(Control* c, QMouseEvent* e)
{
    const QPointF tw = pointTw(e->position());
    Q_EMIT c->MouseMove(ButtonState(e), ShiftState(e), tw.x(), tw.y());
    e->accept();
}
template <class Control> void emitDown(Control* c, QMouseEvent* e)
{
    const QPointF tw = pointTw(e->position());
    Q_EMIT c->MouseDown(ButtonState(e), ShiftState(e), tw.x(), tw.y());
}
}  // namespace

namespace {

// "&&" shows one "&"; a single "&" only marks the access key of a buddy's label.
QString withoutAccessKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

// A label as screen readers see it: its text as its name, the role the
// window gave it, its link to the control it names (its buddy), and for a
// link the press action.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override { return label()->AccessibleRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return label()->buddy() ? withoutAccessKey(label()->text()) : label()->text();
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto out = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            if (QAccessibleInterface* buddy =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                out.append({ buddy, QAccessible::Labelled });
        }
        return out;
    }

    QStringList actionNames() const override
    {
        return role() == QAccessible::Link ? QStringList { pressAction() }
                                           : QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (role() != QAccessible::Link || action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Queued: what the press opens (a modal window) must not run inside
        // the screen reader's request.
        Label* target = label();
        QMetaObject::invokeMethod(
            target, [target] { target->AccessiblePress(); }, Qt::QueuedConnection);
    }

private:
    Label* label() const { return static_cast<Label*>(widget()); }
};

QAccessibleInterface* labelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new LabelAccessible(static_cast<Label*>(object));
    return nullptr;
}

}  // namespace

Label::Label(QWidget* parent)
    : Label(QString(), parent)
{
}

Label::Label(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&labelAccessible); });
    setMouseTracking(true);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void Label::SetFontBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void Label::SetFontUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::SetFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Label::SetForeColor(int r, int g, int b)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(r, g, b));
    setPalette(p);
}

void Label::ShrinkFontToFit(bool evenWhenBold)
{
    QFont f = font();
    const auto widest = [this, evenWhenBold](QFont probe) {
        int w = QFontMetrics(probe).horizontalAdvance(text());
        if (evenWhenBold) {
            probe.setBold(true);
            w = std::max(w, QFontMetrics(probe).horizontalAdvance(text()));
        }
        return w;
    };
    const int room = contentsRect().width() - 1;
    while (f.pointSizeF() > 6 && widest(f) > room)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    setFont(f);
}

void Label::AccessiblePress()
{
    const double x = WidthTw() / 2;
    const double y = HeightTw() / 2;
    Q_EMIT MouseDown(1, 0, x, y);
    Q_EMIT Click();
}

double Label::WidthTw() const { return twips(width()); }
double Label::HeightTw() const { return twips(height()); }

void Label::mouseMoveEvent(QMouseEvent* e) { emitMove(this, e); }

void Label::mousePressEvent(QMouseEvent* e)
{
    m_pressed = e->button() == Qt::LeftButton;
    emitDown(this, e);
    e->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click =
        m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    e->accept();
    if (click)
        Q_EMIT Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_pressed = false;
    e->accept();
    Q_EMIT DblClick();
}

Surface::Surface(QWidget* parent)
    : QFrame(parent)
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
}

void Surface::SetBackColor(int r, int g, int b)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(r, g, b));
    setPalette(p);
    setAutoFillBackground(true);
}

void Surface::mouseMoveEvent(QMouseEvent* e) { emitMove(this, e); }
void Surface::mousePressEvent(QMouseEvent* e)
{
    emitDown(this, e);
    e->accept();
}

Frame::Frame(QWidget* parent)
    : Surface(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

Line::Line(double x1, double y1, double x2, double y2, QWidget* parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    const int left = px(std::min(x1, x2));
    const int top = px(std::min(y1, y2));
    setGeometry(left, top, std::max(1, px(std::max(x1, x2)) - left),
                std::max(1, px(std::max(y1, y2)) - top));
}

Button::Button(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setMouseTracking(true);
    // A focused button answers Enter, as buttons of the forms runtime do.
    setAutoDefault(true);
}

void Button::mouseMoveEvent(QMouseEvent* e)
{
    QPushButton::mouseMoveEvent(e);
    emitMove(this, e);
}

void Button::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!option.state.testFlag(QStyle::State_HasFocus) ||
        !option.state.testFlag(QStyle::State_KeyboardFocusChange))
        return;
    QPainter painter(this);
    const QPalette& p = palette();
    DrawFocusIndicator(
        painter, rect(),
        FocusIndicatorColour(p, { p.color(QPalette::Window), p.color(QPalette::Button) }));
}

namespace {

// Draws the entries as the style does, but frames the current entry of a
// focused list with the runtime's focus indicator, which stands out from
// the list's field and, on a selected entry, from the selection.
class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (!option.state.testFlag(QStyle::State_HasFocus))
            return;
        const QPalette::ColorGroup group =
            option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        QList<QColor> around { option.palette.color(group, QPalette::Base) };
        if (option.state.testFlag(QStyle::State_Selected))
            around << option.palette.color(group, QPalette::Highlight);
        QPalette palette = option.palette;
        palette.setCurrentColorGroup(group);
        DrawFocusIndicator(*painter, option.rect, FocusIndicatorColour(palette, around));
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new FocusFrameDelegate(this));
}

void ListBox::SetColumns(int columns)
{
    m_columns = columns;
    if (columns > 0) {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    relayoutColumns();
}

void ListBox::Clear()
{
    clear();
    relayoutColumns();
}

void ListBox::AddItem(const QString& text)
{
    addItem(text);
    relayoutColumns();
}

void ListBox::RemoveItem(int index)
{
    delete takeItem(index);
    relayoutColumns();
}

QString ListBox::List(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

bool ListBox::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPointF tw = pointTw(viewport()->mapTo(this, me->position()));
        Q_EMIT MouseMove(ButtonState(me), ShiftState(me), tw.x(), tw.y());
    }
    return QListWidget::viewportEvent(e);
}

void ListBox::mouseMoveEvent(QMouseEvent* e)
{
    QListWidget::mouseMoveEvent(e);
    e->accept();
}

void ListBox::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    relayoutColumns();
}

void ListBox::relayoutColumns()
{
    if (m_columns <= 0)
        return;
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(item(i)->text()));
    const int third = std::max(1, viewport()->width() / m_columns);
    const int column = std::max(third, widest + fm.averageCharWidth() * 2);
    setGridSize(QSize(column, fm.height() + 2));
}

}  // namespace rt
