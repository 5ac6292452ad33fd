#include "runtime/filelookup.h"

#include "runtime/drive.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include "runtime/win32/filelookup_win32.h"
#endif

namespace rt {

QString Dir(const QString& windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(win32::FindNormalFile(windowsPath.toLocal8Bit().toStdString()));
#else
    const QFileInfo info(Drive::toLocal(windowsPath));
    if (!info.isFile() || info.isHidden())
        return {};
    return info.fileName();
#endif
}

}  // namespace rt
