#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace rt {

// The one way the program opens anything outside itself. The result is
// deliberately not reported: a missing browser or program leaves no trace.
//
// On Windows this is ShellExecuteA(owner, NULL, target, NULL, "c:\\", SW_SHOWNORMAL).
// Elsewhere a web address or mailto: link goes to the desktop's default
// handler, and a program path is started directly as a process (never via a
// shell command line, so the target cannot change what runs).
void ShellExecute(WId owner, const QString& target);

// Tests replace the real launch with a recorder; pass an empty function to restore it.
using ShellLauncher = std::function<void(WId owner, const QString& target)>;
void SetShellLauncher(ShellLauncher launcher);

}  // namespace rt
