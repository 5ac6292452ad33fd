#include "main/kelvaro.h"
#include "runtime/app.h"
#include "runtime/fonts.h"
#include "runtime/form.h"
#include "runtime/textbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(rt::App::Title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(rt::App::Major()).arg(rt::App::Minor()).arg(rt::App::Revision()));
    QApplication::setDesktopFileName(QStringLiteral("com.example.kelvaro"));
    rt::InstallFontSubstitutions();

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
