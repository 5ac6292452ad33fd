#pragma once

// The maker information window: a letterhead with two link labels (web
// site, e-mail) that open through the shell, "&OK", and "? &Sistema", which
// starts the system-information program (info/systeminfo_search.h).
// Other windows name it through info/maker_window_access.h.

#include "runtime/form.h"

#include <QString>

#include <array>

namespace rt {
class Button;
class DirListBox;
class Frame;
class Label;
class Line;
class Surface;
}  // namespace rt

namespace kelvaro {

class SystemInfoSearch;

class InfZormel : public rt::Form {
    Q_OBJECT
public:
    InfZormel();
    ~InfZormel() override;

    void Form_Load() override;

    void Form_MouseMove();
    void Frame1_MouseMove();
    void Lb_cr_MouseMove();
    void Lb_dati_MouseMove();
    void lbSito_MouseMove(int Button, int Shift, double X, double Y);
    void lbMail_MouseMove(int Button, int Shift, double X, double Y);
    void lbSito_MouseDown(int Button, int Shift, double X, double Y);
    void lbMail_MouseDown(int Button, int Shift, double X, double Y);
    void Command1_Click();
    void cmdInfoSys_Click();
    void ClearLinkHighlight();

    // The shell launch owned by this window.
    void ShellLaunch(const QString& target);

    // What the link labels hand to the shell.
    QString TargetPath;

    rt::Surface* Picture1 = nullptr;
    std::array<rt::Label*, 5> Lb_adp {};  // elements 0, 1, 3 and 4; there is no 2
    rt::Line* Line1 = nullptr;
    rt::Label* lbIndirizzo = nullptr;
    rt::Label* Lb_dati = nullptr;
    std::array<rt::Label*, 2> Label3 {};
    rt::Label* lbMail = nullptr;
    rt::Label* lbSito = nullptr;
    rt::Frame* Frame1 = nullptr;
    rt::Label* Lb_cr = nullptr;
    rt::Button* Command1 = nullptr;
    rt::Button* cmdInfoSys = nullptr;
    // The invisible directory list that "? &Sistema" walks, and the search.
    rt::DirListBox* dirHidden = nullptr;
    SystemInfoSearch* Search = nullptr;

    // How many times Form_Load has run on this instance.
    int LoadCount() const { return m_loads; }

protected:
    bool Busy() const override;
    void QueryUnload() override;

private:
    void HoverTest(rt::Label* link, double x, double y);
    // What a press on the link label hands to the shell.
    QString LinkTarget(const rt::Label* link) const;
    int m_loads = 0;
};

// The window slot: naming the window through it loads it.
rt::FormSlot<InfZormel>& InfZormelForm();

}  // namespace kelvaro
