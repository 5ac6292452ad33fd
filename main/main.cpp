#include "main/command_line.h"
#include "main/kelvaro.h"
#include "main/qt_translations.h"
#include "resources/identity.h"
#include "runtime/fonts.h"
#include "runtime/form.h"
#include "runtime/textbox.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtHandler = nullptr;

// A display that is named but does not answer makes Qt give up with a fatal
// message that blames the installation; say what is really wrong instead.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(kelvaro::NoDisplayMessage(), stderr);
        std::_Exit(1);
    }
    if (qtHandler)
        qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const auto status = kelvaro::RunCommandLine(argc, argv))
        return *status;
    if (!kelvaro::HasDisplay()) {
        std::fputs(kelvaro::NoDisplayMessage(), stderr);
        return 1;
    }

    qtHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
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
