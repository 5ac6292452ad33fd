#include "entry/messages.h"
#include "entry/numberentry.h"
#include "runtime/textbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const QString Invalid = QStringLiteral("Numero non valido");
const QString TooMany = QStringLiteral("Numero non valido: al massimo 16 cifre");
constexpr int End = -1;

// "_" in test texts stands for the locale's thousands separator.
QString withSeparator(QString text, const QLocale& locale)
{
    return text.replace(u'_', locale.groupSeparator());
}

// The entry box as the main window sets it up: 21 characters, emptied with
// regrouping off, then regrouping on.
struct Harness {
    explicit Harness(const QLocale& locale)
    {
        box.SetMaxLength(21);
        entry = std::make_unique<kelvaro::NumberEntry>(
            &box, [this] { ++esegui; }, [this](const QString& m) { messages << m; });
        entry->setLocale(locale);
        box.SetText(QString());
        entry->SetAutoGrouping(true);
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    rt::TextBox box;
    std::unique_ptr<kelvaro::NumberEntry> entry;
    int esegui = 0;
    QStringList messages;
};

// Key script: plain characters are typed; {NAME} is a special key:
// BS DEL LEFT RIGHT HOME END ENTER KPENTER ESC, ^X = Ctrl+X as a synthetic event
// (text "x"), x^X = Ctrl+X as X11 sends it (text = the control character),
// SINS = Shift+Insert, SELa,n = select n characters from position a.
void play(rt::TextBox* box, const QString& script)
{
    static const QRegularExpression token(QStringLiteral("\\{([^}]*)\\}|(.)"));
    auto it = token.globalMatch(script);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength(2)) {
            QTest::keyClick(box, m.captured(2).at(0).toLatin1());
            continue;
        }
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1String("SEL"))) {
            const QStringList parts = name.mid(3).split(u',');
            box->setSelection(parts.at(0).toInt(), parts.at(1).toInt());
        } else if (name.startsWith(QLatin1String("x^"))) {
            const QChar letter = name.at(2);
            const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - u'A'));
            QTest::sendKeyEvent(QTest::Click, box, key, QString(QChar(letter.unicode() - u'A' + 1)),
                                Qt::ControlModifier);
        } else if (name.startsWith(u'^')) {
            QTest::keyClick(box, name.at(1).toLower().toLatin1(), Qt::ControlModifier);
        } else {
            static const QHash<QString, Qt::Key> keys = {
                { QStringLiteral("BS"), Qt::Key_Backspace },
                { QStringLiteral("DEL"), Qt::Key_Delete },
                { QStringLiteral("LEFT"), Qt::Key_Left },
                { QStringLiteral("RIGHT"), Qt::Key_Right },
                { QStringLiteral("HOME"), Qt::Key_Home },
                { QStringLiteral("END"), Qt::Key_End },
                { QStringLiteral("ENTER"), Qt::Key_Return },
                { QStringLiteral("KPENTER"), Qt::Key_Enter },
                { QStringLiteral("ESC"), Qt::Key_Escape },
                { QStringLiteral("SINS"), Qt::Key_Insert },
            };
            QVERIFY2(keys.contains(name), qPrintable(name));
            const Qt::KeyboardModifiers mods =
                name == QLatin1String("SINS") ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(box, keys.value(name), mods);
        }
    }
}

}  // namespace

class TestNumberEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keystrokes_data();
    void keystrokes();
    void characterCodes_data();
    void characterCodes();
    void autoGroupingOffLeavesTextAlone();
    void contextMenuPasteIsChecked_data();
    void contextMenuPasteIsChecked();
    void otherWaysIn_data();
    void otherWaysIn();
    void refusalIsWithdrawnOnceTheBoxIsRight_data();
    void refusalIsWithdrawnOnceTheBoxIsRight();
};

