#pragma once

#include "runtime/native/filesystem.h"

#include <QString>

namespace rt {

// The program names its paths the Windows way ("C:\Programmi\..."). Off
// Windows, drive C: is one directory of this file system, the platform's
// drive root: "/" for the program, a temporary tree in the tests.
struct Drive {
    // "C:\Programmi\X" -> "<root>/Programmi/X" as native bytes; a path
    // without a drive is only re-slashed.
    static native::Path toLocal(const QString& windowsPath);
};

}  // namespace rt
