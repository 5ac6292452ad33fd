#pragma once

// The forms runtime's controls over Qt widgets. Each control reports the
// events the windows handle in the runtime's own terms: mouse positions in
// twips from the control's top-left corner, button and shift states as the
// runtime numbers them, and a click as its own event. Every control takes
// the mouse moves over it, so a move over a control without a handler never
// reaches the window underneath: only the window's bare surface raises the
// window's MouseMove.

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

class QMouseEvent;

namespace rt {

// Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
int ButtonState(const QMouseEvent* e);
int ShiftState(const QMouseEvent* e);

// Emitted by every control below: (button, shift, x, y), x and y in twips.
#define RT_MOUSE_SIGNALS                                                                           \
    void MouseMove(int button, int shift, double x, double y);                                     \
    void MouseDown(int button, int shift, double x, double y);

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& caption, QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetFontBold(bool on);
    void SetFontUnderline(bool on);
    void SetFontSize(double points);
    void SetForeColor(int r, int g, int b);
    double WidthTw() const;
    double HeightTw() const;
    // The fonts that stand in for the design's fonts run wider; a one-line
    // label steps its point size down until its text fits (also in bold
    // when it is a link that turns bold under the mouse).
    void ShrinkFontToFit(bool evenWhenBold = false);

    // What screen readers are told the label is: static text by default, a
    // link for a label that opens something when pressed, a status bar for a
    // label that reports the outcome of the user's last action. A link can
    // be pressed through the accessibility layer: that raises MouseDown with
    // the left button at the label's centre, then Click.
    void SetAccessibleRole(QAccessible::Role role) { m_role = role; }
    QAccessible::Role AccessibleRole() const { return m_role; }
    void AccessiblePress();
Q_SIGNALS:
    RT_MOUSE_SIGNALS
    void Click();
    // The second press of a double click: it raises no MouseDown, and its
    // release no Click.
    void DblClick();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool m_pressed = false;
    QAccessible::Role m_role = QAccessible::StaticText;
};

// A plain surface (a window's client area, a picture box) with the events.
class Surface : public QFrame {
    Q_OBJECT
public:
    explicit Surface(QWidget* parent = nullptr);
    void SetBackColor(int r, int g, int b);
Q_SIGNALS:
    RT_MOUSE_SIGNALS

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// A frame: a surface with an etched border.
class Frame : public Surface {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
};

// A line drawn on its container, one pixel wide, in the default line
// colour. It is no window of its own: the pointer over it is over the
// container, which raises the MouseMove.
class Line : public QFrame {
    Q_OBJECT
public:
    // From (x1, y1) to (x2, y2) in twips: a horizontal or a vertical line.
    Line(double x1, double y1, double x2, double y2, QWidget* parent);
};

// A focus indicator of its own, drawn over the style's whenever the style
// shows the focus (after the keyboard moved it), that stands out 3:1 from
// the surface around the button and from the button.
class Button : public QPushButton {
    Q_OBJECT
public:
    Button(const QString& caption, QWidget* parent);
Q_SIGNALS:
    RT_MOUSE_SIGNALS

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A list box whose entries can flow in columns: top to bottom, then the
// next column. Columns are at least a third of the box wide and grow to the
// widest entry, so a long factor is never cut; a scroll bar reaches the rest.
// The current entry of a focused list is framed by a solid focus indicator
// in place of the style's, which can be too faint (a light blue on white).
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    void SetColumns(int columns);
    void Clear();
    void AddItem(const QString& text);
    void RemoveItem(int index);
    int ListCount() const { return count(); }
    QString List(int index) const;
Q_SIGNALS:
    RT_MOUSE_SIGNALS

protected:
    bool viewportEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayoutColumns();
    int m_columns = 0;
};

#undef RT_MOUSE_SIGNALS

}  // namespace rt