void TestNumberEntry::keystrokes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("esegui");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("clipboardAfter");  // null: not checked

    const QString it = QStringLiteral("it_IT");
    const QString en = QStringLiteral("en_US");
    const QString fr = QStringLiteral("fr_FR");
    const QString ch = QStringLiteral("de_CH");
    const QString none;
    const QString sixteen = QStringLiteral("1234567890123456");
    const QString full = QStringLiteral("1_234_567_890_123_456");

    auto row = [](const char* name, const QString& loc, const QString& clip, const QString& keys,
                  const QString& text, int esegui, const QString& message = QString(),
                  int caret = End, const QString& clipAfter = QString()) {
        QTest::newRow(name) << loc << clip << keys << text << esegui << message << caret
                            << clipAfter;
    };

    // Typing and regrouping
    row("it one to three digits", it, none, "123", "123", 0);
    row("it fourth digit groups", it, none, "1234", "1_234", 0);
    row("it zero into empty box", it, none, "0", "", 0);
    row("it zeros inside stay", it, none, "1002003000", "1_002_003_000", 0);
    row("it zero before 14 digits vanishes", it, none, "12345678901234{HOME}0",
        "12_345_678_901_234", 0);
    row("it zero before 15 digits stays", it, none, "123456789012345{HOME}0",
        "0_123_456_789_012_345", 1);
    row("it fifteen digits", it, none, "123456789012345", "123_456_789_012_345", 0);
    row("it sixteenth digit runs esegui", it, none, sixteen, full, 1);
    row("it sixteen with zeros", it, none, "9000000000000001", "9_000_000_000_000_001", 1);
    row("it full box refuses a digit", it, none, sixteen + "7", full, 1);
    row("it full box replaced digit reruns", it, none, sixteen + "{SEL20,1}9",
        "1_234_567_890_123_459", 2);
    row("it full box digit over separator refused", it, none, sixteen + "{SEL1,1}9", full, 1,
        TooMany);
    row("it full box backspace after separator", it, none, sixteen + "{HOME}{RIGHT}{RIGHT}{BS}",
        full, 2);
    row("it backspace after separator", it, none, "1234{LEFT}{LEFT}{LEFT}{BS}", "1_234", 0);
    row("it backspace on digit", it, none, "12345{BS}", "1_234", 0);
    row("it delete on digit", it, none, "12345{HOME}{DEL}", "2_345", 0);
    row("it delete first digit before separator", it, none, "1234{HOME}{DEL}", "234", 0);
    row("it typing in the middle", it, none, "1234{LEFT}{LEFT}5", "12_534", 0);
    row("it arrows move the caret", it, none, "1234{LEFT}{LEFT}", "1_234", 0, QString(), 3);

    // Enter and discarded keys
    row("it enter on empty box", it, none, "{ENTER}", "", 1);
    row("it enter after 360", it, none, "360{ENTER}", "360", 1);
    row("it keypad enter", it, none, "360{KPENTER}", "360", 1);
    row("it signs and separators discarded", it, none, "12 +-.,a/:", "12", 0);
    row("it escape discarded", it, none, "12{ESC}", "12", 0);
    row("it ctrl+z discarded", it, none, "123{^Z}", "123", 0);
    row("it ctrl+a discarded", it, none, "123{^A}4", "1_234", 0);
    row("it ctrl+digit inserts nothing", it, none, "12{^5}", "12", 0);

    // Clipboard shortcuts
    // Copying changes nothing, so the selection stays where it was.
    row("it ctrl+c copies", it, none, "1234{SEL0,5}{^C}", "1_234", 0, QString(), 0, "1_234");
    row("it ctrl+c copies a full box", it, none, sixteen + "{SEL0,21}{^C}", full, 1, QString(), 0,
        full);
    row("it x11 ctrl+c copies", it, none, "1234{SEL0,5}{x^C}", "1_234", 0, QString(), 0, "1_234");
    row("it ctrl+x cuts and regroups", it, none, "12345{SEL0,2}{^X}", "345", 0, QString(), End,
        "12");
    row("it x11 ctrl+x cuts", it, none, "12345{SEL3,3}{x^X}", "12", 0, QString(), End, "345");
    row("it paste grouped", it, "1_234_567", "{^V}", "1_234_567", 0);
    row("it x11 paste grouped", it, "1_234_567", "{x^V}", "1_234_567", 0);
    row("it shift+insert pastes", it, "1_234_567", "{SINS}", "1_234_567", 0);
    row("it paste plain digits", it, "1234567", "{^V}", "1_234_567", 0);
    row("it paste outer spaces", it, " 1234 \n", "{^V}", "1_234", 0);
    row("it paste in the middle", it, "99", "1234{HOME}{^V}", "991_234", 0);
    row("it paste over selection", it, "9", "1234{SEL2,3}{^V}", "19", 0);
    row("it paste sixteen grouped", it, full, "{^V}", full, 1);
    row("it paste long but fits regrouped", it, "1_2_3_4_5_6_7_8_9_0_1_2", "{^V}",
        "123_456_789_012", 0);
    row("it paste letters refused", it, "12ab", "5{^V}", "5", 0, Invalid);
    row("it paste sign refused", it, "-12", "5{^V}", "5", 0, Invalid);
    row("it paste decimal refused", it, "1,5", "5{^V}", "5", 0, Invalid);
    row("it paste english separator refused", it, "1,234", "5{^V}", "5", 0, Invalid);
    row("it paste 17 digits refused", it, "12345678901234567", "5{^V}", "5", 0, TooMany);
    row("it paste 17 grouped digits refused", it, "12_345_678_901_234_567", "5{^V}", "5", 0,
        TooMany);
    row("it paste into full box refused", it, "7", sixteen + "{^V}", full, 1, TooMany);
    row("it paste long letters refused", it, "abcdefghijklmnopqrstuvwxyz", "5{^V}", "5", 0,
        Invalid);

    // English
    row("en fourth digit groups", en, none, "1234", "1_234", 0);
    row("en sixteen digits", en, none, sixteen, full, 1);
    row("en backspace after separator", en, none, "1234{LEFT}{LEFT}{LEFT}{BS}", "1_234", 0);
    row("en signs and separators discarded", en, none, "12.,- ", "12", 0);
    row("en paste grouped", en, "9_007_199_254_740_993", "{^V}", "9_007_199_254_740_993", 1);
    row("en paste italian grouping refused", en, "1.234", "5{^V}", "5", 0, Invalid);
    row("en paste decimal refused", en, "1.5", "5{^V}", "5", 0, Invalid);

    // Separators other than "." and ","
    row("fr fourth digit groups", fr, none, "1234", "1_234", 0);
    row("fr sixteen digits", fr, none, sixteen, full, 1);
    row("fr backspace after separator", fr, none, "1234{LEFT}{LEFT}{LEFT}{BS}", "1_234", 0);
    row("fr paste grouped", fr, "1_234_567", "{^V}", "1_234_567", 0);
    row("fr paste plain space refused", fr, "1 234", "5{^V}", "5", 0, Invalid);
    row("fr paste decimal refused", fr, "1,5", "5{^V}", "5", 0, Invalid);
    row("ch fourth digit groups", ch, none, "1234", "1_234", 0);
    row("ch paste grouped", ch, "12_345", "{^V}", "12_345", 0);
    row("ch paste ascii apostrophe refused", ch, "12'345", "5{^V}", "5", 0, Invalid);
}

