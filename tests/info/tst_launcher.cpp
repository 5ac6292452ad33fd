// LaunchSystemInfo as the program wires it: the registry tries over the
// platform's registry (in memory), try 2's file looked up on a temporary
// drive C:, and the shell launch it is handed recorded instead of made.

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
    void programDefaultRegistryFindsNothing();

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
    kelvaro::LaunchSystemInfo(recorder());

    QCOMPARE(m_launched, launched);
    QCOMPARE(int(kelvaro::SysInfoFailed), failedAfter);
    QCOMPARE(reg.OpenCount(), keysOpened);
    QCOMPARE(reg.OpenHandles(), 0);
}

// Off Windows the program's registry is empty: both tries fail honestly.
void TestLauncher::programDefaultRegistryFindsNothing()
{
    // Off Windows the registry names a system-information program found on
    // PATH; with none there, it holds nothing (tst_linux_sysinfo has the rest).
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    kelvaro::SysInfoFailed = 0;
    kelvaro::LaunchSystemInfo(recorder());
    qputenv("PATH", savedPath);
    QCOMPARE(int(kelvaro::SysInfoFailed), 1);
    QVERIFY(m_launched.isEmpty());
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
