#include "runtime/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

// The layouts' font names must land on the intended fonts, not on whatever
// fontconfig falls back to.
class TestFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { rt::InstallFontSubstitutions(); }

    void resolves_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("expected");

        QTest::newRow("MS Sans Serif 9.75")
            << "MS Sans Serif" << 9.75 << false << "Liberation Sans";
        QTest::newRow("MS Sans Serif 12 bold")
            << "MS Sans Serif" << 12.0 << true << "Liberation Sans";
        QTest::newRow("Arial 11.25") << "Arial" << 11.25 << false << "Liberation Sans";
        QTest::newRow("Arial 8.25") << "Arial" << 8.25 << false << "Liberation Sans";
        QTest::newRow("Garamond 26.25 bold") << "Garamond" << 26.25 << true << "EB Garamond";
        QTest::newRow("Wingdings 48") << "Wingdings" << 48.0 << false << "Wingdings";
    }

    void resolves()
    {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, expected);

        // The test packages install every substitute; the real font, where a
        // machine has it, is as good.
        QVERIFY2(
            QFontDatabase::hasFamily(family) || QFontDatabase::hasFamily(expected),
            qPrintable(expected + QStringLiteral(" is not installed (scripts/packages-run.txt)")));

        const QFont font = rt::Font(family, points, bold);
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.bold(), bold);

        const QFontInfo info(font);
        QVERIFY2(info.family() == family || info.family() == expected, qPrintable(info.family()));
        QCOMPARE(info.bold(), bold);
    }

    void installingTwiceKeepsOneMapping()
    {
        // A real Arial needs no mapping at all.
        const bool realArial =
            QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive);
        rt::InstallFontSubstitutions();
        rt::InstallFontSubstitutions();
        const QStringList subs = QFont::substitutes(QStringLiteral("Arial"));
        // Qt keeps substitutes in lower case.
        QCOMPARE(subs.filter(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive).size(),
                 realArial ? 0 : 1);
    }

    void symbolFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QChar>("symbol");
        QTest::addColumn<bool>("expected");
        // G (a hand) is in the real Wingdings and in Wine's partial one.
        QTest::newRow("Wingdings has G") << "Wingdings" << QChar(u'G') << true;
        QTest::newRow("Wingdings lacks U+4E00") << "Wingdings" << QChar(0x4E00) << false;
        QTest::newRow("Arial is text") << "Arial" << QChar() << false;
        QTest::newRow("Arial's C is a letter") << "Arial" << QChar(u'C') << false;
        QTest::newRow("unknown family") << "Nessun Carattere Simboli" << QChar() << false;
    }

    void symbolFont()
    {
        QFETCH(QString, family);
        QFETCH(QChar, symbol);
        QFETCH(bool, expected);
        if (family == QLatin1String("Wingdings"))
            QVERIFY2(QFontDatabase::families().contains(family),
                     "no Wingdings-compatible font (package fonts-wine)");
        QCOMPARE(rt::HasSymbolFont(family, symbol), expected);
    }

    // Without a character the whole printable set must be there: Wine's
    // font, which lacks most letters ("C" among them), does not count as a
    // full Wingdings, the real one does.
    void fullSymbolSet()
    {
        const QString family = QStringLiteral("Wingdings");
        QVERIFY2(QFontDatabase::families().contains(family),
                 "no Wingdings-compatible font (package fonts-wine)");
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        const bool hasC = QFontMetrics(font).inFont(QLatin1Char('C'));
        QCOMPARE(rt::HasSymbolFont(family, u'C'), hasC);
        if (!hasC)
            QVERIFY(!rt::HasSymbolFont(family));
    }

    void symbolFontTakesNoLettersFromOthers()
    {
        QVERIFY2(rt::HasSymbolFont(QStringLiteral("Wingdings"), u'G'),
                 "no Wingdings-compatible font (package fonts-wine)");
        const QFont symbols = rt::Font(QStringLiteral("Wingdings"), 48);
        QVERIFY(symbols.styleStrategy() & QFont::NoFontMerging);
        QVERIFY(!(rt::Font(QStringLiteral("Arial"), 11.25).styleStrategy() & QFont::NoFontMerging));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
