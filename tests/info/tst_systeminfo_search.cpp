// "? &Sistema" when the registry does not lead to the program: the search
// below "C:\Programmi" on a temporary drive C:. Shell launches and message
// boxes are recorded instead of made.

#include "info/launch_system_info.h"
#include "info/systeminfo_search.h"
#include "info/sysinfo/launcher.h"
#include "runtime/shell.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using kelvaro::SystemInfoSearch;

class TestSystemInfoSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void search_data();
    void search();
    void registryHitMakesNoSearch();
    void pressAgainWhileListShowsTheRoot();
    void secondPressDuringSearchDoesNothing();
    void cancelDuringSearchUnwindsQuietly();

private:
    // Entries "d:path" directory, "f:path" empty file, "l:path=>target"
    // directory link, "x:path" a directory no one may read; paths relative to drive C:.
    bool build(const QStringList& tree);
    void makeFile(const QString& relative);
    // Counts dirHidden's changes. The recorder runs after the search's own
    // handler, so the path it sees is the last one set in that subtree.
    void recordChanges(SystemInfoSearch& s);

    // The search launches through the shell like its window does.
    static kelvaro::ShellLaunch shell()
    {
        return [](const QString& target) { rt::ShellExecute(0, target); };
    }

    std::unique_ptr<QTemporaryDir> drive_;
    std::unique_ptr<fake::Platform> platform_;
    QStringList changes_;
};

void TestSystemInfoSearch::init()
{
    drive_ = std::make_unique<QTemporaryDir>();
    QVERIFY(drive_->isValid());
    platform_ = std::make_unique<fake::Platform>();
    platform_->driveRoot = QFile::encodeName(drive_->path()).toStdString();
    // Both keys exist without values: the launcher opens two keys and fails.
    platform_->registry.AddKey(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1);
    platform_->registry.AddKey(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey2);
    changes_.clear();
}

void TestSystemInfoSearch::cleanup()
{
    platform_.reset();
    drive_.reset();
}

void TestSystemInfoSearch::makeFile(const QString& relative)
{
    const QString local = drive_->filePath(relative);
    QDir().mkpath(QFileInfo(local).path());
    QFile f(local);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

bool TestSystemInfoSearch::build(const QStringList& tree)
{
    for (const QString& entry : tree) {
        const QString what = entry.left(2);
        const QString rest = entry.mid(2);
        if (what == QLatin1String("d:")) {
            if (!QDir().mkpath(drive_->filePath(rest)))
                return false;
        } else if (what == QLatin1String("f:")) {
            makeFile(rest);
        } else if (what == QLatin1String("l:")) {
            const QStringList parts = rest.split(QStringLiteral("=>"));
            if (!QFile::link(drive_->filePath(parts.at(1)), drive_->filePath(parts.at(0))))
                return false;
        } else if (what == QLatin1String("x:")) {
            platform_->fileSystem.unreadable.insert(QFile::encodeName(drive_->filePath(rest)).toStdString());
        }
    }
    return true;
}

void TestSystemInfoSearch::recordChanges(SystemInfoSearch& s)
{
    QObject::connect(&s.dirHidden, &rt::DirListBox::Change, &s, [this, &s] { changes_ << s.dirHidden.Path(); });
}

void TestSystemInfoSearch::search_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("found");  // "" when nothing is found
    QTest::addColumn<int>("changes");  // how often dirHidden changed path: every directory set once

    QTest::newRow("directly in the root, no subdirectory visited")
        << QStringList{"d:Programmi/A", "f:Programmi/A/MSINFO32.EXE", "f:Programmi/MSINFO32.EXE"}
        << "C:\\Programmi\\MSINFO32.EXE" << 1;
    QTest::newRow("pre-order: deep in the first before shallow in the second")
        << QStringList{"d:Programmi/A/B", "f:Programmi/A/B/MSINFO32.EXE", "d:Programmi/C", "f:Programmi/C/MSINFO32.EXE"}
        << "C:\\Programmi\\A\\B\\MSINFO32.EXE"
        << 4;
    QTest::newRow("pre-order: a directory before its subdirectories")
        << QStringList{"d:Programmi/A/B", "f:Programmi/A/B/MSINFO32.EXE", "f:Programmi/A/MSINFO32.EXE"}
        << "C:\\Programmi\\A\\MSINFO32.EXE" << 2;
    QTest::newRow("list order ignores case")
        << QStringList{"f:Programmi/B/MSINFO32.EXE", "f:Programmi/a/MSINFO32.EXE"}
        << "C:\\Programmi\\a\\MSINFO32.EXE" << 3;
    QTest::newRow("link back up the tree is not followed again")
        << QStringList{"d:Programmi/A", "l:Programmi/A/loop=>Programmi", "f:Programmi/Z/MSINFO32.EXE"}
        << "C:\\Programmi\\Z\\MSINFO32.EXE"
        << 4;
    QTest::newRow("nothing in the tree")
        << QStringList{"d:Programmi/A/B", "d:Programmi/C", "f:Programmi/C/other.exe", "f:MSINFO32.EXE"}
        << QString() << 4;
    QTest::newRow("a directory named like the file is no file")
        << QStringList{"d:Programmi/MSINFO32.EXE"}
        << QString() << 2;
    QTest::newRow("missing root") << QStringList{"d:Programs"} << QString() << 1;
    QTest::newRow("unreadable directory skipped")
        << QStringList{"f:Programmi/A/MSINFO32.EXE", "f:Programmi/B/MSINFO32.EXE", "x:Programmi/A"}
        << "C:\\Programmi\\B\\MSINFO32.EXE" << 3;
}

