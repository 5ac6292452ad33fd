// Contrast figures against the guidelines' own reference values, and which
// desktop palettes count as too dark for the layouts' colours.

#include "runtime/palette.h"

#include <QtTest>

class TestContrast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(128, 0, 0) << QColor(128, 0, 0) << 1.0;
        // #777777 on white is the usual example of text just below 4.5:1.
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("pure blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
        QTest::newRow("teal on light grey") << QColor(0, 128, 128) << QColor(224, 224, 224) << 3.62;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(rt::ContrastRatio(a, b) - ratio) < 0.005,
                 qPrintable(QString::number(rt::ContrastRatio(a, b))));
    }

    void darkPalettes_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black on light grey") << QColor(Qt::black) << QColor(240, 240, 240) << false;
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << false;
        QTest::newRow("white on charcoal") << QColor(Qt::white) << QColor(0x22, 0x20, 0x20) << true;
        QTest::newRow("light grey on navy")
            << QColor(0xb0, 0xb0, 0xb0) << QColor(0x01, 0x0b, 0x2c) << true;
        // Dark text, but dark red would stand below 4.5:1 on these surfaces.
        QTest::newRow("black on mid grey") << QColor(Qt::black) << QColor(0x7f, 0x7f, 0x7f) << true;
        QTest::newRow("black on #a0a0a0") << QColor(Qt::black) << QColor(0xa0, 0xa0, 0xa0) << true;
        QTest::newRow("black on #aaaaaa") << QColor(Qt::black) << QColor(0xaa, 0xaa, 0xaa) << false;
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << false;
    }

    void darkPalettes()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QPalette p;
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Window, window);
        QCOMPARE(rt::IsDarkPalette(p), dark);
        QVERIFY(!rt::IsDarkPalette(rt::LightFormPalette()));
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
