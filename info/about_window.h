#pragma once

// The About window: title, version, what the program does, the free-use
// notice; OK, "&System Info..." and the maker label. Composed afresh at
// every opening.

#include "runtime/form.h"

namespace rt {
class Button;
class Frame;
class Label;
}  // namespace rt

class QLabel;

namespace kelvaro {

class frmAbout : public rt::Form {
    Q_OBJECT
public:
    frmAbout();
    void Form_Load() override;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label1_Click();

    QLabel* picIcon = nullptr;
    rt::Label* lblTitle = nullptr;
    rt::Label* lblVersion = nullptr;
    rt::Label* Label1 = nullptr;
    rt::Label* lblDescription = nullptr;
    rt::Frame* Frame1 = nullptr;
    rt::Button* cmdOK = nullptr;
    rt::Button* cmdSysInfo = nullptr;
    rt::Label* Lb_cr = nullptr;

protected:
    // OK is also the cancel button: Esc presses it wherever the focus is.
    bool EscapeCloses() const override { return true; }
};

rt::FormSlot<frmAbout>& AboutForm();
void ShowAbout();

}  // namespace kelvaro
