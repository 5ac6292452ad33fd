#pragma once

#include <QString>

namespace kelvaro {

// The shell launch owned by the maker window: asks for the maker window's
// handle (which loads that window hidden when it is not loaded) and hands
// the target to rt::ShellExecute. Nothing is reported.
void MakerShellLaunch(const QString& target);

}  // namespace kelvaro
