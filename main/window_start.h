#pragma once

// What the window program checks before and while Qt starts, so that a
// session without a usable screen gets one clear message and status 1
// instead of Qt's abort or a crash: no display named at all, a display that
// never answers, a platform with no screen.

#include <string>

namespace kelvaro {

// Whether this session names a place to show a window: a platform in
// QT_QPA_PLATFORM, an X display or a Wayland display.
bool HasDisplay();

// Until DisarmStartWatchdog(), a start that takes longer than seconds ends
// the process with message on standard error and status 1: Qt waits for
// ever on a display socket that accepts and never answers.
void ArmStartWatchdog(const std::string& message, unsigned seconds);
void DisarmStartWatchdog();

}  // namespace kelvaro