void TestNumberEntry::keystrokes()
{
    QFETCH(QString, locale);
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, esegui);
    QFETCH(QString, message);
    QFETCH(int, caret);
    QFETCH(QString, clipboardAfter);

    const QLocale loc(locale);
    Harness h(loc);
    QApplication::clipboard()->setText(withSeparator(clipboard, loc));

    play(&h.box, keys);

    QCOMPARE(h.box.Text(), withSeparator(text, loc));
    QCOMPARE(h.esegui, esegui);
    if (message.isEmpty())
        QCOMPARE(h.messages, QStringList());
    else
        QCOMPARE(h.messages, QStringList { message });
    QCOMPARE(h.box.SelStart(), caret == End ? static_cast<int>(h.box.Text().size()) : caret);
    if (!clipboardAfter.isNull())
        QCOMPARE(QApplication::clipboard()->text(), withSeparator(clipboardAfter, loc));
}

void TestNumberEntry::characterCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    const int ctrl = Qt::ControlModifier;
    // Real X11 events and synthetic ones carry different texts; the codes must agree.
    QTest::newRow("ctrl+v synthetic") << int(Qt::Key_V) << ctrl << "v" << 22;
    QTest::newRow("ctrl+v x11") << int(Qt::Key_V) << ctrl << QString(QChar(0x16)) << 22;
    QTest::newRow("ctrl+c x11") << int(Qt::Key_C) << ctrl << QString(QChar(0x03)) << 3;
    QTest::newRow("ctrl+x synthetic") << int(Qt::Key_X) << ctrl << "x" << 24;
    QTest::newRow("ctrl+shift+v") << int(Qt::Key_V) << int(ctrl | Qt::ShiftModifier) << "V" << 22;
    QTest::newRow("backspace synthetic") << int(Qt::Key_Backspace) << 0 << "" << 8;
    QTest::newRow("backspace x11") << int(Qt::Key_Backspace) << 0 << QString(QChar(0x08)) << 8;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "" << 13;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << 13;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << QString(QChar(0x1b)) << 27;
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << int('7');
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "7" << int('7');
    QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << int('A');
    QTest::newRow("altgr character")
        << int(Qt::Key_At) << int(ctrl | Qt::AltModifier) << "@" << int('@');
    QTest::newRow("ctrl+digit") << int(Qt::Key_5) << ctrl << "5" << 0;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << QString(QChar(0x7f)) << 0;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << "" << 0;
    QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "" << 0;
}

