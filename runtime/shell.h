#pragma once

#include "runtime/native/filesystem.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <string>

namespace rt {

// The one way the program opens anything outside itself, through the
// platform (runtime/platform.h). The result is deliberately not reported: a
// missing browser or program leaves no trace.
//
// On Windows this is ShellExecuteA(owner, NULL, target, NULL, "c:\\", SW_SHOWNORMAL).
void ShellExecute(WId owner, const QString& target);
// The shell launch of a file the program found itself: `target` is its
// Windows form, `name` the file in the open directory `dir`, `file` its
// native path (see Platform::ShellExecuteFile).
void ShellExecuteFile(WId owner, const QString& target, native::Directory& dir,
                      const std::string& name, const native::Path& file);

// How a target is opened off Windows: web and mail addresses by the
// desktop's default handler (a bare "www." address gets https), an existing
// file that can be run as a program of its own, another existing file or
// directory as a document; a missing one opens nothing. A program is started
// directly, never through a shell command line, so the target cannot change
// what runs.
struct ShellTarget {
    enum class Kind { Nothing, Url, Program, Document };
    Kind kind = Kind::Nothing;
    QUrl url;           // Url and Document
    QString program;    // Program: the local path
    native::Path file;  // Program: the same as the system names it
};
ShellTarget ResolveShellTarget(const QString& target);
// The same for a file named by its native path.
ShellTarget ResolveShellFile(const native::Path& file);

}  // namespace rt
