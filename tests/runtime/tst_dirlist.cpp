// The directory list on a real tree through the fake platform's drive: its
// entries in order, and going into an entry by the path the list gave.

#include "runtime/dirlist.h"
#include "support/fake_platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

// Builds directory trees under a temporary directory that the fake platform serves as drive C:,
// then drives rt::DirListBox with backslash paths. init and cleanup give every test function and
// every data row a fresh directory and platform, with the platform reset before its directory
// goes. makeDir calls mkdir on raw bytes, so a backslash stays part of a directory name. One test
// checks that only directories are listed, as full paths in order, and that an index past the end
// gives a null string. The other test enters an entry by the exact string List returned, then
// checks that Change fires once and that the new listing shows the expected child.
class TestDirList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsSubdirectoriesByName();
    void entersAnEntryByItsOwnName_data();
    void entersAnEntryByItsOwnName();

private:
    bool makeDir(const QByteArray& relative) const
    {
        // The path is joined with '/', so any backslash in the relative path stays inside a name.
        // mkdir is not recursive, so a parent must come earlier in any list of directories.
        return ::mkdir((root() + '/' + relative).constData(), 0755) == 0;
    }
    QByteArray root() const { return QFile::encodeName(m_drive->path()); }

    std::unique_ptr<QTemporaryDir> m_drive;
    std::unique_ptr<fake::Platform> m_platform;
};

void TestDirList::init()
{
    m_drive = std::make_unique<QTemporaryDir>();
    QVERIFY(m_drive->isValid());
    m_platform = std::make_unique<fake::Platform>();
    // Every DirListBox made in a test resolves C: to this directory.
    m_platform->driveRoot = root().toStdString();
}

void TestDirList::cleanup()
{
    m_platform.reset();
    m_drive.reset();
}

void TestDirList::listsSubdirectoriesByName()
{
    // Parents are listed before their children because makeDir does not create missing parents.
    for (const char* name : { "top", "top/beta", "top/Alpha", "top/gamma" })
        QVERIFY(makeDir(name));
    // The plain file sits among the subdirectories, and the expected count of 3 shows that files
    // are left out.
    QFile file(QFile::decodeName(root()) + QStringLiteral("/top/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    rt::DirListBox list;
    list.SetPath(QStringLiteral("C:\\top"));
    QCOMPARE(list.ListCount(), 3);
    QCOMPARE(list.List(0), QStringLiteral("C:\\top\\Alpha"));
    QCOMPARE(list.List(1), QStringLiteral("C:\\top\\beta"));
    QCOMPARE(list.List(2), QStringLiteral("C:\\top\\gamma"));
    // An index past the last entry returns a null QString.
    QCOMPARE(list.List(3), QString());
}

// Each row: the directories made under the drive, the entry gone into, and
// the one subdirectory it must then list. A decoy stands where the drive
// mapping would land if the entry's backslashes were read as separators.
void TestDirList::entersAnEntryByItsOwnName_data()
{
    QTest::addColumn<QList<QByteArray>>("dirs");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("child");

    // Here "a\b" is a single directory under top. If the list split it at the backslash it would
    // enter top/a/b and list decoy instead of inside.
    QTest::newRow("backslash inside a name")
        << QList<QByteArray> { "top",   "top/a\\b", "top/a\\b/inside",
                               "top/a", "top/a/b",  "top/a/b/decoy" }
        << QStringLiteral("C:\\top\\a\\b") << QStringLiteral("C:\\top\\a\\b\\inside");
    // Read as separators, "x\..\..\out" would climb out of top to the drive's own "out" directory,
    // which holds only decoy.
    QTest::newRow("name that climbs out")
        << QList<QByteArray> { "top", "top/x\\..\\..\\out", "top/x\\..\\..\\out/inside", "out",
                               "out/decoy" }
        << QStringLiteral("C:\\top\\x\\..\\..\\out")
        << QStringLiteral("C:\\top\\x\\..\\..\\out\\inside");
    // The expected child has just one backslash between "end" and "inside", although the entry
    // itself ends in a backslash.
    QTest::newRow("name ending in a backslash")
        << QList<QByteArray> { "top", "top/end\\", "top/end\\/inside", "top/end", "top/end/decoy" }
        << QStringLiteral("C:\\top\\end\\") << QStringLiteral("C:\\top\\end\\inside");
    // This plain row has no decoy and checks the ordinary path.
    QTest::newRow("plain name") << QList<QByteArray> { "top", "top/sub", "top/sub/inside" }
                                << QStringLiteral("C:\\top\\sub")
                                << QStringLiteral("C:\\top\\sub\\inside");
}

void TestDirList::entersAnEntryByItsOwnName()
{
    QFETCH(QList<QByteArray>, dirs);
    QFETCH(QString, entry);
    QFETCH(QString, child);
    for (const QByteArray& dir : dirs)
        QVERIFY2(makeDir(dir), dir.constData());

    rt::DirListBox list;
    list.SetPath(QStringLiteral("C:\\top"));
    // Entries are matched by exact string, and the last match wins.
    int found = -1;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == entry)
            found = i;
    QVERIFY(found >= 0);

    int changes = 0;
    // The connection is made after the first SetPath, so only the Change from entering the entry
    // is counted.
    connect(&list, &rt::DirListBox::Change, this, [&changes] { ++changes; });
    // The string passed is exactly the one the list produced, so the list must be able to resolve
    // its own entries.
    list.SetPath(list.List(found));
    QCOMPARE(changes, 1);
    QCOMPARE(list.Path(), entry);
    // Exactly one entry is expected, and it must be inside, not decoy.
    QCOMPARE(list.ListCount(), 1);
    QCOMPARE(list.List(0), child);
}

QTEST_GUILESS_MAIN(TestDirList)
#include "tst_dirlist.moc"
