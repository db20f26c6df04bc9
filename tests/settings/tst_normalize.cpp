/*
 * Tests how the typed grading settings are normalised: the question count, one interval of correct
 * answers, the whole set of four intervals and the memo lines of stored settings. Typed text keeps
 * only digits (and a dash in a range), keeps leading zeros and is cut to ten characters. A number
 * that will not convert throws AppError, while a value out of its allowed range is quietly turned
 * into "0" or an empty interval. The intervals are checked from mark 5 down, each passing its low
 * bound to the next as the limit that the next interval's top must stay under.
 */
#include "common/errors.h"
#include "settings/normalize.h"

#include <QTest>

namespace
{

// The text AppError carries for a failed conversion; the argument is the part that would not
// convert, often empty.
const QString NotAnInteger = QStringLiteral("'%1' is not a valid integer value");

} // namespace

class TestNormalize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        // Empty input becomes "0" with no error, unlike a lone blank below, which throws.
        QTest::newRow("empty") << "" << 40 << "0"
                               << "";
        QTest::newRow("plain") << "20" << 40 << "20"
                               << "";
        QTest::newRow("equal to the bank") << "12" << 12 << "12"
                                           << "";
        // A count above the bank, or above 30, becomes "0" rather than an error.
        QTest::newRow("above the bank") << "13" << 12 << "0"
                                        << "";
        QTest::newRow("30 is the most") << "30" << 40 << "30"
                                        << "";
        QTest::newRow("31") << "31" << 40 << "0"
                            << "";
        QTest::newRow("zero typed") << "0" << 40 << "0"
                                    << "";
        // The stripped digits are returned as typed, so "05" stays "05" and is not rewritten as
        // "5".
        QTest::newRow("leading zero kept") << "05" << 40 << "05"
                                           << "";
        QTest::newRow("letter dropped") << "2a5" << 40 << "25"
                                        << "";
        QTest::newRow("blank dropped") << "2 0" << 40 << "20"
                                       << "";
        QTest::newRow("word after") << "20 вопросов" << 40 << "20"
                                    << "";
        QTest::newRow("sign dropped") << "-5" << 40 << "5"
                                      << "";
        // Stripping leaves nothing here, and that empty text fails to convert; the error names the
        // empty string.
        QTest::newRow("blank only") << " " << 40 << "" << NotAnInteger.arg("");
        QTest::newRow("no digit") << "abc" << 40 << "" << NotAnInteger.arg("");
        // Eleven digits do not fit in 32 bits and throw, naming the digits; ten digits that do
        // fit, as in the next row, only fail the limit of 30.
        QTest::newRow("beyond 32 bits")
            << "99999999999" << 40 << "" << NotAnInteger.arg("99999999999");
        QTest::newRow("32-bit but above 30") << "2147483647" << 2147483647 << "0"
                                             << "";
    }

    void normalizeCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, bank);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        try {
            // A normal return must mean no error was expected; a throw instead is checked against
            // the expected message.
            QCOMPARE(NormalizeCount(typed, bank), expected);
            QVERIFY(error.isEmpty());
        } catch (const AppError& e) {
            QCOMPARE(e.text(), error);
        }
    }

    void normalizeRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limitIn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("limitOut");
        QTest::addColumn<QString>("error");
        // On success the limit becomes the interval's low bound, here 18, for the interval below.
        QTest::newRow("in order") << "18-20" << 21 << "18-20" << 18 << "";
        QTest::newRow("reversed") << "20-18" << 21 << "18-20" << 18 << "";
        QTest::newRow("blanks by the dash") << "18 - 20" << 21 << "18-20" << 18 << "";
        QTest::newRow("leading zeros kept") << "05-08" << 21 << "05-08" << 5 << "";
        QTest::newRow("reversed zeros kept") << "08-05" << 21 << "05-08" << 5 << "";
        QTest::newRow("one number twice") << "7-7" << 21 << "7-7" << 7 << "";
        QTest::newRow("blanks inside numbers") << "1 2-1 5" << 21 << "12-15" << 12 << "";
        QTest::newRow("letters dropped") << "x1y-z3" << 21 << "1-3" << 1 << "";
        // The top must stay under the limit: 21 against 21 is refused and stored empty, yet the
        // limit still moves to the low bound 18.
        QTest::newRow("high reaches the limit") << "18-21" << 21 << "" << 18 << "";
        QTest::newRow("high just below") << "0-20" << 21 << "0-20" << 0 << "";
        QTest::newRow("overlaps the one above") << "17-18" << 18 << "" << 17 << "";
        QTest::newRow("10-8 under 15-10") << "10-8" << 10 << "" << 8 << "";
        QTest::newRow("empty keeps the limit") << "" << 21 << "" << 21 << "";
        // Only ten characters are kept: the eleventh digit never counts.
        QTest::newRow("ten kept") << "1234-123456" << 99999 << "1234-12345" << 1234 << "";
        QTest::newRow("ten kept, blanks free")
            << "1 2 3 4 - 1 2 3 4 5 6" << 99999 << "1234-12345" << 1234 << "";
        QTest::newRow("no dash") << "5" << 21 << "" << 21 << NotAnInteger.arg("");
        QTest::newRow("nothing after") << "5-" << 21 << "" << 21 << NotAnInteger.arg("");
        QTest::newRow("nothing before") << "-5" << 21 << "" << 21 << NotAnInteger.arg("");
        // Everything after the first dash is what failed to convert, here "2-3".
        QTest::newRow("two dashes") << "1-2-3" << 21 << "" << 21 << NotAnInteger.arg("2-3");
        QTest::newRow("double dash") << "1--3" << 21 << "" << 21 << NotAnInteger.arg("-3");
        QTest::newRow("nothing kept") << "abc" << 21 << "" << 21 << NotAnInteger.arg("");
        // The cut keeps every part within 32 bits: 0-99999999 here.
        QTest::newRow("long high cut") << "0-99999999999" << 21 << "" << 0 << "";
        // The ten kept characters hold no dash, so the range fails to convert.
        QTest::newRow("dash cut off") << "9999999999-1" << 21 << "" << 21 << NotAnInteger.arg("");
    }

    void normalizeRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, limitIn);
        QFETCH(QString, expected);
        QFETCH(int, limitOut);
        QFETCH(QString, error);
        // NormalizeRange updates this limit by reference.
        qint32 limit = limitIn;
        try {
            QCOMPARE(NormalizeRange(typed, limit), expected);
            QVERIFY2(error.isEmpty(), "expected a conversion error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), error);
        }
        // Checked on both paths: a conversion error leaves the limit untouched.
        QCOMPARE(limit, limitOut);
    }

    // The four intervals share one limit, carried from the top mark down.
    void intervalsAreCheckedFromTheTopDown_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("saveable");
        // The top interval may reach the count itself, as 18-20 does for 20, but not pass it.
        QTest::newRow("20 questions") << "20" << QStringList{"18-20", "13-17", "8-12", "0-7"}
                                      << QStringList{"20", "18-20", "13-17", "8-12", "0-7"} << true;
        QTest::newRow("adjacent single")
            << "20" << QStringList{"18-20", "17-17", "10-16", "0-9"}
            << QStringList{"20", "18-20", "17-17", "10-16", "0-9"} << true;
        QTest::newRow("gaps and low 2 above 0")
            << "20" << QStringList{"19-20", "14-16", "9-11", "3-5"}
            << QStringList{"20", "19-20", "14-16", "9-11", "3-5"} << true;
        QTest::newRow("5 above the count")
            << "20" << QStringList{"18-21", "13-17", "8-12", "0-7"}
            << QStringList{"20", "", "13-17", "8-12", "0-7"} << false;
        QTest::newRow("4 overlaps 5") << "20" << QStringList{"18-20", "17-18", "8-12", "0-7"}
                                      << QStringList{"20", "18-20", "", "8-12", "0-7"} << false;
        // The refused interval still hands its low bound down.
        QTest::newRow("15-10 then 10-8") << "20" << QStringList{"15-10", "10-8", "5-7", "0-4"}
                                         << QStringList{"20", "10-15", "", "5-7", "0-4"} << false;
        QTest::newRow("count 3 is the least")
            << "3" << QStringList{"3-3", "2-2", "1-1", "0-0"}
            << QStringList{"3", "3-3", "2-2", "1-1", "0-0"} << true;
        // With count 2 the last interval would need a top under 0, so the second 0-0 is refused.
        QTest::newRow("count 2 never fits") << "2" << QStringList{"2-2", "1-1", "0-0", "0-0"}
                                            << QStringList{"2", "2-2", "1-1", "0-0", ""} << false;
        // 31 becomes "0", so 18-20 cannot fit, yet its low bound 18 still lets 13-17 pass.
        QTest::newRow("count refused") << "31" << QStringList{"18-20", "13-17", "8-12", "0-7"}
                                       << QStringList{"0", "", "13-17", "8-12", "0-7"} << false;
        QTest::newRow("all empty")
            << "" << QStringList{"", "", "", ""} << QStringList{"0", "", "", "", ""} << false;
        QTest::newRow("one range empty") << "20" << QStringList{"18-20", "", "8-12", "0-7"}
                                         << QStringList{"20", "18-20", "", "8-12", "0-7"} << false;
        // Cut to ten characters, the count becomes 0000000000, which is not "0".
        QTest::newRow("count of many zeros")
            << "000000000005" << QStringList{"0-0", "", "", ""}
            << QStringList{"0000000000", "0-0", "", "", ""} << false;
    }

    void intervalsAreCheckedFromTheTopDown()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, ranges);
        QFETCH(QStringList, stored);
        QFETCH(bool, saveable);
        nastroika settings;
        // normalizeSettings takes the four typed intervals as an array, top mark first.
        const QString typed[4] = {ranges[0], ranges[1], ranges[2], ranges[3]};
        // The return says whether all five values are valid to save; the stored fields are checked
        // separately, since refused values are still written as "0" or empty.
        QCOMPARE(normalizeSettings(settings, count, typed, 25), saveable);
        QCOMPARE((QStringList{settings.questionCount, settings.range5, settings.range4,
                              settings.range3, settings.range2}),
                 stored);
    }

    void aFailedConversionKeepsWhatWasNormalised()
    {
        // Fields run count, mark 5, 4, 3, 2, as in the comparison above.
        nastroika settings{"9", "9-9", "8-8", "7-7", "6-6"};
        const QString typed[4] = {"20-18", "5-", "5-7", "0-4"};
        try {
            // "5-" throws on the second interval, after the count and the top interval were
            // already written.
            normalizeSettings(settings, "20", typed, 25);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), NotAnInteger.arg(""));
        }
        // The fields normalised before the throw keep their new values and the rest keep their old
        // ones: the settings are updated in place, one field at a time.
        QCOMPARE(settings, (nastroika{"20", "18-20", "8-8", "7-7", "6-6"}));
    }

    void theMemoListsTheStoredSettings()
    {
        // The memo starts with an empty line, then one line for each stored value in the order
        // count, 5, 4, 3, 2.
        const QStringList lines = previousSettingsLines({"20", "18-20", "13-17", "8-12", "0-7"});
        QCOMPARE(lines, (QStringList{
                            "",
                            "Количество вопросов в тесте - 20",
                            "Количество вопросов на отлично - 18-20",
                            "Количество вопросов на хорошо - 13-17",
                            "Количество вопросов на удовлетворительно - 8-12",
                            "Количество вопросов на неудовлетворительно - 0-7",
                        }));
    }
};

QTEST_GUILESS_MAIN(TestNormalize)
#include "tst_normalize.moc"
