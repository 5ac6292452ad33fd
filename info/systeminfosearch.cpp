#include "info/systeminfosearch.h"

#include "info/global.h"
#include "info/makershell.h"
#include "info/submoduli.h"
#include "info/sysinfotries.h"
#include "runtime/drive.h"
#include "runtime/filelookup.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kelvaro {
namespace {

const QString SearchRoot = QStringLiteral("C:\\Programmi");

}  // namespace

SystemInfoSearch::SystemInfoSearch(QObject* parent)
    : QObject(parent)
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
    LaunchSystemInfo();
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
        MakerShellLaunch(TargetPath);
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

    // Each directory once, by its real location: a link back up the tree
    // would otherwise be followed for ever. A missing or unreadable
    // directory is passed over.
    const QString local = rt::Drive::toLocal(path);
    const QString canonical = QFileInfo(local).canonicalFilePath();
    if (canonical.isEmpty() || visited_.contains(canonical))
        return;
    visited_.insert(canonical);
    if (!QDir(local).isReadable())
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
