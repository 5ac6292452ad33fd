#pragma once

// The start-up window "FATTORI PRIMI DI UN NUMERO".
//
//   Text1 (entry box) ─ NumberEntry (entry/) ─┐
//   Cmd(1) ESEGUI ────────────────────────────┴─> Cmd_Click(1) ─> Factorise (factor/) ─> AddFactor ─> List1
//   Cmd(2) MEMORIZZA ─> clipboard, lbMess        Cmd(0) USCITA ─> end
//   lbMess: the MEMORIZZA message, or a refusal of the box's text until the box is right again;
//           inside it, a notification that says each result and message to screen readers
//   Frame1: lbVersion(0..1) ─ hover bold, click ─> maker window (info/)
//   menu bar: Fine, Su Kelvaro (About), Su ZORMEL (maker window)

#include "factor/factorisation.h"

#include <QMainWindow>

#include <array>
#include <cstdint>

class QAction;

namespace rt {
class Announcer;
class Button;
class Frame;
class Label;
class ListBox;
class Surface;
class TextBox;
}  // namespace rt

namespace kelvaro {

class NumberEntry;

class Kelvaro : public QMainWindow {
    Q_OBJECT
public:
    explicit Kelvaro(QWidget* parent = nullptr);
    ~Kelvaro() override;

    void Form_Load();

    // Event handlers, named after the control and the event.
    void Cmd_Click(int Index);
    void Form_MouseMove();
    void List1_MouseMove();
    void Cmd_MouseMove(int Index);
    void lbVersion_MouseMove(int Index);
    void lbVersion_Click(int Index);
    void Mu_end_Click();
    void Mu_progr_Click();
    void Mu_zormel_Click();

    // Controls, for the tests and the windows that read this one.
    rt::TextBox* Text1 = nullptr;
    rt::ListBox* List1 = nullptr;
    rt::Label* lbMess = nullptr;
    rt::Frame* Frame1 = nullptr;
    std::array<rt::Label*, 2> Label1 {};
    std::array<rt::Label*, 2> lbVersion {};
    std::array<rt::Button*, 3> Cmd {};
    QAction* Mu_end = nullptr;
    QAction* Mu_progr = nullptr;
    QAction* Mu_zormel = nullptr;
    rt::Surface* Client = nullptr;

    NumberEntry* Entry() const { return m_entry; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Esegui();
    void Memorizza();
    // Appends p to List1, or merges a repeat of the last prime into its entry.
    void AddFactor(std::uint64_t p);
    // Exact remainder, 0 when q is 0. The factorisation itself lives in factor/.
    static std::uint64_t RealMod(std::uint64_t p, std::uint64_t q);
    void SetVersionBold(bool bold);
    // A refusal's reason over whatever lbMess showed; an empty text puts that back.
    void ShowEntryMessage(const QString& message);

    std::uint64_t LastFactor = 0;     // the prime of List1's last entry; 0 after a reset
    std::int32_t FactorExponent = 0;  // its exponent
    Factorisation m_shown;            // what List1 shows, for MEMORIZZA
    NumberEntry* m_entry = nullptr;
    rt::Announcer* m_announcer = nullptr;  // the focus stays in Text1: results are said from here
    bool m_messIsError = false;
    QString m_messBeforeError;  // what lbMess showed before the refusal
};

}  // namespace kelvaro
