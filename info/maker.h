#pragma once

#include <QString>

// The maker's details, shown by the maker window and the About window and
// written into the Windows version resource.
namespace kelvaro::maker {
inline const QString ShortName = QStringLiteral("ZORMEL");
inline const QString LegalForm = QStringLiteral("sas");
inline const QString CompanyRest = QStringLiteral("di Zorzetto & C.");
inline const QString FullName = QStringLiteral("ZORMEL sas di Zorzetto & C.");
inline const QString Town = QStringLiteral("31100 Treviso (TV)");
inline const QString Phone = QStringLiteral("Tel. 0422 000000");
inline const QString Fax = QStringLiteral("Fax 0422 000001");
inline const QString Mobile = QStringLiteral("Cell. 333 0000000");
inline const QString Mail = QStringLiteral("info@example.com");
inline const QString Site = QStringLiteral("www.example.com");
}  // namespace kelvaro::maker
