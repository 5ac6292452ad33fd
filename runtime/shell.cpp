#include "runtime/shell.h"

#include "runtime/drive.h"
#include "runtime/platform.h"

#include <QFile>
#include <QFileInfo>

namespace rt {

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
    const QString local = QFile::decodeName(QByteArray::fromStdString(Drive::toLocal(trimmed)));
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

void ShellExecute(WId owner, const QString& target) { CurrentPlatform().ShellExecute(owner, target); }

}  // namespace rt
