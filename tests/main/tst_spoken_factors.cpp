// A factorisation in words, as the list's accessible description says it.

#include "main/spoken_factors.h"

#include <QtTest>

using kelvaro::Factorisation;
using kelvaro::Natural;

Q_DECLARE_METATYPE(Factorisation)

class TestSpokenFactors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void factors_data()
    {
        QTest::addColumn<Factorisation>("factors");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("360") << Factorisation { { 2, 3 }, { 3, 2 }, { 5, 1 } }
                             << "2 alla terza, 3 al quadrato, 5";
        QTest::newRow("long prime")
            << Factorisation { { 9007199254740881, 1 } } << "9007199254740881";
        QTest::newRow("65536") << Factorisation { { 2, 16 } } << "2 elevato alla 16";
        QTest::newRow("1001") << Factorisation { { 7, 1 }, { 11, 1 }, { 13, 1 } } << "7, 11, 13";
        QTest::newRow("10^15") << Factorisation { { 2, 15 }, { 5, 15 } }
                               << "2 elevato alla 15, 5 elevato alla 15";
        QTest::newRow("2^53") << Factorisation { { 2, 53 } } << "2 elevato alla 53";
        QTest::newRow("11^2") << Factorisation { { 11, 2 } } << "11 al quadrato";
        QTest::newRow("1") << Factorisation {} << "nessun fattore primo";
    }

    void factors()
    {
        QFETCH(Factorisation, factors);
        QFETCH(QString, spoken);
        QCOMPARE(kelvaro::SpokenFactors(factors), spoken);
    }
};

QTEST_GUILESS_MAIN(TestSpokenFactors)
#include "tst_spoken_factors.moc"
