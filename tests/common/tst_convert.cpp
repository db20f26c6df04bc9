/*
 * Checks isValidInt and strToInt against one table of texts: valid texts must convert to the exact
 * value, and for invalid ones strToInt must throw an AppError that quotes the text.
 */
#include "common/convert.h"
#include "common/errors.h"

#include <QTest>

class TestConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "134" << true << 134;
        QTest::newRow("leading zeros") << "05" << true << 5;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("minus") << "-12" << true << -12;
        QTest::newRow("int max") << "2147483647" << true << 2147483647;
        // 2147483648 does not fit an int, so the minimum is written as a long long and narrowed.
        QTest::newRow("int min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("blank inside") << "1 3" << false << 0;
        QTest::newRow("leading blank") << " 5" << false << 0;
        QTest::newRow("trailing blank") << "5 " << false << 0;
        QTest::newRow("letter") << "3a" << false << 0;
        QTest::newRow("dash inside") << "1-2" << false << 0;
    }

    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        // isValidInt is checked on every row, so it must agree with strToInt for valid and invalid
        // texts alike.
        QCOMPARE(isValidInt(text), valid);
        if (valid) {
            // The :: prefix reaches the free function, which the slot of the same name would
            // otherwise hide.
            QCOMPARE(::strToInt(text), value);
            return;
        }
        try {
            ::strToInt(text);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
