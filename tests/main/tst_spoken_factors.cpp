// The factor list in words, as the list's accessible description says it.

#include "main/spoken_factors.h"

#include <QtTest>

class TestSpokenFactors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("prime alone") << "5"
                                     << "5";
        QTest::newRow("long prime") << "9007199254740881"
                                    << "9007199254740881";
        QTest::newRow("exponent 1") << "7^1"
                                    << "7";
        QTest::newRow("square") << "3^2"
                                << "3 al quadrato";
        QTest::newRow("cube") << "2^3"
                              << "2 alla terza";
        QTest::newRow("fourth power") << "2^4"
                                      << "2 elevato alla 4";
        QTest::newRow("power 15") << "5^15"
                                  << "5 elevato alla 15";
        QTest::newRow("power 16") << "2^16"
                                  << "2 elevato alla 16";
        QTest::newRow("power 53") << "2^53"
                                  << "2 elevato alla 53";
        QTest::newRow("two-digit prime squared") << "11^2"
                                                 << "11 al quadrato";
        QTest::newRow("not an entry") << "2^"
                                      << "2^";
        QTest::newRow("empty") << ""
                               << "";
    }

    void entry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, spoken);
        QCOMPARE(kelvaro::SpokenFactor(entry), spoken);
    }

    void list_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("360") << QStringList { "2^3", "3^2", "5" }
                             << "2 alla terza, 3 al quadrato, 5";
        QTest::newRow("65536") << QStringList { "2^16" } << "2 elevato alla 16";
        QTest::newRow("1001") << QStringList { "7", "11", "13" } << "7, 11, 13";
        QTest::newRow("10^15") << QStringList { "2^15", "5^15" }
                               << "2 elevato alla 15, 5 elevato alla 15";
        QTest::newRow("1") << QStringList {} << "nessun fattore primo";
    }

    void list()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, spoken);
        QCOMPARE(kelvaro::SpokenFactors(entries), spoken);
    }
};

QTEST_GUILESS_MAIN(TestSpokenFactors)
#include "tst_spoken_factors.moc"
