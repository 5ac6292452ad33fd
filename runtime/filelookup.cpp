#include "runtime/filelookup.h"

#include "runtime/drive.h"
#include "runtime/platform.h"

#ifdef Q_OS_WIN
#include "runtime/native/win32/filesystem_win32.h"
#endif

#include <QFile>

namespace rt {

QString Dir(const QString& windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    const native::Path local = Drive::toLocal(windowsPath);
    if (!CurrentPlatform().FileSystem().IsNormalFile(local))
        return {};
#ifdef Q_OS_WIN
    // The name as the file system spells it, whatever case the path used.
    return QString::fromLocal8Bit(native::win32::FindNormalFile(local));
#else
    return QFile::decodeName(QByteArray::fromStdString(local.substr(local.find_last_of('/') + 1)));
#endif
}

}  // namespace rt
