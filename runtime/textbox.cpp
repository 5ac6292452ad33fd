#include "runtime/textbox.h"

#include "runtime/palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <mutex>

namespace rt {

namespace {

// The box as screen readers read it. Qt's own interface for a line edit
// answers every request for the text's attribute run with an empty run at the
// offset asked (start = end = offset); Orca 43 takes the end of the last run
// for the end of the text it speaks, and so said every box without its last
// character. This one gives the one run the box really has, its whole text,
// and otherwise answers as Qt's does. Edits made through it set the whole
// text, so the box's length check sees them like any text from outside.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(TextBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->text();
        QString out = QAccessibleWidget::text(t);
        if (out.isEmpty() && t == QAccessible::Description)
            out = box()->placeholderText();
        return out;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!box()->isReadOnly())
            box()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (box()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && box()->hasSelectedText()) {
            *start = box()->selectionStart();
            *end = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return box()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, start, end);
    }

    // On the screen, measured from the caret, the one position the box reports.
    QRect characterRect(int offset) const override
    {
        const QString t = box()->text();
        if (offset < 0 || offset >= t.size())
            return {};
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretX = caret.x() + caret.width() / 2;
        const int left = caretX + metrics.horizontalAdvance(t.left(offset)) -
            metrics.horizontalAdvance(t.left(box()->cursorPosition()));
        const QRect local(left, caret.y(), metrics.horizontalAdvance(t.at(offset)), caret.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = count;
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        if (box()->isReadOnly())
            return;
        QString whole = box()->text();
        whole.replace(start, end - start, text);
        box()->setText(whole);
    }

private:
    TextBox* box() const { return static_cast<TextBox*>(widget()); }
    // -2 asks for the caret's offset.
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* textBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<TextBox*>(object));
    return nullptr;
}

}  // namespace

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&textBoxAccessible); });
    // Dropped text would bypass the paste check; the box takes no drops.
    setAcceptDrops(false);
    // QLineEdit's own limit stays at its default, far above any MaxLength:
    // it would cut whatever reaches it, where the box must see the whole text.
    connect(this, &QLineEdit::textChanged, this, &TextBox::textWasChanged);
}

void TextBox::textWasChanged(const QString& now)
{
    if (m_restoring)
        return;
    // The paths the box does not check beforehand (QLineEdit::setText from
    // an accessibility tool, among others) are caught here, after the fact.
    if (!m_settingText && m_maxLength > 0 && now.size() > m_maxLength) {
        m_restoring = true;
        setText(m_shown);
        m_restoring = false;
        Q_EMIT Overflow(now);
        return;
    }
    m_shown = now;
    Q_EMIT Change();
}

QString TextBox::Text() const { return text(); }

void TextBox::SetText(const QString& text)
{
    // QLineEdit stays silent when the text does not change; the box raises
    // Change for every setting, as window code expects.
    // Decided before the write: the handlers that the write raises may set
    // the text again, and each setting raises Change exactly once.
    const bool silent = text == this->text();
    const bool outer = m_settingText;
    m_settingText = true;
    setText(text);
    m_settingText = outer;
    if (silent)
        Q_EMIT Change();
}

int TextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TextBox::SetSelStart(int pos)
{
    setCursorPosition(qBound(0, pos, static_cast<int>(text().size())));
}

int TextBox::MaxLength() const { return m_maxLength; }

void TextBox::SetMaxLength(int n) { m_maxLength = qMax(0, n); }

