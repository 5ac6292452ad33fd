#include "entry/numberentry.h"

#include "entry/grouping.h"
#include "entry/messages.h"

#include <utility>

namespace kelvaro {

namespace {

// Past the end of any text the box can hold: the caret lands after the last character.
constexpr int CaretAtEnd = 100;

bool isAcceptable(NumberStatus status)
{
    return status == NumberStatus::Ok || status == NumberStatus::Empty;
}

}  // namespace

NumberEntry::NumberEntry(rt::TextBox* box, std::function<void()> esegui,
                         std::function<void(const QString&)> showMessage, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_esegui(std::move(esegui))
    , m_showMessage(std::move(showMessage))
    , m_accepted(box ? box->Text() : QString())
{
    if (!box)
        return;
    connect(box, &rt::TextBox::KeyPress, this, &NumberEntry::Text1_KeyPress);
    connect(box, &rt::TextBox::Change, this, &NumberEntry::Text1_Change);
    connect(box, &rt::TextBox::Overflow, this, &NumberEntry::Text1_Overflow);
}

void NumberEntry::setLocale(const QLocale& locale) { m_locale = locale; }

NumberResult NumberEntry::Number() const
{
    return m_box ? TextToNumber(m_box->Text(), m_locale) : NumberResult {};
}

void NumberEntry::Text1_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        // The code stays 13: the single-line box inserts nothing for it.
        if (m_esegui)
            m_esegui();
        return;
    }
    KeyAscii = FilterKey(KeyAscii);
}

void NumberEntry::Text1_Change()
{
    if (!m_box)
        return;
    if (!AutoFormat) {
        // Text set by the program (or the write-back below) is what a refused
        // edit returns to.
        m_accepted = m_box->Text();
        return;
    }
    take(m_box->Text());
}

void NumberEntry::Text1_Overflow(const QString& text)
{
    // Text longer than the box (a paste, an input method's commit, an
    // accessibility tool's text): still taken when its regrouped form fits
    // (extra spaces or separators), otherwise refused with the reason.
    if (!m_box || !AutoFormat)
        return;
    take(text);
}

void NumberEntry::take(const QString& text)
{
    const NumberStatus status = TextToNumber(text, m_locale).status;
    if (!isAcceptable(status)) {
        refuse(status);
        return;
    }
    writeBack(GroupDigits(text, m_locale));
}

void NumberEntry::writeBack(const QString& text)
{
    const int maxLength = m_box->MaxLength();
    if (maxLength > 0 && text.size() > maxLength) {
        // Only a box shorter than sixteen grouped digits gets here; cutting the
        // text would show another number.
        refuse(NumberStatus::TooManyDigits);
        return;
    }
    AutoFormat = false;
    m_box->SetText(text);
    AutoFormat = true;
    m_accepted = text;
    m_box->SetSelStart(CaretAtEnd);
    if (m_refused) {
        m_refused = false;
        if (m_showMessage)
            m_showMessage(QString());
    }
    if (maxLength > 0 && text.size() == maxLength && m_esegui)
        m_esegui();
}

void NumberEntry::refuse(NumberStatus status)
{
    AutoFormat = false;
    m_box->SetText(m_accepted);
    AutoFormat = true;
    m_box->SetSelStart(CaretAtEnd);
    m_refused = true;
    if (m_showMessage)
        m_showMessage(MessageFor(status));
}

}  // namespace kelvaro
