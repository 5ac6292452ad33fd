// What the shell launch does with a target off Windows: addresses go to the
// desktop's handler, a program file is started as itself, and no part of a
// target is ever read by a command shell. A file the program found itself is
// opened by its native path, whatever bytes its name holds.

#include "runtime/native/program.h"
#include "runtime/shell.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Kind = rt::ShellTarget::Kind;
// Registering Kind lets it serve as a QTest column type and be compared by QCOMPARE.
Q_DECLARE_METATYPE(Kind)

class TestShell : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    fake::Platform platform;  // drive C: is the temporary directory

    // Writes a small shell script, creating missing parent directories first, then sets owner-only
    // permissions. The executable flag is what separates the program fixtures from the document
    // one.
    void makeFile(const QString& relative, bool executable)
    {
        const QString path = root.filePath(relative);
        // mkpath is needed because QFile does not create parent directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }

    rt::native::Path native(const QByteArray& relative) const
    {
        // Each "%xx" in the relative path becomes the one byte it names, so a fixture name can
        // hold bytes that are not valid text. A literal backslash passes through unchanged.
        return (QFile::encodeName(root.path()) + '/' + QByteArray::fromPercentEncoding(relative))
            .toStdString();
    }

    void makeNativeFile(const QByteArray& relative, const QByteArray& text, mode_t mode)
    {
        // POSIX open works on the byte path directly, so the name never passes through a QString.
        // O_TRUNC rewrites the file if it already exists, and mode sets whether it is executable.
        const int fd =
            ::open(native(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        QVERIFY(fd >= 0);
        // A short write fails the setup.
        QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        ::close(fd);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        // The drive root is set before any target is resolved, so every "C:\..." target maps under
        // root.
        platform.driveRoot = QFile::encodeName(root.path()).toStdString();
        makeFile(QStringLiteral("Programmi/Strumenti/MSINFO32.EXE"), true);
        makeFile(QStringLiteral("Programmi/leggimi.txt"), false);
        // The name contains a semicolon and a second command. It is marked executable, so it is a
        // Program, and it would split only if a shell parsed it.
        makeFile(QStringLiteral("Programmi/x; touch pwned"), true);
        // These directories go inside Programmi, which makeFile has already created, so they must
        // come after those calls.
        for (const char* dir : { "Programmi/%FF%FE", "Programmi/sub\\dir" })
            QVERIFY(::mkdir(native(dir).c_str(), 0755) == 0);
        // When run, the script creates "ran" beside itself, using dirname of $0.
        // startsProgramByItsNativePath waits for that file.
        makeNativeFile("Programmi/%FF%FE/run", "#!/bin/sh\n: > \"$(dirname \"$0\")/ran\"\n", 0755);
        makeNativeFile("Programmi/sub\\dir/run", "#!/bin/sh\n", 0755);
        // With mode 0644 the file has no execute bit, so it resolves as a Document and cannot be
        // started.
        makeNativeFile("Programmi/%FF%FE/leggimi", "", 0644);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("where");  // the URL, or the program path below the drive root
        QTest::newRow("empty") << "" << Kind::Nothing << "";
        // A bare host gets the https scheme added.
        QTest::newRow("bare web site")
            << "www.example.com" << Kind::Url << "https://www.example.com";
        QTest::newRow("web site with scheme")
            << "https://www.example.com/a" << Kind::Url << "https://www.example.com/a";
        QTest::newRow("mail") << "mailto:info@example.com" << Kind::Url
                              << "mailto:info@example.com";
        QTest::newRow("program") << "C:\\Programmi\\Strumenti\\MSINFO32.EXE" << Kind::Program
                                 << "/Programmi/Strumenti/MSINFO32.EXE";
        // The doubled backslash must resolve to the same program as a single one.
        QTest::newRow("doubled backslash") << "C:\\Programmi\\Strumenti\\\\MSINFO32.EXE"
                                           << Kind::Program << "/Programmi/Strumenti/MSINFO32.EXE";
        QTest::newRow("name a shell would split")
            << "C:\\Programmi\\x; touch pwned" << Kind::Program << "/Programmi/x; touch pwned";
        QTest::newRow("document") << "C:\\Programmi\\leggimi.txt" << Kind::Document
                                  << "/Programmi/leggimi.txt";
        // A missing file gives Nothing, and its empty where value is never compared.
        QTest::newRow("missing file") << "C:\\Programmi\\nessuno.exe" << Kind::Nothing << "";
    }

    void resolve()
    {
        QFETCH(QString, target);
        QFETCH(Kind, kind);
        QFETCH(QString, where);
        const rt::ShellTarget resolved = rt::ResolveShellTarget(target);
        QCOMPARE(resolved.kind, kind);
        if (kind == Kind::Url)
            QCOMPARE(resolved.url, QUrl(where));
        if (kind == Kind::Program)
            QCOMPARE(QDir::cleanPath(resolved.program), QDir::cleanPath(root.path() + where));
        if (kind == Kind::Document)
            QCOMPARE(QDir::cleanPath(resolved.url.toLocalFile()),
                     QDir::cleanPath(root.path() + where));
    }

    // Names as bytes ("%xx"): "%FF%FE" is no text, and a backslash is part of a name.
    void resolveFile_data()
    {
        QTest::addColumn<QByteArray>("file");  // below the drive root
        QTest::addColumn<Kind>("kind");
        QTest::newRow("program in a directory whose name is no text")
            << QByteArray("Programmi/%FF%FE/run") << Kind::Program;
        QTest::newRow("program in a directory named with a backslash")
            << QByteArray("Programmi/sub\\dir/run") << Kind::Program;
        QTest::newRow("document") << QByteArray("Programmi/%FF%FE/leggimi") << Kind::Document;
        QTest::newRow("missing") << QByteArray("Programmi/%FF%FE/nessuno") << Kind::Nothing;
    }

    void resolveFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(Kind, kind);
        // ResolveShellFile takes a native byte path, so no drive mapping or backslash splitting
        // takes part.
        const rt::ShellTarget resolved = rt::ResolveShellFile(native(file));
        QCOMPARE(resolved.kind, kind);
        // Only a Program carries its file. Documents and missing files must leave it empty.
        if (kind == Kind::Program)
            QCOMPARE(resolved.file, native(file));
        else
            QVERIFY(resolved.file.empty());
    }

    // Started by its bytes, the program runs: it leaves a mark beside itself.
    void startsProgramByItsNativePath()
    {
        const rt::native::Path program = native("Programmi/%FF%FE/run");
        const QByteArray mark = QByteArray::fromStdString(native("Programmi/%FF%FE/ran"));
        // Any mark left from an earlier run is removed first; the check passes if the mark was
        // absent or unlink succeeded.
        QVERIFY(!QFile::exists(QFile::decodeName(mark)) || ::unlink(mark.constData()) == 0);
        QVERIFY(rt::native::StartProgram(program));
        // QTRY polls until the mark appears or the default timeout expires.
        QTRY_VERIFY(::access(mark.constData(), F_OK) == 0);
        // The file has mode 0644, so StartProgram must report failure.
        QVERIFY(!rt::native::StartProgram(native("Programmi/%FF%FE/leggimi")));  // not executable
        QVERIFY(!rt::native::StartProgram(native("Programmi/%FF%FE/nessuno")));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
