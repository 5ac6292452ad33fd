#pragma once

#include "runtime/native/filesystem.h"

#include <QString>

namespace rt {

// The program names its paths the Windows way ("C:\Programmi\..."). Off
// Windows, drive C: is one directory of this file system, the platform's
// drive root: "/" for the program, a temporary tree in the tests.
struct Drive {
    // "C:\Programmi\X" -> "<root>/Programmi/X" as native bytes; a path
    // without a drive is only re-slashed. Every backslash separates: this is
    // for paths the program writes, never for names read from a directory,
    // which may hold a backslash of their own.
    static native::Path toLocal(const QString& windowsPath);
    // How a name read from a directory is shown in a Windows-form path: one
    // component whatever it holds; bytes that are no text in the system's
    // encoding show as replacement characters.
    static QString shownName(const std::string& name);
};

}  // namespace rt
