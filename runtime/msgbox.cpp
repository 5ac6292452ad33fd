#include "runtime/msgbox.h"

#include "runtime/app.h"

#include <QApplication>
#include <QMessageBox>

namespace rt {
namespace {
std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}
}  // namespace

void MsgBox(const QString& prompt, QWidget* parent)
{
    if (hook()) {
        hook()(prompt);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, App::Title(), prompt, QMessageBox::Ok, parent);
    box.exec();
}

void SetMsgBoxHook(std::function<void(const QString&)> h) { hook() = std::move(h); }

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace rt
