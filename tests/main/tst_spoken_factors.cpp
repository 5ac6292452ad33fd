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

    // What is said after a factorisation: the number in plain digits, then its factors.
    void result_data()
    {
        QTest::addColumn<quint64>("number");
        QTest::addColumn<Factorisation>("factors");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("360") << Q_UINT64_C(360) << Factorisation { { 2, 3 }, { 3, 2 }, { 5, 1 } }
                             << "360: 2 alla terza, 3 al quadrato, 5";
        QTest::newRow("prime") << Q_UINT64_C(97) << Factorisation { { 97, 1 } } << "97: 97";
        QTest::newRow("1") << Q_UINT64_C(1) << Factorisation {} << "1: nessun fattore primo";
        QTest::newRow("sixteen digits, not grouped")
            << Q_UINT64_C(1234567890123456)
            << Factorisation { { 2, 6 }, { 3, 1 }, { 7, 2 }, { 301319, 1 }, { 435503, 1 } }
            << "1234567890123456: 2 elevato alla 6, 3, 7 al quadrato, 301319, 435503";
        QTest::newRow("2^64 - 1") << Q_UINT64_C(18446744073709551615)
                                  << Factorisation { { 3, 1 },      { 5, 1 },   { 17, 1 },
                                                     { 257, 1 },    { 641, 1 }, { 65537, 1 },
                                                     { 6700417, 1 } }
                                  << "18446744073709551615: 3, 5, 17, 257, 641, 65537, 6700417";
    }

    void result()
    {
        QFETCH(quint64, number);
        QFETCH(Factorisation, factors);
        QFETCH(QString, spoken);
        QCOMPARE(kelvaro::SpokenResult(Natural(number), factors), spoken);
    }
};

QTEST_GUILESS_MAIN(TestSpokenFactors)
#include "tst_spoken_factors.moc"
