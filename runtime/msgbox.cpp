#include "runtime/msgbox.h"

#include "runtime/platform.h"

#include <QCoreApplication>

namespace rt {

void MsgBox(const QString& prompt, QWidget* owner) { CurrentPlatform().MsgBox(owner, prompt); }

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace rt
