/*
 * Checks the results logic with no window open. It covers the rounding of percentages and average
 * marks, the journal lines and summary, the per-question statistics, CSV writing and reading, and
 * the data behind the two charts. Helper functions build statistics and journal files from records
 * encoded with the types' own encode(). Each test writes these files under the fixed relative
 * names that the functions read. The class makes a temporary folder current for the whole run and
 * empties both data files before each test, so every test starts from two empty files in a folder
 * of its own.
 */
#include "results/chart_data.h"
#include "results/csv.h"
#include "results/journal.h"
#include "results/percent.h"
#include "results/result_records.h"
#include "results/statistics.h"
#include "support/error_of.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cfloat>
#include <cmath>

namespace
{

// One statistics record to write: question text, outcome ("y" and "n" are what the tests treat as
// right and wrong), a default date, and active = 1, the only active value the tests show being
// counted.
struct Entry {
    QString text;
    QString outcome;
    QString date = QStringLiteral("01.03.2010");
    quint8 active = 1;
};

// Concatenates the encoded records in the given order, so a test controls both the order of first
// appearance and which record is first and last in the file.
QByteArray statisticsFile(const QList<Entry>& entries)
{
    QByteArray bytes;
    for (const Entry& e : entries) {
        statistika s;
        s.active = e.active;
        s.questionText = e.text;
        s.outcome = e.outcome;
        s.date = e.date;
        bytes.append(s.encode());
    }
    return bytes;
}

// One journal record per mark, pupils numbered from 1 by position; a record past the end of dates
// gets the default date, so passing one date dates every entry the same.
QByteArray journalFile(const QStringList& marks, const QStringList& dates = {})
{
    QByteArray bytes;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        ocenka e;
        e.date = i < dates.size() ? dates[i] : QStringLiteral("01.03.2010");
        e.pupilName = QStringLiteral("Ученик %1").arg(i + 1);
        e.mark = marks[i];
        bytes.append(e.encode());
    }
    return bytes;
}

// Truncates before writing, so a shorter content fully replaces the previous one; an empty byte
// array leaves an empty file, which is how init empties the data files.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives an empty array when the file cannot be opened, so an absent file and an empty one read the
// same here.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Question texts in result order, so a whole order can be checked with one QCOMPARE.
QStringList texts(const std::vector<QuestionResult>& results)
{
    QStringList out;
    for (const auto& r : results)
        out.append(r.questionText);
    return out;
}

// Shares in result order, the companion of texts().
QList<qint32> percents(const std::vector<QuestionResult>& results)
{
    QList<qint32> out;
    for (const auto& r : results)
        out.append(r.percent);
    return out;
}

} // namespace

// Runs every test against files in a temporary folder made current for the run; the data functions
// take relative names, so they see only these files.
class TestResultsLogic : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Working directory to go back to in cleanupTestCase.
    QString previousDir;
    // Relative names, resolved against the temporary folder once it is current.
    const QString stats = QStringLiteral("statistika2.dat");
    const QString journal = QStringLiteral("ocenka2.dat");

