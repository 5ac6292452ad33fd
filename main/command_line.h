#pragma once

// Kelvaro without its window: `kelvaro --help`, `kelvaro --version`,
// `kelvaro NUMBER…` and `kelvaro -` (numbers read from standard input).
// Runs before, and instead of, any QApplication, so it needs no display.

#include <cstdio>
#include <optional>

namespace kelvaro {

// Handles the arguments when there are any: prints what they ask for and
// returns the exit status (0, or 1 when a number was refused or an option
// is unknown). Without arguments returns nothing: the window is wanted.
std::optional<int> RunCommandLine(int argc, const char* const argv[], std::FILE* in = stdin,
                                  std::FILE* out = stdout, std::FILE* err = stderr);

// Whether this session can show a window at all: a platform named in
// QT_QPA_PLATFORM, an X display or a Wayland display.
bool HasDisplay();

// What is printed instead of a window when there is no display.
const char* NoDisplayMessage();

}  // namespace kelvaro
