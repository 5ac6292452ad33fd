#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace fake {

// Runs the application's event loop, starting `action` from inside it,
// until something ends the loop or a watchdog gives up after `timeoutMs`.
// True when the loop was ended by the program, not by the watchdog.
inline bool EndsEventLoop(const std::function<void()>& action, int timeoutMs = 5000)
{
    bool timedOut = false;
    QTimer watchdog;  // stopped with this frame, so it never fires into a later loop
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(timeoutMs);
    QTimer::singleShot(0, &watchdog, action);
    QCoreApplication::exec();
    return !timedOut;
}

}  // namespace fake