void TestSystemInfoSearch::search()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, found);
    QFETCH(int, changes);

    QVERIFY(build(tree));

    SystemInfoSearch s(shell());
    recordChanges(s);
    s.cmdInfoSys_Click();

    QCOMPARE(int(kelvaro::SysInfoFailed), 1);
    if (found.isEmpty()) {
        QVERIFY(platform_->LaunchedTargets().isEmpty());
        QCOMPARE(platform_->messages, QStringList{QStringLiteral("MSINFO32.EXE  NON TROVATO")});
    } else {
        QCOMPARE(platform_->LaunchedTargets(), QStringList{found});
        QVERIFY(platform_->messages.isEmpty());
    }
    QCOMPARE(s.TargetPath, found);
    QCOMPARE(changes_.size(), changes);
    QVERIFY(!s.isSearching());
    QCOMPARE(platform_->registry.OpenHandles(), 0);
}

void TestSystemInfoSearch::registryHitMakesNoSearch()
{
    platform_->registry.SetString(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1, kelvaro::SysInfoValue1, "C:\\Windows\\msinfo32.exe");
    makeFile(QStringLiteral("Programmi/MSINFO32.EXE"));
    SystemInfoSearch s(shell());
    recordChanges(s);
    s.TargetPath = QStringLiteral("kept");

    s.cmdInfoSys_Click();

    QCOMPARE(int(kelvaro::SysInfoFailed), 0);
    QCOMPARE(platform_->LaunchedTargets(), QStringList{QStringLiteral("C:\\Windows\\msinfo32.exe")});
    QVERIFY(platform_->messages.isEmpty());
    QVERIFY(changes_.isEmpty());
    QCOMPARE(s.TargetPath, QStringLiteral("kept"));
}

// The list still shows "C:\Programmi" from the last search: setting it again
// raises nothing, so the search must be started directly.
void TestSystemInfoSearch::pressAgainWhileListShowsTheRoot()
{
    QVERIFY(QDir().mkpath(drive_->filePath(QStringLiteral("Programmi"))));
    SystemInfoSearch s(shell());
    s.cmdInfoSys_Click();
    QCOMPARE(platform_->messages.size(), 1);
    QCOMPARE(s.dirHidden.Path(), QStringLiteral("C:\\Programmi"));

    makeFile(QStringLiteral("Programmi/MSINFO32.EXE"));
    s.cmdInfoSys_Click();
    QCOMPARE(platform_->LaunchedTargets(), QStringList{QStringLiteral("C:\\Programmi\\MSINFO32.EXE")});
    QCOMPARE(platform_->messages.size(), 1);

    // The list was left elsewhere by a deeper find: the next press sets it back.
    QFile::remove(drive_->filePath(QStringLiteral("Programmi/MSINFO32.EXE")));
    makeFile(QStringLiteral("Programmi/A/MSINFO32.EXE"));
    s.cmdInfoSys_Click();
    QCOMPARE(s.dirHidden.Path(), QStringLiteral("C:\\Programmi\\A"));
    platform_->launched.clear();
    s.cmdInfoSys_Click();
    QCOMPARE(platform_->LaunchedTargets(), QStringList{QStringLiteral("C:\\Programmi\\A\\MSINFO32.EXE")});
}

void TestSystemInfoSearch::secondPressDuringSearchDoesNothing()
{
    QVERIFY(build({"d:Programmi/A/A1", "d:Programmi/B", "f:Programmi/C/MSINFO32.EXE"}));
    SystemInfoSearch s(shell());
    bool pressedDuringSearch = false;
    int keysOpenedByInnerPress = -1;
    QStringList launchedAtInnerPress;
    // Delivered by the search's first yield.
    QTimer::singleShot(0, &s, [&] {
        pressedDuringSearch = s.isSearching();
        const int before = platform_->registry.OpenCount();
        s.cmdInfoSys_Click();
        keysOpenedByInnerPress = platform_->registry.OpenCount() - before;
        launchedAtInnerPress = platform_->LaunchedTargets();
    });

    s.cmdInfoSys_Click();

    QVERIFY(pressedDuringSearch);
    QCOMPARE(keysOpenedByInnerPress, 0);  // the inner press did not even run the launcher
    QVERIFY(launchedAtInnerPress.isEmpty());
    QCOMPARE(platform_->LaunchedTargets(), QStringList{QStringLiteral("C:\\Programmi\\C\\MSINFO32.EXE")});
    QVERIFY(platform_->messages.isEmpty());
    QCOMPARE(platform_->registry.OpenCount(), 2);
}

void TestSystemInfoSearch::cancelDuringSearchUnwindsQuietly()
{
    QVERIFY(build({"d:Programmi/A/A1", "d:Programmi/A/A2", "d:Programmi/B", "f:Programmi/C/MSINFO32.EXE"}));
    SystemInfoSearch s(shell());
    recordChanges(s);
    // The window closes at the first yield, which comes after A1's subtree.
    QTimer::singleShot(0, &s, [&] { s.cancel(); });

    s.cmdInfoSys_Click();

    QVERIFY(platform_->LaunchedTargets().isEmpty());
    QVERIFY(platform_->messages.isEmpty());
    QVERIFY(!s.isSearching());
    // Programmi, A and A1 were set; after the cancel no further path was.
    QCOMPARE(changes_.size(), 3);
    QCOMPARE(s.dirHidden.Path(), QStringLiteral("C:\\Programmi\\A\\A1"));

    // Nothing is left over: the next press searches afresh and finds the file.
    s.cmdInfoSys_Click();
    QCOMPARE(platform_->LaunchedTargets(), QStringList{QStringLiteral("C:\\Programmi\\C\\MSINFO32.EXE")});
}

QTEST_MAIN(TestSystemInfoSearch)
#include "tst_systeminfo_search.moc"
