/*
 * Turns a launch target into a ShellTarget saying how to open it off Windows. It also forwards the
 * program's launch calls to the current platform, so that a test's replacement receives them. Text
 * targets are sorted by prefix first, then looked up on the file system through the drive mapping.
 * Native paths are checked with stat and access directly.
 */
#include "runtime/shell.h"

#include "runtime/drive.h"
#include "runtime/platform.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt {

ShellTarget ResolveShellTarget(const QString& target)
{
    ShellTarget resolved;
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return resolved;
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("mailto:")) || lower.startsWith(QLatin1String("http://")) ||
        lower.startsWith(QLatin1String("https://"))) {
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
    const QString local = QFile::decodeName(QByteArray::fromStdString(Drive::toLocal(trimmed)));
    const QFileInfo info(local);
    if (!info.exists())
        return resolved;  // as the shell fails on a missing file: silently
    // A directory, or a file without execute permission, falls through to Document.
    if (info.isFile() && info.isExecutable()) {
        resolved.kind = ShellTarget::Kind::Program;
        resolved.program = info.absoluteFilePath();
        resolved.file = QFile::encodeName(resolved.program).toStdString();
    } else {
        resolved.kind = ShellTarget::Kind::Document;
        resolved.url = QUrl::fromLocalFile(local);
    }
    return resolved;
}

ShellTarget ResolveShellFile(const native::Path& file)
{
    ShellTarget resolved;
#ifndef Q_OS_WIN
    struct stat st { };
    // stat works on the raw bytes, so a name that is not valid text is still found; an empty path
    // opens nothing.
    if (file.empty() || ::stat(file.c_str(), &st) != 0)
        return resolved;
    if (S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) {
        resolved.kind = ShellTarget::Kind::Program;
        resolved.program = QFile::decodeName(QByteArray::fromStdString(file));
        resolved.file = file;
    } else {
        resolved.kind = ShellTarget::Kind::Document;
        resolved.url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(file)));
    }
#else
    Q_UNUSED(file);
#endif
    return resolved;
}

void ShellExecute(WId owner, const QString& target)
{
    CurrentPlatform().ShellExecute(owner, target);
}

void ShellExecuteFile(WId owner, const QString& target, native::Directory& dir,
                      const std::string& name, const native::Path& file)
{
    CurrentPlatform().ShellExecuteFile(owner, target, dir, name, file);
}

}  // namespace rt
