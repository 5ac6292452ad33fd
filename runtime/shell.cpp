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

}  // namespace

ShellTarget ResolveShellTarget(const QString& target)
{
    ShellTarget resolved;
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return resolved;
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("mailto:")) || lower.startsWith(QLatin1String("http://"))
        || lower.startsWith(QLatin1String("https://"))) {
        resolved.kind = ShellTarget::Kind::Url;
        resolved.url = QUrl(trimmed);
        return resolved;
    }
    if (lower.startsWith(QLatin1String("www."))) {
        resolved.kind = ShellTarget::Kind::Url;
        resolved.url = QUrl(QStringLiteral("https://") + trimmed);
        return resolved;
    }
    // A path in the program's own (Windows) form, mapped onto this file system.
    const QString local = Drive::toLocal(trimmed);
    const QFileInfo info(local);
    if (!info.exists())
        return resolved;   // as the shell fails on a missing file: silently
    if (info.isFile() && info.isExecutable()) {
        resolved.kind = ShellTarget::Kind::Program;
        resolved.program = info.absoluteFilePath();
    } else {
        resolved.kind = ShellTarget::Kind::Document;
        resolved.url = QUrl::fromLocalFile(local);
    }
    return resolved;
}

void ShellExecute(WId owner, const QString& target)
{
    if (overrideLauncher())
        overrideLauncher()(owner, target);
    else
        launchNative(owner, target);
}

void SetShellLauncher(ShellLauncher launcher) { overrideLauncher() = std::move(launcher); }

}  // namespace rt
