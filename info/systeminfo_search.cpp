#include "info/systeminfo_search.h"

#include "info/sysinfo/launcher.h"
#include "runtime/drive.h"
#include "runtime/filelookup.h"
#include "runtime/msgbox.h"
#include "runtime/platform.h"

#include <QStringList>

#include <utility>

namespace kelvaro {
namespace {

const QString SearchRoot = QStringLiteral("C:\\Programmi");

}  // namespace

SystemInfoSearch::SystemInfoSearch(ShellLaunch shellLaunch, QObject* parent)
    : QObject(parent)
    , shellLaunch_(std::move(shellLaunch))
{
    connect(&dirHidden, &rt::DirListBox::Change, this, &SystemInfoSearch::dirHidden_Change);
}

void SystemInfoSearch::cancel()
{
    if (running_)
        cancelled_ = true;
}

void SystemInfoSearch::cmdInfoSys_Click()
{
    // A press that arrives through the search's own yields would start a
    // second search inside the first.
    if (running_)
        return;
    struct Running {
        SystemInfoSearch* s;
        ~Running()
        {
            s->running_ = false;
            s->cancelled_ = false;
            s->visited_.clear();
        }
    } running{this};
    running_ = true;
    cancelled_ = false;

    SysInfoFailed = 0;
    LaunchSystemInfo(shellLaunch_);
    if (SysInfoFailed == 0)
        return;

    TargetPath.clear();
    visited_.clear();
    // Setting the path the list already shows raises no Change; its entries
    // are those of the earlier search and are read again.
    if (dirHidden.Path() == SearchRoot) {
        dirHidden.Refresh();
        dirHidden_Change();
    }
    else
        dirHidden.SetPath(SearchRoot);

    if (cancelled_)
        return;
    if (!TargetPath.isEmpty())
        shellLaunch_(TargetPath);
    else
        rt::MsgBox(QString::fromLatin1(SysInfoFile).toUpper() + QStringLiteral("  NON TROVATO"));
}

void SystemInfoSearch::dirHidden_Change()
{
    // Path changes made outside a search are not searches.
    if (!running_ || cancelled_ || !TargetPath.isEmpty())
        return;

    QString path = dirHidden.Path();
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');

    // Each directory once, by its identity: a link back up the tree would
    // otherwise be followed for ever. A missing or unreadable directory is
    // passed over.
    rt::native::FileSystem& fileSystem = rt::CurrentPlatform().FileSystem();
    const rt::native::Path local = rt::Drive::toLocal(path);
    const auto identity = fileSystem.Identity(local);
    if (!identity || !visited_.insert(*identity).second)
        return;
    if (!fileSystem.IsReadableDirectory(local))
        return;

    const QString candidate = path + QString::fromLatin1(SysInfoFile);
    if (!rt::Dir(candidate).isEmpty()) {
        TargetPath = candidate;
        return;
    }

    // Copied first: every SetPath below replaces the list's entries.
    const int count = dirHidden.ListCount();
    QStringList subdirectories;
    subdirectories.reserve(count);
    for (int i = 0; i < count; ++i)
        subdirectories.append(dirHidden.List(i));

    for (const QString& subdirectory : subdirectories) {
        if (cancelled_)
            return;
        dirHidden.SetPath(subdirectory);  // runs this handler for the whole subtree
        rt::DoEvents();
    }
}

}  // namespace kelvaro
