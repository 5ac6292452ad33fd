#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace rt {

// A message for screen readers alone. Screen readers say a description or a
// name change only on the control that has the keyboard focus, so a window
// that answers a key in its entry box has no control of its own to say the
// answer with. They do say a notification that becomes showing, wherever the
// focus is: Say hides this one, puts the message in, and shows it again, so
// each message is said once. Nothing of it is drawn (it has no size) and it
// takes neither the focus nor the mouse.
//
// The message is the text of the notification's one label, not its name:
// Orca then says it once and also shows it on a braille display. Placed
// inside a control with the status-bar role (the label that reports the
// outcome of the user's last action), the message is said without the word
// "notification" in front.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void Say(const QString& message);
    QString Message() const;

private:
    QLabel* m_text = nullptr;
};

}  // namespace rt
