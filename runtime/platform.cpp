#include "runtime/platform.h"

#include "runtime/shell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>

#ifdef Q_OS_WIN
#include "runtime/native/win32/shell_win32.h"
#endif

namespace rt {
namespace {

Platform*& replacement()
{
    static Platform* platform = nullptr;
    return platform;
}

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

void SystemPlatform::ShellExecute(WId owner, const QString& target)
{
#ifdef Q_OS_WIN
    const QByteArray file = target.toLocal8Bit();
    native::win32::ShellOpen(static_cast<std::uintptr_t>(owner), file.constData());
#else
    Q_UNUSED(owner);
    const ShellTarget resolved = ResolveShellTarget(target);
    switch (resolved.kind) {
    case ShellTarget::Kind::Nothing:
        break;
    case ShellTarget::Kind::Url:
    case ShellTarget::Kind::Document:
        QDesktopServices::openUrl(resolved.url);
        break;
    case ShellTarget::Kind::Program:
        QProcess::startDetached(resolved.program, {});
        break;
    }
#endif
}

void SystemPlatform::MsgBox(QWidget* owner, const QString& prompt)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), prompt, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace rt
