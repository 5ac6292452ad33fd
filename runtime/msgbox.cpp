#include "runtime/msgbox.h"

#include "runtime/platform.h"

namespace rt {

void MsgBox(const QString& prompt, QWidget* owner) { CurrentPlatform().MsgBox(owner, prompt); }

void DoEvents() { CurrentPlatform().DoEvents(); }

}  // namespace rt
