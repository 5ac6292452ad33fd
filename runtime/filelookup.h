#pragma once

#include <QString>

namespace rt {

// The forms runtime's Dir for normal files: the file's name when a normal
// file (not a directory, not hidden) exists at the Windows path, else "".
QString Dir(const QString& windowsPath);

}  // namespace rt