private Q_SLOTS:
    // Done once for the whole run; every relative name below, the CSV outputs included, lands in
    // the temporary folder.
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    // Runs before each test: both data files exist and are empty, so a test that removes or fills
    // one does not affect the next.
    void init()
    {
        writeFile(stats, {});
        writeFile(journal, {});
    }

    // ---- The percentage and the average --------------------------------------------------

    void percentRule_data()
    {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<qint32>("expected");
        // 12.5 and 37.5 show that halves go to the even neighbour, 12 and 38, not always up.
        QTest::newRow("1 of 8: 12.5 to even") << qint64(1) << qint64(8) << 12;
        QTest::newRow("3 of 8: 37.5 to even") << qint64(3) << qint64(8) << 38;
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << 67;
        // 59/200 is 29.5 only in exact arithmetic; the expected 29 shows that the share is
        // computed in finite precision, where it falls just below the half.
        QTest::newRow("59 of 200: just below 29.5") << qint64(59) << qint64(200) << 29;
        QTest::newRow("none") << qint64(0) << qint64(7) << 0;
        QTest::newRow("all") << qint64(7) << qint64(7) << 100;
        // With the largest qint32 as the whole, 1 of it rounds to 0 and all but one round to 100.
        QTest::newRow("one of many") << qint64(1) << qint64(2147483647) << 0;
        QTest::newRow("all but one of many") << qint64(2147483646) << qint64(2147483647) << 100;
        QTest::newRow("3 of 5 good marks") << qint64(3) << qint64(5) << 60;
    }
    void percentRule()
    {
        QFETCH(qint64, part);
        QFETCH(qint64, whole);
        QFETCH(qint32, expected);
        // The leading :: names the free function, not this slot of the same name.
        QCOMPARE(::percentRule(part, whole), expected);
    }

    // Where long double has a 64-bit significand (x86), the integer steps must agree with it
    // on every share of small and large wholes.
    void percentRuleAgreesWithExtendedPrecision()
    {
        // The comparison only means something where long double is the extended format with a
        // 64-bit significand; elsewhere the test is skipped.
        if (LDBL_MANT_DIG != 64)
            QSKIP("long double has no 64-bit significand here");
        // Reference computation: divide first, multiply the quotient by 100, then round to nearest
        // with ties to even (nearbyintl in the default rounding mode). The volatile stores make
        // each step round separately to long double.
        const auto extended = [](qint64 part, qint64 whole) {
            volatile long double quotient = (long double)part / (long double)whole;
            volatile long double product = quotient * 100.0L;
            return qint32(std::nearbyintl(product));
        };
        // Every part from 0 to whole for each whole up to 600, covering all small fractions, exact
        // halves such as 1 of 8 included.
        for (qint64 whole = 1; whole <= 600; ++whole)
            for (qint64 part = 0; part <= whole; ++part)
                if (::percentRule(part, whole) != extended(part, whole))
                    QFAIL(qPrintable(QStringLiteral("%1 of %2").arg(part).arg(whole)));
        // Large wholes up to the qint32 maximum are sampled with a step of whole/4999 (at least
        // 1), about 5000 parts each: step 200 for a million, while a thousand is covered part by
        // part.
        for (const qint64 whole : {1000LL, 1000000LL, 999999937LL, 2147483647LL})
            for (qint64 part = 0; part <= whole; part += std::max<qint64>(1, whole / 4999))
                if (::percentRule(part, whole) != extended(part, whole))
                    QFAIL(qPrintable(QStringLiteral("%1 of %2").arg(part).arg(whole)));
    }

    void averageIsCutNotRounded_data()
    {
        QTest::addColumn<qint64>("sum");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("expected");
        // 18/5 = 3.6 is shown as 3,6, with no trailing zero; 14/3 = 4.666… becomes 4,66, cut after
        // two digits instead of rounded to 4,67.
        QTest::newRow("5 4 4 3 2") << qint64(18) << qint64(5) << ","
                                   << "3,6";
        QTest::newRow("5 5 4") << qint64(14) << qint64(3) << ","
                               << "4,66";
        QTest::newRow("13/3") << qint64(13) << qint64(3) << ","
                              << "4,33";
        QTest::newRow("3.5") << qint64(7) << qint64(2) << ","
                             << "3,5";
        // An exact whole shows no separator at all.
        QTest::newRow("whole") << qint64(10) << qint64(2) << ","
                               << "5";
        // The separator is whatever string is passed, here a point.
        QTest::newRow("point separator") << qint64(13) << qint64(3) << "."
                                         << "4.33";
        // 4.999999 stays 4,99: cutting never carries into the whole part.
        QTest::newRow("just below 5") << qint64(4999999) << qint64(1000000) << ","
                                      << "4,99";
    }
    void averageIsCutNotRounded()
    {
        QFETCH(qint64, sum);
        QFETCH(qint64, count);
        QFETCH(QString, point);
        QFETCH(QString, expected);
        QCOMPARE(averageMarkText(sum, count, point), expected);
    }

    // ---- Journal lines and summary -------------------------------------------------------

    void journalLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Every line starts with the date and five dashes; the name is then padded with dashes to
        // 30 characters, and the mark follows directly.
        const QString start = QStringLiteral("01.03.2010 ----- ");
        // 11 characters plus 19 dashes make 30.
        QTest::newRow("11 characters: 19 dashes")
            << "Петров Иван" << start + "Петров Иван" + QString(19, u'-') + "4";
        QTest::newRow("empty: ?? ?? and 25 dashes")
            << "" << start + "?? ??" + QString(25, u'-') + "4";
        const QString thirty(30, u'Я');
        // A name of exactly 30 characters gets no dash.
        QTest::newRow("30 characters: no dashes") << thirty << start + thirty + "4";
        const QString fifty = QString(25, u'А') + QString(25, u'Б');
        // A name of 50 characters is kept whole rather than cut to 30.
        QTest::newRow("50 characters: whole") << fifty << start + fifty + "4";
    }
    void journalLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ocenka entry;
        entry.date = QStringLiteral("01.03.2010");
        entry.pupilName = name;
        entry.mark = QStringLiteral("4");
        // Two identical records must give two identical lines, one per record.
        writeFile(journal, entry.encode() + entry.encode());
        QCOMPARE(::journalLines(journal), (QStringList{expected, expected}));
        // journalText joins the same lines with a newline between them and none after the last.
        QCOMPARE(journalText(journal), expected + u'\n' + expected);
    }

    void journalSummary_data()
    {
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QList<qint64>>("fivesFoursThreesTwos");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("quality");
        // Marks 5 4 4 3 2: sum 18 over 5 gives 3,6, and the fives and fours, 3 of 5, give 60%
        // quality.
        QTest::newRow("5 4 4 3 2") << QStringList{"5", "4", "4", "3", "2"}
                                   << QList<qint64>{1, 2, 1, 1} << "Средний балл - 3,6"
                                   << "Качество знаний - 60%";
        // Two fives and a four: 14/3 is cut to 4,66, and all three are good, so 100%.
        QTest::newRow("5 5 4") << QStringList{"5", "5", "4"} << QList<qint64>{2, 1, 0, 0}
                               << "Средний балл - 4,66"
                               << "Качество знаний - 100%";
        // Counted and summed, yet neither good nor any of the four marks.
        QTest::newRow("a mark outside the scale")
            << QStringList{"5", "1"} << QList<qint64>{1, 0, 0, 0} << "Средний балл - 3"
            << "Качество знаний - 50%";
    }
    void journalSummary()
    {
        QFETCH(QStringList, marks);
        QFETCH(QList<qint64>, fivesFoursThreesTwos);
        QFETCH(QString, average);
        QFETCH(QString, quality);
        // Only the first date is given; journalFile dates the other entries the same.
        writeFile(journal, journalFile(marks, {QStringLiteral("01.03.2010")}));
        const JournalSummary s = summarizeJournal(journal);
        QCOMPARE(s.count, qint64(marks.size()));
        // The four counters are compared as one list: fives, fours, threes, twos. A mark of 1
        // raises none of them yet counts in s.count: (5+1)/2 = 3, and one good mark of two is 50%.
        QCOMPARE((QList<qint64>{s.fives, s.fours, s.threes, s.twos}), fivesFoursThreesTwos);
        QCOMPARE(s.averageText(QStringLiteral(",")), average);
        QCOMPARE(s.qualityText(), quality);
    }

    void journalPeriod()
    {
        // An empty journal, as init leaves it, gives a fixed text in place of a period.
        QCOMPARE(summarizeJournal(journal).periodText(),
                 QStringLiteral("-  нет оценок в журнале."));
        // Dates given in increasing order: the period runs from the first date to the last, and
        // the middle one does not show.
        writeFile(journal,
                  journalFile({"5", "3", "4"}, {"01.03.2010", "02.03.2010", "05.03.2010"}));
        QCOMPARE(summarizeJournal(journal).periodText(),
                 QStringLiteral("с   01.03.2010  по  05.03.2010"));
    }

    void journalFailures_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("error");
        // A mark that does not parse as an integer ends the summary with an error that quotes the
        // text but does not name the file.
        QTest::newRow("a mark that is no number")
            << journalFile({"5", "x"}) << true << "'x' is not a valid integer value";
        // An empty mark fails the same way, with empty quotes.
        QTest::newRow("an empty mark")
            << journalFile({""}) << true << "'' is not a valid integer value";
        // For this row the file is deleted; the expected text is the bare not-found text, which
        // the test body wraps with the file name.
        QTest::newRow("missing") << QByteArray() << false << IoText::FileNotFound;
    }
    void journalFailures()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(QString, error);
        if (present)
            writeFile(journal, file);
        else
            QFile::remove(journal);
        // A missing file is named; a number that is no number stays one line.
        QCOMPARE(errorOf([&] { summarizeJournal(journal); }),
                 present ? error : fileError(error, journal));
    }

    // ---- Statistics ----------------------------------------------------------------------

    void twoRightOneWrongGive67()
    {
        // Three records for one question, two right and one wrong: 2 of 3 is 66.67%, shown as 67.
        writeFile(stats, statisticsFile({{"Вопрос", "y"}, {"Вопрос", "n"}, {"Вопрос", "y"}}));
        const StatisticsReport report = computeStatistics(stats);
        QCOMPARE(report.entryCount, qint64(3));
        QCOMPARE(report.results.size(), size_t(1));
        // QuestionResult is built as text, right count, wrong count, percent.
        QCOMPARE(report.results[0], (QuestionResult{QStringLiteral("Вопрос"), 2, 1, 67}));
        // A listed question takes three lines: its text, the share after the word with two blanks,
        // and a row of 215 underscores.
        QCOMPARE(listingLines(report.results),
                 (QStringList{"Вопрос", "Ответили  67%", QString(215, u'_')}));
    }

    // Merged by identical text (case and blanks count), in order of first appearance,
    // whatever their dates.
    void groupedByTextInOrderOfFirstAppearance()
    {
        // B is the first record and has the earliest date, and the last record has the latest. The
        // texts a and "A " differ from A only by case or a trailing blank, so each is its own
        // question.
        writeFile(stats, statisticsFile({{"B", "n", "01.09.2009"},
                                         {"A", "y"},
                                         {"a", "n"},
                                         {"B", "y"},
                                         {"A ", "n"},
                                         {"A", "n", "20.05.2011"}}));
        const StatisticsReport report = computeStatistics(stats);
        QCOMPARE(texts(report.results), (QStringList{"B", "A", "a", "A "}));
        // B: one y and one n, so 50. A: one y and two n would be 33, but the first A is y and the
        // last is n, so 1 of 2 = 50. The texts a and "A " each have one n, so 0.
        QCOMPARE(percents(report.results), (QList<qint32>{50, 50, 0, 0}));
        // These match both the first and last records and the earliest and latest dates, which
        // coincide here.
        QCOMPARE(report.firstDate, QStringLiteral("01.09.2009"));
        QCOMPARE(report.lastDate, QStringLiteral("20.05.2011"));
        // The heading adds the two dates after the fixed text, with two blanks around each date.
        QCOMPARE(statisticsHeading(report),
                 QStringLiteral("Статистика ответов на вопросы с  01.09.2009  по  20.05.2011"));
    }

    // Listed only when somebody answered wrongly; every question is a result.
    void everyoneRightIsNotListed()
    {
        // Лёгкий is answered right both times; Трудный is answered wrong once.
        writeFile(stats, statisticsFile({{"Лёгкий", "y"}, {"Трудный", "n"}, {"Лёгкий", "y"}}));
        const StatisticsReport report = computeStatistics(stats);
        // Both questions are results, in order of first appearance.
        QCOMPARE(texts(report.results), (QStringList{"Лёгкий", "Трудный"}));
        // Only Трудный is listed, and its three lines are the whole listing.
        QCOMPARE(listingLines(report.results).first(), QStringLiteral("Трудный"));
        QCOMPARE(listingLines(report.results).size(), 3);
    }

    // Entries not marked active never count, and a question with neither "y" nor "n" has no
    // share: it is left out rather than stopping the whole computation.
    void inactiveAndUndecidedEntries()
    {
        // Record by record: the first Q is inactive (0); Пусто has only "?" and empty outcomes;
        // uppercase Y is neither y nor n; Другой has active = 2 and is skipped like 0; yy does not
        // count either.
        writeFile(stats, statisticsFile({{"Q", "y", "d1", 0},
                                         {"Пусто", "?"},
                                         {"Q", "n"},
                                         {"Пусто", ""},
                                         {"Q", "Y"},
                                         {"Другой", "n", "d2", 2},
                                         {"R", "yy"},
                                         {"R", "y"}}));
        const StatisticsReport report = computeStatistics(stats);
        // entryCount counts every record read, 8, inactive and undecided ones included.
        QCOMPARE(report.entryCount, qint64(8));
        QCOMPARE(texts(report.results), (QStringList{"Q", "R"}));
        // Q keeps only its one n: 0 right, 1 wrong, 0%.
        QCOMPARE(report.results[0], (QuestionResult{QStringLiteral("Q"), 0, 1, 0}));
        // R keeps only its y: 1 right, 0 wrong, 100%.
        QCOMPARE(report.results[1], (QuestionResult{QStringLiteral("R"), 1, 0, 100}));
        // The first date comes from the inactive first record, so dates are taken from every
        // record, not only from counted ones.
        QCOMPARE(report.firstDate, QStringLiteral("d1"));
    }

    void emptyAndDamagedFiles()
    {
        // A file that exists but is empty gives no entries and no results rather than an error.
        StatisticsReport report = computeStatistics(stats);
        QCOMPARE(report.entryCount, qint64(0));
        QVERIFY(report.results.empty());
        // A fragment after the last whole record is neither counted nor read.
        writeFile(stats, statisticsFile({{"A", "n"}}) + QByteArray(100, '\x01'));
        report = computeStatistics(stats);
        // One whole record plus 100 trailing bytes still gives one entry and one question.
        QCOMPARE(report.entryCount, qint64(1));
        QCOMPARE(report.results.size(), size_t(1));
        // Once the file is gone, the same call ends with the not-found error that names the file.
        QFile::remove(stats);
        QCOMPARE(errorOf([&] { computeStatistics(stats); }),
                 fileError(IoText::FileNotFound, stats));
    }

    // Far more entries than one read takes: the counts carry across the steps.
    void manyEntriesFewQuestions()
    {
        QList<Entry> entries;
        // 10007 records over 7 questions, with i % 7 choosing the question; every record with i %
        // 3 == 0 is wrong.
        for (int i = 0; i < 10007; ++i)
            entries.append({QStringLiteral("Вопрос %1").arg(i % 7), i % 3 == 0 ? "n" : "y"});
        writeFile(stats, statisticsFile(entries));
        const StatisticsReport report = computeStatistics(stats);
        QCOMPARE(report.results.size(), size_t(7));
        qint64 right = 0, wrong = 0;
        for (const auto& r : report.results) {
            right += r.rightCount;
            wrong += r.wrongCount;
        }
        QCOMPARE(right + wrong, qint64(10007));
        // The values of i from 0 to 10006 divisible by 3 number 10006 / 3 = 3335, plus i = 0,
        // which gives 3336 wrong.
        QCOMPARE(wrong, qint64(3336));
        // Record 0 is Вопрос 0, so it is first in the results.
        QCOMPARE(report.results[0].questionText, QStringLiteral("Вопрос 0"));
    }

    // Many distinct questions, some alike but for one character: each keeps its own counts
    // and its place of first appearance.
    void manyDistinctQuestions()
    {
        constexpr int Distinct = 5000;
        QList<Entry> entries;
        // 5000 texts, zero-padded to five digits, repeated in three rounds; only in round 0 are
        // the odd-numbered ones answered n.
        for (int round = 0; round < 3; ++round)
            for (int q = 0; q < Distinct; ++q)
                entries.append({QStringLiteral("Вопрос %1?").arg(q, 5, 10, QLatin1Char('0')),
                                round == 0 && q % 2 ? "n" : "y"});
        writeFile(stats, statisticsFile(entries));
        const StatisticsReport report = computeStatistics(stats);
        QCOMPARE(report.results.size(), size_t(Distinct));
        // Index q matches because round 0 lists the questions in order. Odd q ends with one wrong
        // and two right, even q with three right.
        for (int q = 0; q < Distinct; ++q) {
            const QuestionResult& r = report.results[size_t(q)];
            QCOMPARE(r.questionText, QStringLiteral("Вопрос %1?").arg(q, 5, 10, QLatin1Char('0')));
            QCOMPARE(r.wrongCount, q % 2);
            QCOMPARE(r.rightCount, 3 - q % 2);
        }
    }

    void orderingExchangesAsItAlwaysHas_data()
    {
        QTest::addColumn<QList<qint32>>("percents");
        QTest::addColumn<QString>("expected");
        // A and C both have 50, and B and D have 30. The expected BDCA puts C before A, so equal
        // shares do not keep their input order; the exact exchange sequence is what is pinned.
        // Swapping each later smaller share into the current place gives A B C D → B A C D → B D C
        // A.
        QTest::newRow("50 30 50 30") << QList<qint32>{50, 30, 50, 30} << "BDCA";
        QTest::newRow("already ordered") << QList<qint32>{10, 20, 30} << "ABC";
        // Ascending 0, 67, 100, so the all-right question comes last.
        QTest::newRow("everyone right goes last") << QList<qint32>{100, 67, 0} << "CBA";
        // No results: nothing to order, and the joined text is empty.
        QTest::newRow("none") << QList<qint32>{} << "";
    }
    void orderingExchangesAsItAlwaysHas()
    {
        QFETCH(QList<qint32>, percents);
        QFETCH(QString, expected);
        std::vector<QuestionResult> results;
        // One result per share, named A, B, C… by position, so the joined names show the order.
        for (qsizetype i = 0; i < percents.size(); ++i)
            results.push_back({QString(QChar(char16_t(u'A' + i))), 1, 1, percents[i]});
        orderByPercent(results);
        QCOMPARE(texts(results).join(QString()), expected);
    }

    // ---- CSV -----------------------------------------------------------------------------

    void csvFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Text is always quoted, even with no comma or separator in it.
        QTest::newRow("plain") << "Иванов Пётр"
                               << "\"Иванов Пётр\"";
        // Spreadsheets told to split at commas keep these in one cell.
        QTest::newRow("comma in a name") << "Иванов, Иван"
                                         << "\"Иванов, Иван\"";
        QTest::newRow("comma in a question") << "…5 Н, и он движется…"
                                             << "\"…5 Н, и он движется…\"";
        // Whole numbers, negative ones too, and the empty value are written without quotes.
        QTest::newRow("whole number") << "67"
                                      << "67";
        QTest::newRow("negative number") << "-3"
                                         << "-3";
        QTest::newRow("empty") << ""
                               << "";
        // The semicolon separator inside text.
        QTest::newRow("separator") << "a;b"
                                   << "\"a;b\"";
        // A quote inside is doubled, and the whole field is quoted.
        QTest::newRow("quote") << "ответ \"да\""
                               << "\"ответ \"\"да\"\"\"";
        // A line break stays inside the quotes as it is.
        QTest::newRow("line break") << "две\nстроки"
                                    << "\"две\nстроки\"";
        // A decimal comma makes 1,5 no whole number, so it is quoted as text, as is the date.
        QTest::newRow("decimal comma") << "1,5"
                                       << "\"1,5\"";
        QTest::newRow("date") << "16.12.2026"
                              << "\"16.12.2026\"";
    }
    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(csvField(value), expected);
    }

    void csvOpensBackWithTheSameRows()
    {
        // The rows mix a doubled quote with a semicolon, a CRLF inside a field, a row of empty
        // fields and a shorter last row.
        const CsvRows rows = {{"Вопрос", "Верно", "Неверно", "Процент"},
                              {"Сколько \"ног\"; у паука?", "2", "1", "67"},
                              {"Первая строка\r\nвторая строка", "0", "3", "0"},
                              {"", "", "", ""},
                              {"конец"}};
        const QByteArray document = csvDocument(rows);
        // The document starts with the UTF-8 byte order mark and ends with CRLF after the last
        // row.
        QVERIFY(document.startsWith("\xEF\xBB\xBF"));
        QVERIFY(document.endsWith("\r\n"));
        // parseCsv reads all of it back to the same rows, row lengths included.
        QCOMPARE(parseCsv(document), rows);
    }

    void formulaLikeTextsCannotRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // spreadsheetText puts an apostrophe before text starting with =, +, - or @; other text,
        // and the empty text, stays unchanged.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "'=HYPERLINK(\"x\")";
        QTest::newRow("plus") << "+7"
                              << "'+7";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("plain") << "Петров"
                               << "Петров";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formulaLikeTextsCannotRun()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(spreadsheetText(text), expected);
    }

    void exportsFromTheDataFolder()
    {
        ocenka e;
        e.date = QStringLiteral("01.03.2010");
        // A name with a semicolon, which must come back as one field.
        e.pupilName = QStringLiteral("Сидоров; Олег");
        e.mark = QStringLiteral("5");
        // A copy with no name and mark 3, to see how an empty name is exported.
        ocenka unnamed = e;
        unnamed.pupilName.clear();
        unnamed.mark = QStringLiteral("3");
        writeFile(journal, e.encode() + unnamed.encode());
        // A question text with a line break, answered wrong and then right, plus Лёгкий answered
        // right.
        writeFile(
            stats,
            statisticsFile({{"Трудный\nвопрос", "n"}, {"Лёгкий", "y"}, {"Трудный\nвопрос", "y"}}));
        // Both exports read the data files in the current folder and write the named file there.
        exportJournalCsv(QStringLiteral("journal.csv"));
        exportStatisticsCsv(QStringLiteral("stats.csv"));
        QCOMPARE(parseCsv(readFile(QStringLiteral("journal.csv"))),
                 (CsvRows{{"Дата", "Ученик", "Оценка"},
                          {"01.03.2010", "Сидоров; Олег", "5"},
                          {"01.03.2010", "", "3"}}));
        // Every question is exported with its counts and percent, Лёгкий at 100% included, which
        // the listing would leave out; Трудный, one right and one wrong, gives 50.
        QCOMPARE(parseCsv(readFile(QStringLiteral("stats.csv"))),
                 (CsvRows{{"Вопрос", "Верно", "Неверно", "Процент"},
                          {"Трудный\nвопрос", "1", "1", "50"},
                          {"Лёгкий", "1", "0", "100"}}));
    }

    void exportFailures()
    {
        // Never over one of the program's own files, whatever the case of its name.
        const QByteArray before = readFile(journal);
        // The journal's own name in capitals is refused with an error.
        QVERIFY(!errorOf([] { exportJournalCsv(QStringLiteral("OCENKA2.DAT")); }).isEmpty());
        // par.dat is refused as a target in the same way.
        QVERIFY(!errorOf([] { exportStatisticsCsv(QStringLiteral("par.dat")); }).isEmpty());
        QCOMPARE(readFile(journal), before);
        // A target in a folder that does not exist gives an error.
        QVERIFY(
            !errorOf([] { exportJournalCsv(QStringLiteral("no/such/folder/x.csv")); }).isEmpty());
        QFile::remove(stats);
        // With the statistics file gone, the export ends with the not-found error that names the
        // data file, not the target.
        QCOMPARE(errorOf([] { exportStatisticsCsv(QStringLiteral("s.csv")); }),
                 fileError(IoText::FileNotFound, stats));
        // The failed export leaves no output file behind.
        QVERIFY(!QFile::exists(QStringLiteral("s.csv")));
    }

    // ---- Chart data ----------------------------------------------------------------------

    void markChart()
    {
        // Marks 5 4 4 3 2 4: counts 1, 3, 1, 1. The sum 22 over 6 is 3.666…, cut to 3,66, and
        // fives and fours, 4 of 6, round to 67%.
        writeFile(journal, journalFile({"5", "4", "4", "3", "2", "4"}));
        const MarkChartData data = markChartData(summarizeJournal(journal), QStringLiteral(","));
        // Categories run from 5 down to 2, matching the order of the counts.
        QCOMPARE(data.categories, (QStringList{"5", "4", "3", "2"}));
        QCOMPARE(data.counts, (QList<qint64>{1, 3, 1, 1}));
        QVERIFY(data.title.contains(QStringLiteral("Средний балл - 3,66")));
        QVERIFY(data.title.contains(QStringLiteral("Качество знаний - 67%")));
        // An empty journal still gives four categories, all zero.
        writeFile(journal, {});
        QCOMPARE(markChartData(summarizeJournal(journal), QStringLiteral(",")).counts,
                 (QList<qint64>{0, 0, 0, 0}));
    }

    void shareChartLeastKnownFirst()
    {
        // Four results in input order; the long second text tests the cut of labels.
        const std::vector<QuestionResult> results = {
            {QStringLiteral("Первый"), 1, 1, 50},
            {QStringLiteral("Второй, очень длинный вопрос о законах Ньютона"), 0, 2, 0},
            {QStringLiteral("Третий"), 3, 0, 100},
            {QStringLiteral("Четвёртый"), 1, 1, 50},
        };
        const ShareChartData data = shareChartData(results);
        // Ascending by percent: Второй at 0, then Первый and Четвёртый at 50 in their input order,
        // then Третий at 100.
        QCOMPARE(data.percents, (QList<qint32>{0, 50, 50, 100}));
        // Labels are numbered by place. A long text is cut and ends with an ellipsis, at most 28
        // characters after the three-character prefix "1. ".
        QVERIFY(data.labels[0].startsWith(QStringLiteral("1. Второй, очень длинный")));
        QVERIFY(data.labels[0].endsWith(u'…'));
        QVERIFY(data.labels[0].size() <= 3 + 28);
        QCOMPARE(data.labels[1], QStringLiteral("2. Первый"));
        QCOMPARE(data.labels[2], QStringLiteral("3. Четвёртый"));
        // questionCount is the number of results passed in.
        QCOMPARE(data.questionCount, 4);
        // The label holds the start, the tooltip the whole question and its share.
        QCOMPARE(data.tooltips[0],
                 QStringLiteral("1. Второй, очень длинный вопрос о законах Ньютона\n"
                                "Верных ответов: 0%"));
        // The tooltip of place 4 carries the same numbering as its label.
        QCOMPARE(data.tooltips[3], QStringLiteral("4. Третий\nВерных ответов: 100%"));
    }

    // However many questions, each has its bar with a distinct label and its whole text,
    // and the chart grows to give every bar the same height.
    void shareChartHasEveryQuestion_data()
    {
        // Small and large counts; the texts differ only in a number near their end.
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("a hundred") << 100;
        QTest::newRow("three hundred") << 300;
    }
    void shareChartHasEveryQuestion()
    {
        QFETCH(int, count);
        std::vector<QuestionResult> results;
        for (int i = 0; i < count; ++i) {
            // All start alike, as questions of one topic often do.
            const QString text = QStringLiteral("Какой из приведённых ниже ответов верен для "
                                                "задачи номер %1 о движении тела?")
                                     .arg(i + 1);
            // Share 100 * (i % 7) / 7 with integer division, i % 7 right and the rest of 7 wrong;
            // for example i = 3 gives 42.
            results.push_back({text, i % 7, 7 - i % 7, 100 * (i % 7) / 7});
        }
        const ShareChartData data = shareChartData(results);
        QCOMPARE(data.percents.size(), count);
        QCOMPARE(data.labels.size(), count);
        // The labels are all distinct, although the texts share a long start.
        QCOMPARE(QSet<QString>(data.labels.cbegin(), data.labels.cend()).size(), count);
        QSet<QString> wholeTexts;
        for (const QuestionResult& result : results)
            wholeTexts.insert(result.questionText);
        // For each place, the tooltip has the same number, the whole text on its first line, and
        // ends with that bar's percent.
        for (qsizetype place = 0; place < count; ++place) {
            QVERIFY(data.labels[place].startsWith(QString::number(place + 1) +
                                                  QStringLiteral(". Какой из")));
            const QString prefix = QString::number(place + 1) + QStringLiteral(". ");
            const QString tooltip = data.tooltips[place];
            QVERIFY(tooltip.startsWith(prefix));
            const QString text = tooltip.mid(prefix.size()).section(u'\n', 0, 0);
            // A successful remove() means the text is one of the inputs and has not been shown
            // before; on failure the tooltip is printed.
            QVERIFY2(wholeTexts.remove(text), qPrintable(tooltip));
            QVERIFY(tooltip.endsWith(QStringLiteral("%1%").arg(data.percents[place])));
        }
        // The title states the number of questions.
        QVERIFY(data.title.contains(QStringLiteral("вопросов: %1").arg(count)));
    }
};

// GUI-less main: these tests create no widgets.
QTEST_GUILESS_MAIN(TestResultsLogic)
#include "tst_results_logic.moc"
