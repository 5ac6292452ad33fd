/*
 * Chooses the platform the program talks to and implements the system one. CurrentPlatform returns
 * a test's replacement when one is set, else a SystemPlatform built on first use. On Windows the
 * system platform launches through ShellExecuteA. Elsewhere it resolves the target itself and
 * opens it through the desktop or starts it as a program.
 */
#include "runtime/platform.h"

#include "runtime/native/program.h"
#include "runtime/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>

#ifdef Q_OS_WIN
#include "runtime/native/win32/shell_win32.h"
#endif

namespace rt {
namespace {

Platform*& replacement()
{
    // One pointer shared by CurrentPlatform and SetPlatform; null means the system platform is
    // used.
    static Platform* platform = nullptr;
    return platform;
}

#ifndef Q_OS_WIN
void openResolved(const ShellTarget& resolved)
{
    switch (resolved.kind) {
    case ShellTarget::Kind::Nothing:
        break;
    case ShellTarget::Kind::Url:
    case ShellTarget::Kind::Document:
        QDesktopServices::openUrl(resolved.url);
        break;
    case ShellTarget::Kind::Program:
        native::StartProgram(resolved.file);
        break;
    }
}
#endif

}  // namespace

Platform& CurrentPlatform()
{
    static SystemPlatform system;
    return replacement() ? *replacement() : system;
}

void SetPlatform(Platform* platform) { replacement() = platform; }

native::Registry& SystemPlatform::Registry() { return native::SystemRegistry(); }
native::FileSystem& SystemPlatform::FileSystem() { return native::SystemFileSystem(); }

native::Path SystemPlatform::DriveRoot()
{
#ifdef Q_OS_WIN
    return "C:\\";
#else
    return "/";
#endif
}

std::string SystemPlatform::ProgramSearchPath()
{
    return qEnvironmentVariable("PATH").toStdString();
}

void SystemPlatform::ShellExecute(WId owner, const QString& target)
{
#ifdef Q_OS_WIN
    // The ANSI call takes text in the local 8-bit code page; the byte array stays alive as a local
    // until the call returns.
    const QByteArray file = target.toLocal8Bit();
    native::win32::ShellOpen(static_cast<std::uintptr_t>(owner), file.constData());
#else
    Q_UNUSED(owner);
    openResolved(ResolveShellTarget(target));
#endif
}

void SystemPlatform::ShellExecuteFile(WId owner, const QString& target, native::Directory& dir,
                                      const std::string& name, const native::Path& file)
{
    Q_UNUSED(target);
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    Q_UNUSED(name);
    // On Windows the native path is already the form the shell takes, so `dir` and `name` go
    // unused.
    native::win32::ShellOpen(static_cast<std::uintptr_t>(owner), file.c_str());
#else
    Q_UNUSED(owner);
    // A program may lie deeper than a path can name; a document is handed on
    // by its path, which then has to be short enough.
    if (native::IsProgramIn(dir, name))
        native::StartProgramIn(dir, name);
    else
        openResolved(ResolveShellFile(file));
#endif
}

void SystemPlatform::MsgBox(QWidget* owner, const QString& prompt)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), prompt,
                    QMessageBox::Ok, owner);
    box.exec();
}

// Runs the events already pending once and returns without waiting for more.
void SystemPlatform::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace rt
