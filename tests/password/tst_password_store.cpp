#include "common/short_text.h"
#include "password/password_store.h"
#include "support/app_fixture.h"

#include <QTest>

class TestPasswordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shiftIsModulo256_data()
    {
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QByteArray>("shifted");
        QTest::newRow("empty") << QByteArray() << 7 << QByteArray();
        QTest::newRow("ascii") << QByteArray("abc") << 1 << QByteArray("bcd");
        QTest::newRow("wraps past 255") << QByteArray("\xFA\xFF") << 10 << QByteArray("\x04\x09");
        QTest::newRow("shift 255") << QByteArray("\x01") << 255 << QByteArray("\x00", 1);
    }

    void shiftIsModulo256()
    {
        QFETCH(QByteArray, clear);
        QFETCH(int, amount);
        QFETCH(QByteArray, shifted);
        QCOMPARE(ShiftText(clear, amount), shifted);
        QCOMPARE(UnshiftText(shifted, amount), clear);
    }

    void storedRecordIsTwentyTwoBytes()
    {
        AppFixture fx;
        storePassword(QStringLiteral("Яблоко"));
        const QByteArray r = fx.readFile(QStringLiteral("par.dat"));
        QCOMPARE(r.size(), 22);
        QCOMPARE(int(r[0]), 6);
        QCOMPARE(r.mid(1, 6), ShiftText(toCp1251(QStringLiteral("Яблоко")), PasswordShift));
        QCOMPARE(int(r[21]), 0);
        QCOMPARE(readStoredPassword(), toCp1251(QStringLiteral("Яблоко")));
    }

    void aLongPasswordKeepsItsFirstTwentyCharacters()
    {
        AppFixture fx;
        storePassword(QStringLiteral("abcdefghijklmnopqrstuvwxy"));
        QCOMPARE(readStoredPassword(), QByteArray("abcdefghijklmnopqrst"));
    }

    void anEmptyPasswordIsALengthByteOfZero()
    {
        AppFixture fx;
        storePassword(QString());
        QCOMPARE(fx.readFile(QStringLiteral("par.dat")), QByteArray(22, '\0'));
        QVERIFY(passwordMatches(QString(), readStoredPassword()));
        QVERIFY(!passwordMatches(QStringLiteral(" "), readStoredPassword()));
    }

    void aDamagedLengthByteReadsAtMostTwentyCharacters()
    {
        AppFixture fx;
        QByteArray r(22, 'x');
        r[0] = char(200);
        fx.writeFile(QStringLiteral("par.dat"), r);
        QCOMPARE(readStoredPassword().size(), 20);
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_password_store.moc"
