/*
 * Maps the program's Windows-form paths to native bytes, and native names back to shown text: on
 * Windows through the local 8-bit encoding, elsewhere by rooting drive C: at the platform's drive
 * root with forward slashes.
 */
#include "runtime/drive.h"

#include "runtime/platform.h"

#include <QFile>

namespace rt {

native::Path Drive::toLocal(const QString& windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath.toLocal8Bit().toStdString();
#else
    QString rest = windowsPath;
    bool onDrive = false;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') &&
        rest.at(0).toUpper() == QLatin1Char('C')) {
        rest = rest.mid(2);
        onDrive = true;
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!onDrive)
        return QFile::encodeName(rest).toStdString();
    native::Path base = CurrentPlatform().DriveRoot();
    // A root of "/" becomes empty, so "C:\A" gives "/A", not "//A".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return base + QFile::encodeName(rest).toStdString();
#endif
}

QString Drive::shownName(const std::string& name)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(name);
#else
    return QFile::decodeName(QByteArray::fromStdString(name));
#endif
}

}  // namespace rt
