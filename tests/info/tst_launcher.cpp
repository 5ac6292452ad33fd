// LaunchSystemInfo as the program wires it, both ways: the registry tries
// over the platform's registry (in memory), try 2's file looked up on a
// temporary drive C:; the desktop programs on the platform's search path, in
// a temporary tree. The shell launch it is handed is recorded instead of made.

#include "info/launch_system_info.h"
#include "info/sysinfo/launcher.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Registry value of one try: no type means absent.
struct Seed {
    int type = -1;
    QByteArray bytes;
};

QByteArray sz(const char* s) { return QByteArray(s) + '\0'; }

}  // namespace

Q_DECLARE_METATYPE(Seed)

class TestLauncher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_launched.clear(); }

    void tries_data();
    void tries();
    void waysApart_data();
    void waysApart();

private:
    kelvaro::ShellLaunch recorder()
    {
        return [this](const QString& target) { m_launched << target; };
    }

    QStringList m_launched;
};

void TestLauncher::tries_data()
{
    QTest::addColumn<Seed>("try1");
    QTest::addColumn<Seed>("try2");
    QTest::addColumn<QString>("fileOnDrive");  // created under drive C:, "" for none
    QTest::addColumn<int>("failedBefore");
    QTest::addColumn<QStringList>("launched");
    QTest::addColumn<int>("failedAfter");
    QTest::addColumn<int>("keysOpened");

    const Seed none;
    const Seed tools { 1, sz("C:\\Tools") };
    const QString toolsFile = QStringLiteral("Tools/MSINFO32.EXE");

    QTest::newRow("try1 started as read, file missing")
        << Seed { 1, sz("C:\\Nowhere\\MSINFO32.EXE") } << none << QString() << 0
        << QStringList { "C:\\Nowhere\\MSINFO32.EXE" } << 0 << 1;
    QTest::newRow("try1 wins over try2")
        << Seed { 1, sz("C:\\One\\msinfo32.exe") } << tools << toolsFile << 0
        << QStringList { "C:\\One\\msinfo32.exe" } << 0 << 1;
    QTest::newRow("try2 directory joined and found")
        << none << tools << toolsFile << 0 << QStringList { "C:\\Tools\\MSINFO32.EXE" } << 0 << 2;
    QTest::newRow("try2 directory ending in backslash")
        << none << Seed { 1, sz("C:\\Tools\\") } << toolsFile << 0
        << QStringList { "C:\\Tools\\\\MSINFO32.EXE" } << 0 << 2;
    QTest::newRow("try2 without the file")
        << none << tools << QString() << 0 << QStringList {} << 1 << 2;
    QTest::newRow("try2 names a directory, not a file")
        << none << tools << QStringLiteral("Tools/MSINFO32.EXE/") << 0 << QStringList {} << 1 << 2;
    QTest::newRow("both missing") << none << none << QString() << 0 << QStringList {} << 1 << 2;
    QTest::newRow("try1 dword 07 00 00 00") << Seed { 4, QByteArray("\x07\0\0\0", 4) } << none
                                            << QString() << 0 << QStringList { "7" } << 0 << 1;
    QTest::newRow("try1 dword 00 01 00 00") << Seed { 4, QByteArray("\0\x01\0\0", 4) } << none
                                            << QString() << 0 << QStringList { "256" } << 0 << 1;
    QTest::newRow("try1 expandable text counts as read, empty target")
        << Seed { 2, sz("%windir%\\msinfo32.exe") } << none << QString() << 0 << QStringList { "" }
        << 0 << 1;
    QTest::newRow("try1 over 1024 bytes, try2 follows")
        << Seed { 1, QByteArray(1500, 'x') + '\0' } << tools << toolsFile << 0
        << QStringList { "C:\\Tools\\MSINFO32.EXE" } << 0 << 2;
    QTest::newRow("try1 size 0 fails at once, no try2")
        << Seed { 1, QByteArray() } << tools << toolsFile << 0 << QStringList {} << 1 << 1;
    QTest::newRow("try2 size 0 fails")
        << none << Seed { 1, QByteArray() } << toolsFile << 0 << QStringList {} << 1 << 2;
    QTest::newRow("success leaves an earlier failure set")
        << Seed { 1, sz("C:\\x.exe") } << none << QString() << 1 << QStringList { "C:\\x.exe" } << 1
        << 1;
}

