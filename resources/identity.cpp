#include "resources/identity.h"

namespace kelvaro {

QString AppTitle() { return QString::fromUtf8(identity::Title); }

QString ShownVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(identity::Major)
        .arg(identity::Minor)
        .arg(identity::Revision);
}

QString VersionText() { return QStringLiteral("Versione ") + ShownVersion(); }

}  // namespace kelvaro
