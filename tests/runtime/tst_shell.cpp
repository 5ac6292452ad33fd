// What the shell launch does with a target off Windows: addresses go to the
// desktop's handler, a program file is started as itself, and no part of a
// target is ever read by a command shell.

#include "runtime/shell.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = rt::ShellTarget::Kind;
Q_DECLARE_METATYPE(Kind)

class TestShell : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    fake::Platform platform;  // drive C: is the temporary directory

    void makeFile(const QString& relative, bool executable)
    {
        const QString path = root.filePath(relative);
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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        platform.driveRoot = QFile::encodeName(root.path()).toStdString();
        makeFile(QStringLiteral("Programmi/Strumenti/MSINFO32.EXE"), true);
        makeFile(QStringLiteral("Programmi/leggimi.txt"), false);
        makeFile(QStringLiteral("Programmi/x; touch pwned"), true);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("where");   // the URL, or the program path below the drive root
        QTest::newRow("empty") << "" << Kind::Nothing << "";
        QTest::newRow("bare web site") << "www.example.com" << Kind::Url << "https://www.example.com";
        QTest::newRow("web site with scheme") << "https://www.example.com/a" << Kind::Url << "https://www.example.com/a";
        QTest::newRow("mail") << "mailto:info@example.com" << Kind::Url << "mailto:info@example.com";
        QTest::newRow("program") << "C:\\Programmi\\Strumenti\\MSINFO32.EXE" << Kind::Program
                                 << "/Programmi/Strumenti/MSINFO32.EXE";
        QTest::newRow("doubled backslash") << "C:\\Programmi\\Strumenti\\\\MSINFO32.EXE" << Kind::Program
                                           << "/Programmi/Strumenti/MSINFO32.EXE";
        QTest::newRow("name a shell would split") << "C:\\Programmi\\x; touch pwned" << Kind::Program
                                                  << "/Programmi/x; touch pwned";
        QTest::newRow("document") << "C:\\Programmi\\leggimi.txt" << Kind::Document << "/Programmi/leggimi.txt";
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
            QCOMPARE(QDir::cleanPath(resolved.url.toLocalFile()), QDir::cleanPath(root.path() + where));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
