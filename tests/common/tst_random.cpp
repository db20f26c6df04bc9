/*
 * Tests RandomSource and shuffledSlots. next(n) must stay within 0..n-1, give 0 for n of 0 or 1,
 * and reach all 7 values in 1000 draws from seed 1. shuffledSlots must always give an order of 1
 * to 4, and over 2000 draws seeded from the counter it must produce all 24 orders.
 */
#include "common/random.h"

#include <QSet>
#include <QTest>

class TestRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staysInRange()
    {
        RandomSource random;
        random.seed(1);
        QCOMPARE(random.next(0), 0);
        QCOMPARE(random.next(1), 0);
        QSet<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int r = random.next(7);
            QVERIFY(r >= 0 && r < 7);
            seen.insert(r);
        }
        QCOMPARE(seen.size(), 7);
    }

    void slotsAreEveryOneOfTheTwentyFourOrders()
    {
        RandomSource random;
        random.seedFromCounter();
        QSet<QString> orders;
        for (int i = 0; i < 2000; ++i) {
            const auto perm = shuffledSlots(random);
            QString order;
            for (const int p : perm)
                order += QString::number(p);
            auto sorted = order;
            // Sorting the digits back to 1234 proves that each slot appears exactly once.
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sorted, QStringLiteral("1234"));
            orders.insert(order);
        }
        QCOMPARE(orders.size(), 24);
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
