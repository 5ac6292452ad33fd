#include "resources/images.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>

namespace {

QSet<QRgb> opaqueColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                colours.insert(image.pixel(x, y) | 0xff000000u);
    return colours;
}

bool opaque(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) == 255;
}

}  // namespace

class TestImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compiledIn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("program icon") << ":/icons/kelvaro-24.png" << QSize(24, 24);
        QTest::newRow("maker logo") << ":/icons/zormel-32.png" << QSize(32, 32);
        QTest::newRow("pointer 32") << ":/cursors/question-32.png" << QSize(32, 32);
        QTest::newRow("pointer 16") << ":/cursors/question-16.png" << QSize(16, 16);
    }

    void compiledIn()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }

    // At 24 x 24, where the About window shows it, the icon is one
    // 256-colour picture.
    void programIconAt24Is256ColourImage()
    {
        const QImage image(QStringLiteral(":/icons/kelvaro-24.png"));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= 256);
        QVERIFY2(opaqueColours(image).size() > 4, "a picture, not a flat square");
        const QImage shown = kelvaro::AppIcon().pixmap(24, 24).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // The window offers every size of the icon set installed in the hicolor
    // theme, each the very picture of that size.
    void programIconOffersEverySizeOfTheSet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        const QDir set(QStringLiteral(KELVARO_ICON_SET_DIR));
        const QStringList dirs = set.entryList({ QStringLiteral("*x*") }, QDir::Dirs);
        QVERIFY(dirs.size() >= 7);
        for (const QString& dir : dirs) {
            const QString file = set.filePath(dir + QStringLiteral("/kelvaro.png"));
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            QTest::newRow(qPrintable(dir)) << file << image.size();
        }
    }

    void programIconOffersEverySizeOfTheSet()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const QIcon icon = kelvaro::AppIcon();
        QVERIFY2(icon.availableSizes().contains(size), qPrintable(file));
        const QImage shown =
            icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), size);
        if (size != QSize(24, 24))
            QCOMPARE(shown, QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void programIconOffersNoOtherSize()
    {
        const QDir set(QStringLiteral(KELVARO_ICON_SET_DIR));
        QCOMPARE(kelvaro::AppIcon().availableSizes().size(),
                 set.entryList({ QStringLiteral("*x*") }, QDir::Dirs).size());
    }

    void makerIcon()
    {
        QCOMPARE(kelvaro::MakerIcon().availableSizes(), QList<QSize> { QSize(32, 32) });
    }

    void pointer_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32") << 32;
        QTest::newRow("16") << 16;
    }

    // A green disc with a one-pixel black rim and a white question mark,
    // clear outside the disc, at most 16 colours, hotspot in the middle.
    void pointer()
    {
        QFETCH(int, size);
        const QCursor cursor = kelvaro::QuestionCursor(size);
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(cursor.hotSpot(), QPoint(size / 2, size / 2));

        const int last = size - 1;
        for (const QPoint corner :
             { QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last) })
            QCOMPARE(qAlpha(image.pixel(corner)), 0);

        const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 128, 0), white = qRgb(255, 255, 255);
        QCOMPARE(opaqueColours(image), (QSet<QRgb> { black, green, white }));

        QRect mark;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!opaque(image, x, y)) {
                    QCOMPARE(qAlpha(image.pixel(x, y)), 0);  // no half-clear edge
                    continue;
                }
                const bool onEdge = !opaque(image, x - 1, y) || !opaque(image, x + 1, y) ||
                    !opaque(image, x, y - 1) || !opaque(image, x, y + 1);
                const QRgb c = image.pixel(x, y) | 0xff000000u;
                if (onEdge) {
                    QVERIFY2(c == black, qPrintable(QStringLiteral("rim at %1,%2").arg(x).arg(y)));
                } else if (c == black) {
                    // One pixel thick: no black behind the outermost ring.
                    QFAIL(
                        qPrintable(QStringLiteral("black inside the disc at %1,%2").arg(x).arg(y)));
                } else if (c == white) {
                    mark |= QRect(x, y, 1, 1);
                    // The mark stays on the green, off the rim.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            QVERIFY((image.pixel(x + dx, y + dy) | 0xff000000u) != black);
                }
            }
        }
        // "Large": the mark stands over half the disc's height, about its middle.
        QVERIFY2(mark.height() > size / 2, qPrintable(QString::number(mark.height())));
        QVERIFY(qAbs(mark.center().x() - size / 2) <= 1 && qAbs(mark.center().y() - size / 2) <= 1);
        // The disc fills the image: its rim reaches every edge's middle.
        QVERIFY(opaque(image, size / 2, 0) && opaque(image, 0, size / 2));
    }

    void defaultPointerIsTheLargeOne()
    {
        QCOMPARE(kelvaro::QuestionCursor().pixmap().size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
