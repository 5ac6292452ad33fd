#pragma once

#include <QLibraryInfo>
#include <QString>

namespace kelvaro {

// Qt's own texts (the entry box's context menu, standard buttons) in Italian
// like the rest of the program, whatever the user's locale; the locale itself,
// which groups the digits, stays the user's. Loads qtbase_it.qm from
// `directory` and installs it on the running application. False, with Qt's
// built-in texts left in place, when there is no application or no catalogue.
bool InstallQtTranslations(
    const QString& directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace kelvaro
