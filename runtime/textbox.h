#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

namespace rt {

// The forms-runtime text box over QLineEdit. Window code sees the character
// code of each key by reference and one Change event after every change of
// the text, whoever made it.
//
// MaxLength limits what the user puts in. A typed character that does not
// fit is dropped, as in any text box. Text that arrives whole by any other
// way (a paste, an input method's commit, a screen reader or another
// accessibility tool setting the text) is never cut to fit: the box keeps
// its text and raises Overflow with the whole text it would have held, so
// the window can decide what to tell the user. Text the program sets with
// SetText is not limited.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);  // raises Change before returning
    int SelStart() const;
    void SetSelStart(int pos);  // past the end: caret at the end
    int MaxLength() const;
    void SetMaxLength(int n);  // 0: no limit

    // Pastes the clipboard at the caret, over the selection, if the result fits.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    // The character code of a key, or 0 for a key that produces none
    // (Delete, arrows, Home, function keys...). Taken from key + modifiers,
    // not from the event's text, which differs between X11 and synthetic events.
    static int CharacterCode(const QKeyEvent* event);

Q_SIGNALS:
    // Character code of a key that produces one (Ctrl+C=3, Ctrl+V=22, Ctrl+X=24,
    // Backspace=8, Enter=13, printable = its code). Set to 0 to discard.
    void KeyPress(int& KeyAscii);
    // After every change of the text, by the user (typing, Backspace, Delete, cut, paste) or by code.
    void Change();
    // Text from outside (not typed) that would have made the box longer than
    // MaxLength; the box kept its text. `text` is what the box would have held.
    void Overflow(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void insertChecked(const QString& insertion);
    bool fitsTyped(const QKeyEvent* event) const;
    void textWasChanged(const QString& now);

    int m_maxLength = 0;
    bool m_settingText = false;  // SetText on the stack: the program's own text, not limited
    bool m_restoring = false;    // putting the text back after an overflow
    QString m_shown;             // the text of the last Change
};

}  // namespace rt