void TestNumberEntry::characterCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(rt::TextBox::CharacterCode(&event), code);
}

void TestNumberEntry::autoGroupingOffLeavesTextAlone()
{
    const QLocale loc(QStringLiteral("it_IT"));
    rt::TextBox box;
    box.SetMaxLength(21);
    int esegui = 0;
    kelvaro::NumberEntry entry(
        &box, [&] { ++esegui; }, [](const QString&) {});
    entry.setLocale(loc);

    QVERIFY(!entry.AutoGroupingEnabled());
    box.SetText(QStringLiteral("1234"));
    QCOMPARE(box.Text(), QStringLiteral("1234"));
    // Twenty-one characters set by the program: no regrouping and no ESEGUI either.
    box.SetText(QStringLiteral("123456789012345678901"));
    QCOMPARE(box.Text(), QStringLiteral("123456789012345678901"));
    QCOMPARE(esegui, 0);

    // Switched on, the next change regroups.
    box.SetText(QString());
    entry.SetAutoGrouping(true);
    QTest::keyClicks(&box, QStringLiteral("12345"));
    QCOMPARE(box.Text(), QStringLiteral("12.345"));
    QVERIFY(entry.AutoGroupingEnabled());
}

void TestNumberEntry::contextMenuPasteIsChecked_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("grouped") << "1.234.567"
                             << "1.234.567" << QString();
    // Cut to the box's 21 characters this would read as a valid sixteen-digit number.
    QTest::newRow("too long for the box") << "1.234.567.890.123.4567"
                                          << "5" << TooMany;
    QTest::newRow("letters") << "12x"
                             << "5" << Invalid;
}

