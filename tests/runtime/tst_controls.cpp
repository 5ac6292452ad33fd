// Controls offscreen: the events a label raises for clicks and double
// clicks arriving as the platform delivers them, and lines that leave the
// pointer to their container.

#include "runtime/controls.h"
#include "runtime/twips.h"

#include <QtTest>

#include <memory>

// Checks, in an offscreen window, which of a label's MouseDown, Click and DblClick events fire for
// a click or a double click, and in what order. It also checks how a line's end points in twips
// become pixel geometry. Each data function feeds its rows to the test of the same name through
// QFETCH. The pointer test puts a line inside an inner surface and expects a move over the line to
// reach the inner surface's MouseMove instead, with coordinates relative to that surface.
class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The MouseDown number is the Qt button value as recorded, so the middle button gives
    // "MouseDown 4". In these rows Click follows only the left button. A double click lists a
    // single MouseDown, so the second press, which arrives as a double-click event, must raise
    // DblClick alone.
    void labelEventsPerClick_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("left click")
            << int(Qt::LeftButton) << false << QStringList { "MouseDown 1", "Click" };
        QTest::newRow("right click")
            << int(Qt::RightButton) << false << QStringList { "MouseDown 2" };
        QTest::newRow("left double click")
            << int(Qt::LeftButton) << true << QStringList { "MouseDown 1", "Click", "DblClick" };
        QTest::newRow("right double click")
            << int(Qt::RightButton) << true << QStringList { "MouseDown 2", "DblClick" };
        QTest::newRow("middle double click")
            << int(Qt::MiddleButton) << true << QStringList { "MouseDown 4", "DblClick" };
    }

    // Through the window, as the platform delivers a double click: press,
    // release, double click, release.
    void labelEventsPerClick()
    {
        QFETCH(int, button);
        QFETCH(bool, twice);
        QFETCH(QStringList, events);
        auto window = std::make_unique<rt::Surface>();
        window->resize(200, 100);
        // The label is parented to the window, so it is deleted when the window's unique_ptr is.
        auto* label = new rt::Label(QStringLiteral("link"), window.get());
        label->setGeometry(20, 20, 100, 20);
        window->show();
        // Events go through the window handle, so the window must be exposed before anything is
        // sent.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QStringList seen;
        connect(label, &rt::Label::MouseDown, this, [&seen](int b, int, double, double) {
            seen << QStringLiteral("MouseDown %1").arg(b);
        });
        connect(label, &rt::Label::Click, this, [&seen] { seen << QStringLiteral("Click"); });
        connect(label, &rt::Label::DblClick, this, [&seen] { seen << QStringLiteral("DblClick"); });
        // The label is a direct child of the window, so its geometry centre is already in window
        // coordinates, which is what the mouse helpers expect.
        const QPoint at = label->geometry().center();
        if (twice)
            QTest::mouseDClick(window->windowHandle(), Qt::MouseButton(button), {}, at);
        else
            QTest::mouseClick(window->windowHandle(), Qt::MouseButton(button), {}, at);
        QCOMPARE(seen, events);
    }

    void lineGeometry_data()
    {
        // The QRectF only carries the two end points: built from two points it is not normalized,
        // so left, top, right and bottom give back x1, y1, x2, y2 even for an upward line.
        QTest::addColumn<QRectF>("ends");  // x1, y1, x2, y2 in twips
        QTest::addColumn<QRect>("pixels");
        // The rows imply 15 twips per pixel: 5325 becomes 355, 1140 becomes 76, and the line is
        // one pixel thick.
        QTest::newRow("horizontal")
            << QRectF(QPointF(0, 1140), QPointF(5325, 1140)) << QRect(0, 76, 355, 1);
        // The line is drawn from y 1500 up to 0, yet its rectangle starts at y 0 with height 100,
        // and its x of 300 twips becomes 20.
        QTest::newRow("vertical, drawn upwards")
            << QRectF(QPointF(300, 1500), QPointF(300, 0)) << QRect(20, 0, 1, 100);
    }

    void lineGeometry()
    {
        QFETCH(QRectF, ends);
        QFETCH(QRect, pixels);
        rt::Surface surface;
        const rt::Line line(ends.left(), ends.top(), ends.right(), ends.bottom(), &surface);
        QCOMPARE(line.geometry(), pixels);
        // The line's colour is read from the palette's Window role and must be black.
        QCOMPARE(line.palette().color(QPalette::Window), QColor(Qt::black));
    }

    // A move over the line is a move over the surface beneath, in the
    // surface's own twips.
    void pointerOverALineMovesOverItsContainer()
    {
        auto window = std::make_unique<rt::Surface>();
        window->resize(400, 200);
        auto* inner = new rt::Surface(window.get());
        inner->setGeometry(10, 10, 380, 180);
        // By the same scale this line lies at pixel row 76 of inner, spanning x 0 to 355.
        auto* line = new rt::Line(0, 1140, 5325, 1140, inner);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QList<QPointF> moves;
        connect(inner, &rt::Surface::MouseMove, this,
                [&moves](int, int, double x, double y) { moves << QPointF(x, y); });
        // This is a point 50 pixels along the line, mapped into window coordinates; the window has
        // to be the target of the move below.
        const QPoint onLine = line->mapTo(window.get(), QPoint(50, 0));
        // childAt returns inner and not the line, so hit testing passes through the line to the
        // surface beneath it.
        QCOMPARE(window->childAt(onLine), static_cast<QWidget*>(inner));
        QTest::mouseMove(window.get(), onLine);
        QTRY_COMPARE(moves.size(), 1);
        // The expected point is relative to inner (50, 76), not to the window, which is offset by
        // inner's 10-pixel position.
        QCOMPARE(moves[0], QPointF(rt::twips(50), rt::twips(76)));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
