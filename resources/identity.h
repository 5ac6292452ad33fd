#pragma once

// Who the program is and who made it, as the windows show it. Every value
// comes from the build (kelvaro_identity.h, generated from resources/CMakeLists.txt).

#include "kelvaro_identity.h"

#include <QString>

namespace kelvaro {

QString AppTitle();
// "9.1.23": major, minor and revision.
QString ShownVersion();
// "Versione 9.1.23", as the main window and the About window show it.
QString VersionText();

namespace maker {
inline QString ShortName() { return QString::fromUtf8(identity::MakerShortName); }
inline QString LegalForm() { return QString::fromUtf8(identity::MakerLegalForm); }
inline QString CompanyRest() { return QString::fromUtf8(identity::MakerCompanyRest); }
inline QString FullName() { return QString::fromUtf8(identity::MakerCompany); }
inline QString Town() { return QString::fromUtf8(identity::MakerTown); }
inline QString Phone() { return QString::fromUtf8(identity::MakerPhone); }
inline QString Fax() { return QString::fromUtf8(identity::MakerFax); }
inline QString Mobile() { return QString::fromUtf8(identity::MakerMobile); }
inline QString Mail() { return QString::fromUtf8(identity::MakerMail); }
inline QString Site() { return QString::fromUtf8(identity::MakerSite); }
inline QString Year() { return QString::fromUtf8(identity::MakerYear); }
}  // namespace maker

}  // namespace kelvaro