void TestLauncher::tries()
{
    QFETCH(Seed, try1);
    QFETCH(Seed, try2);
    QFETCH(QString, fileOnDrive);
    QFETCH(int, failedBefore);
    QFETCH(QStringList, launched);
    QFETCH(int, failedAfter);
    QFETCH(int, keysOpened);

    fake::Platform platform;
    fake::MemoryRegistry& reg = platform.registry;
    // Both keys exist; only the values vary, so a missing value is the query's failure.
    reg.AddKey(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1);
    reg.AddKey(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey2);
    if (try1.type >= 0)
        reg.SetValue(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1, kelvaro::SysInfoValue1,
                     try1.type, { try1.bytes.begin(), try1.bytes.end() });
    if (try2.type >= 0)
        reg.SetValue(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey2, kelvaro::SysInfoValue2,
                     try2.type, { try2.bytes.begin(), try2.bytes.end() });
    // Write rights refused everywhere, as for a standard user: the launcher must still read.
    reg.RefuseRights(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1, 0x0002 | 0x0004 | 0x0020);
    reg.RefuseRights(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey2, 0x0002 | 0x0004 | 0x0020);

    QTemporaryDir drive;
    QVERIFY(drive.isValid());
    platform.driveRoot = QFile::encodeName(drive.path()).toStdString();
    if (!fileOnDrive.isEmpty()) {
        const QString local = drive.filePath(fileOnDrive);
        if (fileOnDrive.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(local));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(local).path()));
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    kelvaro::SysInfoFailed = static_cast<std::int16_t>(failedBefore);
    kelvaro::LaunchSystemInfo(recorder(), kelvaro::SysInfoWay::Registry);

    QCOMPARE(m_launched, launched);
    QCOMPARE(int(kelvaro::SysInfoFailed), failedAfter);
    QCOMPARE(reg.OpenCount(), keysOpened);
    QCOMPARE(reg.OpenHandles(), 0);
}

// Each way reads only its own source: the registry way never looks on the
// search path, the search-path way never opens a key. Off Windows the
// program's own way is the search path.
void TestLauncher::waysApart_data()
{
    QTest::addColumn<bool>("registryWay");
    QTest::addColumn<bool>("registryValue");    // try 1 names C:\Win\msinfo32.exe
    QTest::addColumn<QStringList>("programs");  // made executable in the search path's directory
    QTest::addColumn<QString>("launched");      // "@" stands for that directory
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("keysOpened");

    QTest::newRow("search path: found")
        << false << true << QStringList { "hardinfo", "hardinfo2" } << "@/hardinfo2" << 0 << 0;
    QTest::newRow("search path: none, the registry not asked")
        << false << true << QStringList { "msinfo32", "MSINFO32.EXE" } << "" << 1 << 0;
    QTest::newRow("registry: found, the search path not looked at")
        << true << true << QStringList { "kinfocenter" } << "C:\\Win\\msinfo32.exe" << 0 << 1;
    QTest::newRow("registry: none, a program on the search path not started")
        << true << false << QStringList { "kinfocenter" } << "" << 1 << 0;
}

void TestLauncher::waysApart()
{
    QFETCH(bool, registryWay);
    QFETCH(bool, registryValue);
    QFETCH(QStringList, programs);
    QFETCH(QString, launched);
    QFETCH(int, failed);
    QFETCH(int, keysOpened);

    fake::Platform platform;
    if (registryValue)
        platform.registry.SetString(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1,
                                    kelvaro::SysInfoValue1, "C:\\Win\\msinfo32.exe");
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    for (const QString& name : programs) {
        QFile file(bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    platform.searchPath = QFile::encodeName(bin.path()).toStdString();

    kelvaro::SysInfoFailed = 0;
    kelvaro::LaunchSystemInfo(
        recorder(), registryWay ? kelvaro::SysInfoWay::Registry : kelvaro::SysInfoWay::SearchPath);

    launched.replace(QLatin1Char('@'), bin.path());
    QCOMPARE(m_launched, launched.isEmpty() ? QStringList() : QStringList { launched });
    QCOMPARE(int(kelvaro::SysInfoFailed), failed);
    QCOMPARE(platform.registry.OpenCount(), keysOpened);
    QVERIFY(kelvaro::SystemSysInfoWay == kelvaro::SysInfoWay::SearchPath);
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
