#include "main/kelvaro.h"
#include "main/qt_translations.h"
#include "resources/identity.h"
#include "runtime/fonts.h"
#include "runtime/form.h"
#include "runtime/textbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kelvaro::AppTitle());
    QApplication::setApplicationVersion(kelvaro::ShownVersion());
    QApplication::setDesktopFileName(QString::fromUtf8(kelvaro::identity::AppId));
    rt::InstallFontSubstitutions();
    kelvaro::InstallQtTranslations();

    int rc = 0;
    {
        kelvaro::Kelvaro window;
        rt::SetStartupForm(&window);
        window.Form_Load();
        window.show();
        window.Text1->setFocus();
        rc = QApplication::exec();
        rt::Form::UnloadAll();
        rt::SetStartupForm(nullptr);
    }
    return rc;
}
