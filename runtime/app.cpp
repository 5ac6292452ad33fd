#include "runtime/app.h"

#include "kelvaro_version.h"

namespace rt {

QString App::Title() { return QString::fromLatin1(kelvaro::version::Title); }
int App::Major() { return kelvaro::version::Major; }
int App::Minor() { return kelvaro::version::Minor; }
int App::Revision() { return kelvaro::version::Revision; }

QString App::VersionText()
{
    return QStringLiteral("Versione ") + QString::number(Major()) + QLatin1Char('.') + QString::number(Minor())
           + QLatin1Char('.') + QString::number(Revision());
}

}  // namespace rt
