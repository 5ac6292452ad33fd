#pragma once

// The one seam between the program and the machine it runs on: the
// registry, the file system, where drive C: lies, the shell launch, the
// message box and the yield to pending events. The program talks to the
// system's platform; a test replaces it as a whole with SetPlatform and puts
// the system's back with nullptr.

#include "runtime/native/filesystem.h"
#include "runtime/native/registry.h"

#include <QString>
#include <QWidget>

#include <string>

namespace rt {

class Platform {
public:
    virtual ~Platform() = default;

    virtual native::Registry& Registry() = 0;
    virtual native::FileSystem& FileSystem() = 0;
    // The native directory that stands for drive C: ("/" off Windows).
    virtual native::Path DriveRoot() = 0;
    // Where programs are looked for by name: the PATH of the moment.
    virtual std::string ProgramSearchPath() = 0;
    // Opens a web or mail address, a document or a program; reports nothing.
    virtual void ShellExecute(WId owner, const QString& target) = 0;
    // The same for a file the program found on this file system itself:
    // `target` is the Windows form it shows, `name` the file in `dir`, a
    // directory held open, and `file` its native path. A name holding a
    // backslash, or bytes that are no text, cannot make the way back from the
    // Windows form; a program is started from inside `dir`, so that no path
    // is formed and any depth works.
    virtual void ShellExecuteFile(WId owner, const QString& target, native::Directory& dir,
                                  const std::string& name, const native::Path& file) = 0;
    // A message box with the OK button only; returns once it is closed.
    virtual void MsgBox(QWidget* owner, const QString& prompt) = 0;
    // Handles the events that are pending, then returns.
    virtual void DoEvents() = 0;
};

// The platform in use: the system's unless a test has set another.
Platform& CurrentPlatform();
void SetPlatform(Platform* platform);

// The running system, as the program uses it.
class SystemPlatform : public Platform {
public:
    native::Registry& Registry() override;
    native::FileSystem& FileSystem() override;
    native::Path DriveRoot() override;
    std::string ProgramSearchPath() override;
    void ShellExecute(WId owner, const QString& target) override;
    void ShellExecuteFile(WId owner, const QString& target, native::Directory& dir,
                          const std::string& name, const native::Path& file) override;
    void MsgBox(QWidget* owner, const QString& prompt) override;
    void DoEvents() override;
};

}  // namespace rt