void TestNumberEntry::contextMenuPasteIsChecked()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(QString, message);

    Harness h(QLocale(QStringLiteral("it_IT")));
    QTest::keyClick(&h.box, '5');
    h.box.setSelection(0, 1);
    QApplication::clipboard()->setText(clipboard);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            h.box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&h.box, &event);
    QMenu* menu = h.box.findChild<QMenu*>();
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();

    QCOMPARE(h.box.Text(), text);
    QCOMPARE(h.messages, message.isEmpty() ? QStringList() : QStringList { message });
}

// Text that comes in whole by another way than the keyboard or the clipboard:
// an input method's commit, or an accessibility tool setting the box's text.
// The box starts holding "5".
void TestNumberEntry::otherWaysIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("esegui");
    QTest::addColumn<QString>("message");

    for (const char* path : { "input method", "accessibility" }) {
        const QString p = QString::fromLatin1(path);
        // Cut to the box's 21 characters it would read 1.234.567.890.123.456.
        QTest::addRow("%s: 19 digits refused whole", path) << p << "1.234.567.890.123.456.789"
                                                           << "5" << 0 << TooMany;
        QTest::addRow("%s: grouped number", path) << p << "1.234.567"
                                                  << "1.234.567" << 0 << QString();
        QTest::addRow("%s: plain digits regrouped", path) << p << "1234567"
                                                          << "1.234.567" << 0 << QString();
        QTest::addRow("%s: sixteen digits run esegui", path)
            << p << "9007199254740993"
            << "9.007.199.254.740.993" << 1 << QString();
        QTest::addRow("%s: long but fits regrouped", path) << p << "1.2.3.4.5.6.7.8.9.0.1.2"
                                                           << "123.456.789.012" << 0 << QString();
        QTest::addRow("%s: letters refused", path) << p << "12a"
                                                   << "5" << 0 << Invalid;
        QTest::addRow("%s: english grouping refused", path) << p << "1,234"
                                                            << "5" << 0 << Invalid;
    }
}

void TestNumberEntry::otherWaysIn()
{
    QFETCH(QString, path);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, esegui);
    QFETCH(QString, message);

    Harness h(QLocale(QStringLiteral("it_IT")));
    QTest::keyClick(&h.box, '5');
    if (path == QLatin1String("input method")) {
        // The whole box selected, as a handwriting or voice input would replace it.
        h.box.selectAll();
        QInputMethodEvent event;
        event.setCommitString(input);
        QApplication::sendEvent(&h.box, &event);
    } else {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&h.box);
        QVERIFY(iface);
        iface->setText(QAccessible::Value, input);
    }

    QCOMPARE(h.box.Text(), text);
    QCOMPARE(h.esegui, esegui);
    QCOMPARE(h.messages, message.isEmpty() ? QStringList() : QStringList { message });
}

// After a refusal the message stands until the box takes an acceptable text;
// then an empty message withdraws it. "12a" is on the clipboard.
void TestNumberEntry::refusalIsWithdrawnOnceTheBoxIsRight_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("messages");

    const QString sixteen = QStringLiteral("1234567890123456");
    QTest::newRow("no refusal: nothing to withdraw") << "123{BS}4" << QStringList {};
    QTest::newRow("a digit typed after the refusal")
        << "5{^V}6" << QStringList { Invalid, QString() };
    QTest::newRow("the box emptied") << "5{^V}{BS}" << QStringList { Invalid, QString() };
    QTest::newRow("a discarded key changes nothing") << "5{^V}a{ESC}" << QStringList { Invalid };
    QTest::newRow("a digit dropped by a full box") << sixteen + "{^V}7" << QStringList { Invalid };
    QTest::newRow("a second refusal") << "5{^V}{^V}" << QStringList { Invalid, Invalid };
    QTest::newRow("withdrawn once only") << "5{^V}67" << QStringList { Invalid, QString() };
}

void TestNumberEntry::refusalIsWithdrawnOnceTheBoxIsRight()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, messages);
    Harness h(QLocale(QStringLiteral("it_IT")));
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    play(&h.box, keys);
    QCOMPARE(h.messages, messages);
}

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"
