#pragma once

// Windows of the forms runtime. A window is loaded the first time it is
// named (its Form_Load runs while it is still hidden), shown modally with
// ShowModal(), and unloaded by its own buttons or its close box; the next
// naming loads a fresh one.

#include <QDialog>
#include <QFont>
#include <QPointer>

namespace rt {

class Surface;

class Form : public QDialog {
    Q_OBJECT
public:
    // clientWidthTw/clientHeightTw: the fixed client area in twips.
    Form(int clientWidthTw, int clientHeightTw, QWidget* parent = nullptr);
    ~Form() override;

    // The client area the controls are placed on, in twips.
    Surface* Client() const { return m_client; }

    // Modal showing: returns once the window has been unloaded.
    void ShowModal();
    // Closes the window and forgets it: the next naming loads a fresh one. It
    // is destroyed once control is back in the event loop, so a handler may
    // unload its own window; while Busy() it stays alive until
    // FinishPendingUnload() is called by whatever kept it busy.
    void Unload();
    void FinishPendingUnload();
    bool IsUnloaded() const { return m_unloaded; }

    // Places the outer frame, in twips (MoveTw below).
    void Move(double leftTw, double topTw);

    // The handle the shell gets as owner. Reading it creates the native window.
    WId hWnd() { return winId(); }

    virtual void Form_Load() { }

    // Unloads every loaded window (the program is ending).
    static void UnloadAll();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    // Esc closes a dialog unless the window says otherwise (a cancel button).
    virtual bool EscapeCloses() const { return false; }
    // True while a handler of this window is still on the stack below a yield.
    virtual bool Busy() const { return false; }
    // Runs first when the window is unloaded, to stop what it has under way.
    virtual void QueryUnload() { }

private:
    Surface* m_client = nullptr;
    bool m_unloaded = false;
    bool m_destroyPending = false;
};

// The slot through which a window is named: the first Get() loads it.
template <class T> class FormSlot {
public:
    bool IsLoaded() const { return m_form && !m_form->IsUnloaded(); }
    T* Get()
    {
        if (!IsLoaded()) {
            m_form = new T();
            m_form->Form_Load();
        }
        return m_form;
    }
    T* Peek() const { return IsLoaded() ? m_form.data() : nullptr; }

private:
    QPointer<T> m_form;
};

// The font of every control that names none of its own.
QFont DefaultFormFont();

// The start-up window, for the windows that place themselves beside it.
QWidget* StartupForm();
void SetStartupForm(QWidget* form);

// Centres a top-level window on its screen by its outer size, frame
// included. The window manager's frame is known only some time after the
// window is shown, so the window is centred again once it is (MoveTw too).
void CentreOnScreen(QWidget* window);

// A top-level window's outer geometry, frame included, in twips: what
// every window reads of another's placement.
struct GeometryTw {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
GeometryTw OuterGeometryTw(const QWidget* window);
// Places a top-level window's outer frame, again once the frame is known.
void MoveTw(QWidget* window, double leftTw, double topTw);

}  // namespace rt
