// Change is raised once per setting of the text, also when a Change handler
// writes the text back while the outer setting is still on the stack. Text
// that does not fit the box is never cut, whichever way it comes in. A screen
// reader reads the whole text, whatever the caret.

#include "runtime/textbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

// Drives rt::TextBox through each way text can reach it and counts its Change and Overflow
// signals. changeOncePerSetting connects a Change handler that writes text back from inside the
// signal, guarded against re-entering itself, and checks the Change count and the final text.
// wholeTextFromAnyPath limits the box to five characters and feeds text in several ways: typing,
// input-method commit or preedit, accessibility setText or insertText, paste, or the program's own
// SetText. It then checks the text, the Overflow text and the Change count. The screen-reader test
// checks the accessible text interface: character count, caret, attribute runs, the line at the
// caret and the character rectangles.
class TestTextBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected counts include any Change raised by the handler's own write. Setting "1234" raises
    // one, and the nested write inside the handler raises a second, giving 2. Setting text
    // identical to the current text still raises one.
    void changeOncePerSetting_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("handlerWrites");
        QTest::addColumn<int>("changes");
        QTest::newRow("new text, no write-back") << ""
                                                 << "12"
                                                 << "" << 1;
        QTest::newRow("same text, no write-back") << "12"
                                                  << "12"
                                                  << "" << 1;
        QTest::newRow("write-back of the same text") << ""
                                                     << "1234"
                                                     << "1234" << 2;
        QTest::newRow("write-back of another text") << ""
                                                    << "1234"
                                                    << "1.234" << 2;
    }

    void changeOncePerSetting()
    {
        QFETCH(QString, before);
        QFETCH(QString, set);
        QFETCH(QString, handlerWrites);
        QFETCH(int, changes);
        rt::TextBox box;
        // The starting text is set before the connection, so its Change is not counted.
        box.SetText(before);
        int raised = 0;
        bool writing = false;
        connect(&box, &rt::TextBox::Change, this, [&] {
            ++raised;
            // Without the writing flag, the nested SetText would raise Change again and the
            // handler would write again without end, since even unchanged text raises Change.
            if (!handlerWrites.isEmpty() && !writing) {
                writing = true;  // the guard a change handler keeps against its own write
                box.SetText(handlerWrites);
                writing = false;
            }
        });
        box.SetText(set);
        QCOMPARE(raised, changes);
        // When the handler writes, its text wins, because it is applied inside the outer setting.
        QCOMPARE(box.Text(), handlerWrites.isEmpty() ? set : handlerWrites);
    }

    // A box of five characters. `selection` is (start, length); a negative
    // start leaves the caret at the end. Input methods replace `replace`
    // (start relative to the caret, length) before inserting their commit.
    void wholeTextFromAnyPath_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QPoint>("selection");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QPoint>("replace");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("overflow");  // null: none raised
        QTest::addColumn<int>("changes");

        // A start of -1 means no selection is set. none is a zero-length replacement.
        const QPoint end(-1, 0);
        const QPoint none(0, 0);
        // no is a null QString, meaning no Overflow is expected, as tested with isNull when
        // comparing.
        const QString no;
        QTest::newRow("typed, fits") << "1234" << end << "type"
                                     << "5" << none << "12345" << no << 1;
        // A key typed into a full box is silently dropped: no Overflow and no Change.
        QTest::newRow("typed into a full box: dropped") << "12345" << end << "type"
                                                        << "6" << none << "12345" << no << 0;
        // The selection (4, 1) covers the final "5", so typing "9" replaces it and the text still
        // has five characters.
        QTest::newRow("typed over a selection of a full box") << "12345" << QPoint(4, 1) << "type"
                                                              << "9" << none << "12349" << no << 1;
        QTest::newRow("commit fits") << "12" << end << "ime"
                                     << "345" << none << "12345" << no << 1;
        // "12" plus "3456" would make six characters. The commit is refused whole, the text stays
        // "12", and Overflow reports the would-be "123456".
        QTest::newRow("commit too long: refused whole") << "12" << end << "ime"
                                                        << "3456" << none << "12"
                                                        << "123456" << 0;
        // The selection (1, 2) covers "23", and "ab" replaces it, giving "1ab45", which is five
        // characters.
        QTest::newRow("commit over the selection") << "12345" << QPoint(1, 2) << "ime"
                                                   << "ab" << none << "1ab45" << no << 1;
        // "abc" in place of "23" would give the six-character "1abc45", so the commit is refused.
        QTest::newRow("commit over a selection, too long") << "12345" << QPoint(1, 2) << "ime"
                                                           << "abc" << none << "12345"
                                                           << "1abc45" << 0;
        // The caret is at 4, so (-2, 2) removes "34" before "xyz" is inserted, giving "12xyz".
        QTest::newRow("commit replacing before the caret")
            << "1234" << end << "ime"
            << "xyz" << QPoint(-2, 2) << "12xyz" << no << 1;
        // (-1, 1) removes only "4", giving "123xyz", six characters, so the commit is refused.
        QTest::newRow("commit replacing, too long") << "1234" << end << "ime"
                                                    << "xyz" << QPoint(-1, 1) << "1234"
                                                    << "123xyz" << 0;
        // A preedit string alone commits nothing, so the text stays the same and no Overflow is
        // raised, even though it is longer than the room left.
        QTest::newRow("composition only") << "12" << end << "preedit"
                                          << "345678" << none << "12" << no << 0;
        QTest::newRow("accessibility text fits") << "12" << end << "a11y"
                                                 << "abc" << none << "abc" << no << 1;
        // Accessibility setText replaces the whole text, so six characters are refused even though
        // none of the old text remains.
        QTest::newRow("accessibility text too long: refused whole") << "12" << end << "a11y"
                                                                    << "123456" << none << "12"
                                                                    << "123456" << 0;
        // The insert happens at the end of the starting text, giving "12" plus "3456".
        QTest::newRow("accessibility insert too long") << "12" << end << "a11y-insert"
                                                       << "3456" << none << "12"
                                                       << "123456" << 0;
        // This writes to the system clipboard, replacing whatever it held.
        QTest::newRow("paste too long") << "12" << end << "paste"
                                        << "3456" << none << "12"
                                        << "123456" << 0;
        // SetText from the program ignores the maximum length, and all seven characters are kept.
        QTest::newRow("program's own text: not limited")
            << "12" << end << "program"
            << "1234567" << none << "1234567" << no << 1;
    }

    void wholeTextFromAnyPath()
    {
        QFETCH(QString, start);
        QFETCH(QPoint, selection);
        QFETCH(QString, path);
        QFETCH(QString, input);
        QFETCH(QPoint, replace);
        QFETCH(QString, text);
        QFETCH(QString, overflow);
        QFETCH(int, changes);

        rt::TextBox box;
        box.SetMaxLength(5);
        box.SetText(start);
        box.show();
        if (selection.x() >= 0)
            box.setSelection(selection.x(), selection.y());
        int raised = 0;
        QStringList overflows;
        connect(&box, &rt::TextBox::Change, this, [&] { ++raised; });
        connect(&box, &rt::TextBox::Overflow, this, [&](const QString& t) { overflows << t; });

        if (path == QLatin1String("type")) {
            QTest::keyClicks(&box, input);
        } else if (path == QLatin1String("ime") || path == QLatin1String("preedit")) {
            const bool commit = path == QLatin1String("ime");
            // The preedit path sends its input as the composition string. The commit path leaves
            // the composition empty and sets the commit string with a replacement start relative
            // to the caret, and a length.
            QInputMethodEvent event(commit ? QString() : input, {});
            if (commit)
                event.setCommitString(input, replace.x(), replace.y());
            QApplication::sendEvent(&box, &event);
        } else if (path.startsWith(QLatin1String("a11y"))) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
            QVERIFY(iface && iface->editableTextInterface());
            if (path == QLatin1String("a11y"))
                iface->setText(QAccessible::Value, input);
            else
                iface->editableTextInterface()->insertText(static_cast<int>(start.size()), input);
        } else if (path == QLatin1String("paste")) {
            QApplication::clipboard()->setText(input);
            box.Paste();
        } else {
            box.SetText(input);
        }

        QCOMPARE(box.Text(), text);
        // A null expected value means no Overflow at all; otherwise exactly one Overflow with that
        // text.
        QCOMPARE(overflows, overflow.isNull() ? QStringList() : QStringList { overflow });
        QCOMPARE(raised, changes);
    }

    void screenReadersReadTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("360, caret at the end") << "360" << 3;
        QTest::newRow("sixteen grouped digits, caret at the end") << "1.234.567.890.123.456" << 21;
        QTest::newRow("sixteen grouped digits, caret at the start") << "1.234.567.890.123.456" << 0;
        QTest::newRow("one digit, caret in front") << "7" << 0;
    }

    void screenReadersReadTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        rt::TextBox box;
        // 21 is exactly the length of the longest row, sixteen digits plus five dots, so nothing
        // is cut.
        box.SetMaxLength(21);
        box.setFixedWidth(300);
        box.SetText(text);
        box.SetSelStart(caret);
        box.show();
        // The box must be shown and exposed before character rectangles and point lookups give
        // meaningful results.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAccessibleTextInterface* iface =
            QAccessible::queryAccessibleInterface(&box)->textInterface();
        QVERIFY(iface);
        const int count = static_cast<int>(text.size());
        QCOMPARE(iface->characterCount(), count);
        QCOMPARE(iface->cursorPosition(), caret);
        QCOMPARE(iface->text(0, count), text);

        // A screen reader walks the attribute runs to learn where the text it
        // speaks ends (Orca does, on focus): the runs must cover every character.
        int offset = 0;
        int reached = 0;
        // Each run must begin at or before offset and end after it, so offset always advances and
        // the loop ends. For empty text the loop is skipped and reached stays 0.
        while (offset < count) {
            int start = -1;
            int end = -1;
            iface->attributes(offset, &start, &end);
            QVERIFY2(
                start <= offset && end > offset,
                qPrintable(QStringLiteral("run at %1: %2-%3").arg(offset).arg(start).arg(end)));
            reached = end;
            offset = end;
        }
        QCOMPARE(reached, count);

        // The line at the caret, as asked on focus, is the whole text.
        int start = -1;
        int end = -1;
        QCOMPARE(iface->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), text);
        // A range as long as count shows that the line is the whole text, not just the part before
        // the caret.
        QCOMPARE(end - start, count);

        // Characters sit left to right, each where a pointer finds it.
        for (int i = 0; i < count; ++i) {
            const QRect r = iface->characterRect(i);
            QVERIFY2(!r.isEmpty(), qPrintable(QString::number(i)));
            const int at = iface->offsetAtPoint(r.center());
            // A point at the exact centre of a character may be found as either that character or
            // the next one, so both are accepted.
            QVERIFY2(at == i || at == i + 1, qPrintable(QStringLiteral("%1: %2").arg(i).arg(at)));
            if (i > 0)
                QVERIFY(r.left() >= iface->characterRect(i - 1).right());
        }
    }
};

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
