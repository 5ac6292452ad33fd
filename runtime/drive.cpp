#include "runtime/drive.h"

#include <QDir>

namespace rt {
namespace {
QString& rootRef()
{
    static QString r = QStringLiteral("/");
    return r;
}
}  // namespace

QString Drive::root() { return rootRef(); }
void Drive::setRoot(const QString& localDirectory) { rootRef() = localDirectory; }

QString Drive::toLocal(const QString& windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    QString rest = windowsPath;
    bool onDrive = false;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).toUpper() == QLatin1Char('C')) {
        rest = rest.mid(2);
        onDrive = true;
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!onDrive)
        return rest;
    QString base = root();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return base + rest;
#endif
}

QString Drive::toWindows(const QString& localPath)
{
#ifdef Q_OS_WIN
    return localPath;
#else
    QString base = root();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString rest = localPath;
    if (base.isEmpty() || rest == base || rest.startsWith(base + QLatin1Char('/')))
        rest = rest.mid(base.size());
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!rest.startsWith(QLatin1Char('\\')))
        rest.prepend(QLatin1Char('\\'));
    return QStringLiteral("C:") + rest;
#endif
}

}  // namespace rt
