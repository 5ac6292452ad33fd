#pragma once

#include <QString>

namespace rt {

// The program names its paths the Windows way ("C:\Programmi\..."). Off
// Windows, drive C: is one directory of this file system: "/" in the
// program, a temporary tree in the tests.
class Drive {
public:
    static QString root();
    static void setRoot(const QString& localDirectory);

    // "C:\Programmi\X" -> "<root>/Programmi/X"; a path without a drive is only re-slashed.
    static QString toLocal(const QString& windowsPath);
    // The inverse: a local path under the root -> "C:\...".
    static QString toWindows(const QString& localPath);
};

}  // namespace rt
