#include "main/qt_translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kelvaro {

bool InstallQtTranslations(const QString& directory)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_it"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace kelvaro
