#include "info/makershell.h"

#include "runtime/shell.h"

namespace kelvaro {

// Until the maker window exists the launch has no owner.
void MakerShellLaunch(const QString& target) { rt::ShellExecute(0, target); }

}  // namespace kelvaro