bool TextBox::fitsTyped(const QKeyEvent* event) const
{
    // Only a printable character without Ctrl inserts anything; Ctrl+C on a
    // full box still copies.
    const QString typed = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shortcut = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    if (m_maxLength <= 0 || typed.isEmpty() || !typed.at(0).isPrint() || shortcut)
        return true;
    const qsizetype replaced = hasSelectedText() ? selectedText().size() : 0;
    return text().size() - replaced + typed.size() <= m_maxLength;
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_maxLength > 0 && !isReadOnly() &&
        (!event->commitString().isEmpty() || event->replacementLength() > 0)) {
        // The text the commit would make, the way QLineEdit makes it: the
        // selection goes, then the replacement range around the caret.
        QString after = text();
        qsizetype at = cursorPosition();
        if (hasSelectedText()) {
            at = selectionStart();
            after.remove(at, selectedText().size());
        }
        at = qBound(qsizetype(0), at + event->replacementStart(), after.size());
        after.remove(at, event->replacementLength());
        after.insert(at, event->commitString());
        if (after.size() > m_maxLength) {
            // The composition ends and none of it enters the box.
            QInputMethodEvent nothing;
            QLineEdit::inputMethodEvent(&nothing);
            event->accept();
            Q_EMIT Overflow(after);
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TextBox::Paste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QString clip = clipboard->text(mode);
    if (clip.isEmpty() && !hasSelectedText())
        return;
    insertChecked(clip);
}

void TextBox::insertChecked(const QString& insertion)
{
    QString result = text();
    int start = cursorPosition();
    int length = 0;
    if (hasSelectedText()) {
        start = selectionStart();
        length = static_cast<int>(selectedText().size());
    }
    result.replace(start, length, insertion);
    if (m_maxLength > 0 && result.size() > m_maxLength) {
        Q_EMIT Overflow(result);
        return;
    }
    insert(insertion);
}

int TextBox::CharacterCode(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return ctrl ? 127 : 8;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }

    // Ctrl+letter is the control character of that letter (Ctrl+A = 1 ...
    // Ctrl+Z = 26) whatever text the event carries. Ctrl+Alt is AltGr on many
    // keyboards and produces printable characters, so it is left to the text.
    if (ctrl && !alt && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;

    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 32 || c.unicode() == 127)
        return ctrl ? c.unicode() : 0;
    if (ctrl && !alt)
        return 0;  // Ctrl with a digit or punctuation: a shortcut, not a character
    return c.unicode();
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const int original = CharacterCode(event);
    if (original == 0) {
        // Keys without a code (Delete, arrows, Home, Shift+Insert...) edit as usual;
        // only the paste is routed through the length check.
        if (event->matches(QKeySequence::Paste)) {
            Paste();
            event->accept();
            return;
        }
        // Ctrl with a digit or a sign is a shortcut, not a character: it must
        // not slip past the KeyPress handler into the text.
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }

    int code = original;
    Q_EMIT KeyPress(code);
    if (code == 0) {
        event->accept();
        return;
    }
    if (code != original) {
        // The handler put another character in place of the key.
        if (code >= 32 && code != 127) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                               QString(QChar(static_cast<char16_t>(code))));
            if (fitsTyped(&replaced))
                QLineEdit::keyPressEvent(&replaced);
        }
        event->accept();
        return;
    }
    if (code == 22 || event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    if (!fitsTyped(event)) {
        event->accept();  // a full box takes no more typing
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // X11's middle-button paste of the selection goes through the same check.
    if (event->button() == Qt::MiddleButton && !isReadOnly()) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->supportsSelection()) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            Paste(QClipboard::Selection);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu's Paste calls QLineEdit::paste(), which would cut a long
    // text to fit; it is rewired to the checked paste. The action is known by
    // its text: QLineEdit gives its actions no names.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        const QString label = action->text().section(u'\t', 0, 0);
        const QString keys = action->text().section(u'\t', 1);
        if (label != pasteText && (pasteKeys.isEmpty() || keys != pasteKeys))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { Paste(); });
    }
    menu->popup(event->globalPos());
}

void TextBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    // The style's own frame can be too faint to find the focus by (a light
    // blue on white); a solid one goes over it, between the surface around
    // the box and the field inside.
    QPainter painter(this);
    const QPalette& p = palette();
    DrawFocusIndicator(
        painter, rect(),
        FocusIndicatorColour(p, { p.color(QPalette::Window), p.color(QPalette::Base) }));
}

}  // namespace rt
