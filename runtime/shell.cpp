#include "runtime/shell.h"

#include "runtime/drive.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include "runtime/win32/shell_win32.h"
#endif

namespace rt {
namespace {

ShellLauncher& overrideLauncher()
{
    static ShellLauncher launcher;
    return launcher;
}

void launchNative(WId owner, const QString& target)
{
#ifdef Q_OS_WIN
    const QByteArray file = target.toLocal8Bit();
    win32::ShellOpen(static_cast<std::uintptr_t>(owner), file.constData());
#else
    Q_UNUSED(owner);
    if (target.isEmpty())
        return;
    const QString lower = target.toLower();
    if (lower.startsWith(QLatin1String("mailto:")) || lower.contains(QLatin1String("://"))) {
        QDesktopServices::openUrl(QUrl(target));
        return;
    }
    if (lower.startsWith(QLatin1String("www."))) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + target));
        return;
    }
    // A program path in the program's own (Windows) form, mapped onto this file system.
    const QString local = Drive::toLocal(target);
    if (QFileInfo(local).isFile())
        QProcess::startDetached(local, {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(local));
#endif
}

}  // namespace

void ShellExecute(WId owner, const QString& target)
{
    if (overrideLauncher())
        overrideLauncher()(owner, target);
    else
        launchNative(owner, target);
}

void SetShellLauncher(ShellLauncher launcher) { overrideLauncher() = std::move(launcher); }

}  // namespace rt
