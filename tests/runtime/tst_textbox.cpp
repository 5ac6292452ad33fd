// Change is raised once per setting of the text, also when a Change handler
// writes the text back while the outer setting is still on the stack.

#include "runtime/textbox.h"

#include <QtTest>

class TestTextBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changeOncePerSetting_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("handlerWrites");
        QTest::addColumn<int>("changes");
        QTest::newRow("new text, no write-back") << "" << "12" << "" << 1;
        QTest::newRow("same text, no write-back") << "12" << "12" << "" << 1;
        QTest::newRow("write-back of the same text") << "" << "1234" << "1234" << 2;
        QTest::newRow("write-back of another text") << "" << "1234" << "1.234" << 2;
    }

    void changeOncePerSetting()
    {
        QFETCH(QString, before);
        QFETCH(QString, set);
        QFETCH(QString, handlerWrites);
        QFETCH(int, changes);
        rt::TextBox box;
        box.SetText(before);
        int raised = 0;
        bool writing = false;
        connect(&box, &rt::TextBox::Change, this, [&] {
            ++raised;
            if (!handlerWrites.isEmpty() && !writing) {
                writing = true;   // the guard a change handler keeps against its own write
                box.SetText(handlerWrites);
                writing = false;
            }
        });
        box.SetText(set);
        QCOMPARE(raised, changes);
        QCOMPARE(box.Text(), handlerWrites.isEmpty() ? set : handlerWrites);
    }
};

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
