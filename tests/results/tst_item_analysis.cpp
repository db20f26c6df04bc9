/*
 * Checks item analysis in two settings. analyseItems is fed a published fixture of 25 attempts at
 * 7 partially scored questions and compared with that fixture's figures. analyseLog and
 * summarizeWork are fed logs written with appendAnswersLog or planted::writeLog. From the chosen
 * runs come question rows with facility, discrimination, choice counts, advice and revision flags,
 * a selection summary with reliability and standard error, and a summary of the marks of the work.
 * As the log is read by its bare name, the class works in a temporary current directory and
 * removes the log and index before each test.
 */
#include "planted_log.h"
#include "results/chart_data.h"
#include "results/item_analysis.h"

#include "common/pupil_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

// A public learning platform's quiz statistics test fixtures (Moodle,
// mod/quiz/report/statistics/tests/fixtures/results00.csv and qstats00.csv, and the quiz
// figures of stats_from_steps_walkthrough_test.php): 25 attempts at 7 questions worth one
// mark each, with partial credit. The platform's authors computed the expected figures in
// an independent spreadsheet.
const double PlatformMarks[25][7] = {
    {1, 1, 1, 1, 1, 0, 1},     {1, 1, 1, 1, 0.5, 1, 0},     {1, 1, 1, 1, 0.5, 0, 1},
    {0, 0, 1, 1, 1, 0, 0},     {1, 0, 1, 0, 0, 1, 0.5},     {1, 1, 1, 1, 0.5, 0, 0.5},
    {0, 1, 1, 1, 0.5, 1, 0.5}, {1, 1, 1, 0, 0.5, 1, 0.5},   {1, 0, 1, 1, 1, 1, 1},
    {0, 1, 1, 0, 0.5, 1, 0.5}, {0.8, 0, 1, 1, 0.5, 1, 0.5}, {1, 1, 1, 0, 0.5, 1, 1},
    {1, 0, 1, 1, 0.5, 1, 0.5}, {1, 0, 1, 1, 1, 0, 0.5},     {0, 0, 1, 1, 0, 1, 1},
    {1, 0, 1, 0, 0.5, 1, 1},   {0.8, 0, 1, 1, 0.5, 0, 1},   {1, 0, 1, 1, 0, 1, 0.5},
    {1, 0, 1, 1, 0.5, 0, 0.5}, {0, 1, 1, 0, 0.5, 1, 0},     {1, 1, 0.3333333, 1, 0.5, 0, 0.5},
    {1, 1, 1, 0, 0.5, 0, 0.5}, {1, 1, 1, 1, 0, 1, 0.5},     {0, 0, 1, 0, 0.5, 1, 1},
    {0, 0, 1, 1, 1, 1, 1},
};
// qstats00.csv: facility (as a share) and discrimination index of slots 1 to 7.
const double PlatformFacility[7] = {0.704, 0.48, 0.973333332, 0.68, 0.52, 0.64, 0.62};
// Given in per cent, like the analysis's own discrimination. In this fixture all seven values are
// negative.
const double PlatformDiscrimination[7] = {-7.0650767526,  -28.8982125772, -9.1230674268,
                                          -22.6306444113, -17.6997047674, -45.3785178421,
                                          -5.6543166602};
// The walkthrough test: average and standard deviation of the sum of marks, internal
// consistency coefficient (in per cent) and standard error, in marks.
constexpr double PlatformMean = 4.617333332;
// The standard deviation is of the sum of marks, in marks like the mean.
constexpr double PlatformDeviation = 0.8117265554;
// In per cent. The analysis gives reliability as a fraction, so the test scales it by 100 before
// comparing.
constexpr double PlatformConsistency = -87.2230935542;
constexpr double PlatformStandardError = 1.1106813066;

// An absolute bound, used alike for shares, per cents and marks.
constexpr double Tolerance = 1e-6;

// Each attempt becomes one run of (slot, mark) pairs for slots 0 to 6, added in table order.
ItemScores platformScores()
{
    ItemScores scores;
    for (const auto& attempt : PlatformMarks) {
        std::vector<std::pair<quint32, double>> run;
        for (quint32 slot = 0; slot < 7; ++slot)
            run.emplace_back(slot, attempt[slot]);
        scores.addRun(run);
    }
    return scores;
}

// Every question's right answer is 1, and its answer texts embed its own text.
vopros question(const QString& text)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, text + QString::number(j));
    q.rightAnswerCode = 1;
    q.pictureFile = QStringLiteral("n");
    return q;
}

// Right/wrong runs of questions whose answer 1 is right; `chosen` per question, 0 for none.
RunRecord loggedRun(const QString& pupil, const QDate& day, const QString& topic,
                    const QString& mark, const std::vector<std::pair<QString, AnswerSet>>& answers,
                    qint32 seconds = 10)
{
    // The run ends at noon of the given day, so date filters depend on the day alone.
    RunRecord run;
    run.finishedAt = QDateTime(day, QTime(12, 0));
    run.pupil = pupil;
    run.topic = topic;
    run.mark = mark;
    // A run counts as right only when exactly answer 1 is chosen: A1|A2 is wrong. Every answer
    // takes the same seconds.
    for (const auto& [text, chosen] : answers) {
        AnsweredQuestion a;
        a.question = question(text);
        a.chosen = chosen;
        a.right = chosen == 1;
        a.seconds = seconds;
        run.answers.push_back(a);
    }
    return run;
}

// Answer j of a question as a set.
constexpr AnswerSet A1 = 1, A2 = 2, A3 = 4, A4 = 8;

// Finds a row by its question's text with a linear search over the rows. Returns nullptr when no
// row has that text.
const QuestionRow* rowOf(const AnswersLog& log, const QuestionAnalysis& analysis,
                         const QString& text)
{
    for (const QuestionRow& row : analysis.rows)
        if (log.questions[row.question].question.question == text)
            return &row;
    return nullptr;
}

} // namespace

class TestItemAnalysis : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString previousDir;

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    void init()
    {
        QFile::remove(QStringLiteral("otvety.dat"));
        QFile::remove(QStringLiteral("otvety.idx"));
    }

    // One data row per slot, so a failure names its question.
    void platformQuestionFigures_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot = 0; slot < 7; ++slot)
            QTest::addRow("slot %d", slot + 1) << slot;
    }
    void platformQuestionFigures()
    {
        QFETCH(int, slot);
        // The seven slots in the result follow the slot numbers given to addRun.
        const ItemAnalysis analysis = analyseItems(platformScores());
        const ItemFigures& f = analysis.items[size_t(slot)];
        QCOMPARE(f.runs, 25);
        // Facility is compared in per cent, so the fixture's share 0.704 becomes 70.4.
        QVERIFY2(std::abs(f.facility - 100 * PlatformFacility[slot]) < Tolerance,
                 qPrintable(QString::number(f.facility, 'g', 12)));
        QVERIFY(f.discrimination.has_value());
        QVERIFY2(std::abs(*f.discrimination - PlatformDiscrimination[slot]) < Tolerance,
                 qPrintable(QString::number(*f.discrimination, 'g', 12)));
    }

    void platformQuizFigures()
    {
        const SelectionFigures s = analyseItems(platformScores()).selection;
        QCOMPARE(s.runs, 25);
        QVERIFY(s.sameQuestions);
        QVERIFY(std::abs(s.meanScore - PlatformMean) < Tolerance);
        QVERIFY(std::abs(s.sdScore - PlatformDeviation) < Tolerance);
        // Seven questions worth one mark each make 7 the full score: 4.617333332 · 100 / 7 ≈ 65.96
        // %.
        QVERIFY(std::abs(s.meanPercent - 100 * PlatformMean / 7) < Tolerance);
        QVERIFY(std::abs(s.sdPercent - 100 * PlatformDeviation / 7) < Tolerance);
        QVERIFY(s.reliability && s.semScore);
        QVERIFY2(std::abs(100 * *s.reliability - PlatformConsistency) < Tolerance,
                 qPrintable(QString::number(100 * *s.reliability, 'g', 12)));
        QVERIFY(std::abs(*s.semScore - PlatformStandardError) < Tolerance);
    }

    // Five runs of four right/wrong questions, computed by hand:
    //        Q1 Q2 Q3 Q4  total
    // run 1   1  1  1  1    4
    // run 2   1  1  1  0    3
    // run 3   1  1  0  0    2
    // run 4   1  0  1  0    2
    // run 5   0  0  0  1    1
    // Q1: rest 3,2,1,1,1; cov 0.6, Sxx 0.8, Syy 3.2: r = 0.6 / 1.6 = 0.375.
    // Q2, Q3: cov 0.6, Sxx 1.2, Syy 2.8: r = 0.6 / √3.36. Q4: cov −1, Sxx 1.2, Syy 6: r = −1 /
    // √7.2. Item variances 0.2 + 0.3 + 0.3 + 0.3 = 1.1, total variance 1.3: KR-20 = 4/3 · (1
    // − 1.1/1.3) = 8/39. Scores 100, 75, 50, 50, 25 %: SD = 25·√1.3.
    void handComputedRightWrongRuns()
    {
        const QDate day(2026, 12, 1);
        const QString topic = QStringLiteral("Оптика");
        const QString q1 = QStringLiteral("Q1"), q2 = QStringLiteral("Q2"),
                      q3 = QStringLiteral("Q3"), q4 = QStringLiteral("Q4");
        // The right answer is 1; run 2 was shown Q4 first, run 3 left Q3 unanswered.
        appendAnswersLog(loggedRun("1", day, topic, QStringLiteral("5"),
                                   {{q1, A1}, {q2, A1}, {q3, A1}, {q4, A1}}));
        // Run 2 shows Q4 first: the figures go by question, not by position in the run.
        appendAnswersLog(loggedRun("2", day, topic, QStringLiteral("4"),
                                   {{q4, A2}, {q1, A1}, {q2, A1}, {q3, A1}}));
        appendAnswersLog(loggedRun("3", day, topic, QStringLiteral("3"),
                                   {{q1, A1}, {q2, A1}, {q3, 0}, {q4, A2}}));
        // Run 4 chose answers 2 and 3 together on Q4, which counts once for each. So Q4's counts
        // are 2, 3, 1, 0.
        appendAnswersLog(loggedRun("4", day, topic, QStringLiteral("3"),
                                   {{q1, A1}, {q2, A4}, {q3, A1}, {q4, A2 | A3}}));
        // Run 5 took 40 seconds per answer, the others 10, so the mean is (4 · 10 + 40) / 5 = 16.
        appendAnswersLog(loggedRun("5", day, topic, QStringLiteral("2"),
                                   {{q1, A2}, {q2, A3}, {q3, A2}, {q4, A1}}, 40));

        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        QCOMPARE(analysis.rows.size(), size_t(4));
        struct Expected {
            QString text;
            double facility;
            double discrimination;
            std::array<qint64, 4> chosen;
            qint64 none;
        };
        // Facility in per cent. Discrimination is the correlation times 100, for example Q1's
        // 0.375 becomes 37.5. Q3's one unanswered choice comes from run 3.
        const Expected expected[] = {
            {q1, 80, 37.5, {4, 1, 0, 0}, 0},
            {q2, 60, 60 / std::sqrt(3.36), {3, 0, 1, 1}, 0},
            {q3, 60, 60 / std::sqrt(3.36), {3, 1, 0, 0}, 1},
            {q4, 40, -100 / std::sqrt(7.2), {2, 3, 1, 0}, 0},
        };
        for (const Expected& e : expected) {
            const QuestionRow* row = rowOf(log, analysis, e.text);
            QVERIFY(row);
            QCOMPARE(row->figures.runs, 5);
            QVERIFY(std::abs(row->figures.facility - e.facility) < Tolerance);
            QVERIFY(std::abs(*row->figures.discrimination - e.discrimination) < Tolerance);
            QCOMPARE(row->chosen, e.chosen);
            QCOMPARE(row->none, e.none);
            QCOMPARE(row->correct, AnswerSet(1));
            // Five runs are too few to flag a question on.
            QCOMPARE(row->revision, Revision::Unknown);
            QCOMPARE(adviceText(row->advice), QStringLiteral("Мало данных"));
            QVERIFY(std::abs(row->meanSeconds - 16) < Tolerance);
        }
        const SelectionFigures& s = analysis.selection;
        QVERIFY(s.sameQuestions);
        // 8/39 ≈ 0.205, which reliabilityText rounds to two places with the given comma separator:
        // "0,21".
        QVERIFY(std::abs(*s.reliability - 8.0 / 39) < Tolerance);
        QVERIFY(std::abs(s.meanPercent - 60) < Tolerance);
        QVERIFY(std::abs(s.sdPercent - 25 * std::sqrt(1.3)) < Tolerance);
        // The standard error is the deviation times √(1 − reliability) = 25·√1.3·√(31/39).
        QVERIFY(std::abs(*s.semPercent - 25 * std::sqrt(1.3) * std::sqrt(31.0 / 39)) < Tolerance);
        QCOMPARE(reliabilityText(s, QStringLiteral(",")), QStringLiteral("0,21"));

        // The report of the work: 5, 4, 3, 3, 2.
        const WorkSummary work = summarizeWork(analysis, 2);
        QCOMPARE(work.runs, 5);
        // The counts run from five down to two: one 5, one 4, two 3s and one 2.
        QCOMPARE(work.marks, (std::array<qint64, 4>{1, 1, 2, 1}));
        // 4 of 5 marks are above 2, so success is 80 %. 2 of 5 are 4 or 5, so quality is 40 %. The
        // average is 17 / 5 = 3.4.
        QVERIFY(std::abs(work.successPercent - 80) < Tolerance);
        QVERIFY(std::abs(work.qualityPercent - 40) < Tolerance);
        QVERIFY(std::abs(work.averageMark - 3.4) < Tolerance);
        // Learning degree weighs a 5 as 100, a 4 as 64, a 3 as 36 and a 2 as 16: (100 + 64 + 36 +
        // 36 + 16) / 5 = 50.4.
        QVERIFY(std::abs(work.learningDegree - (100 + 64 + 72 + 16) / 5.0) < Tolerance);
        QCOMPARE(work.leastKnown.size(), size_t(2));
        // Q4, with the lowest facility of 40, comes first among the least known.
        QCOMPARE(log.questions[work.leastKnown[0].question].question.question, q4);
    }

    // Pupils who drew different questions: every question's figures come from the runs
    // that drew it, and the test has no reliability.
    void runsOfDifferentQuestions()
    {
        const QDate day(2026, 12, 2);
        const QString t = QStringLiteral("Т");
        appendAnswersLog(loggedRun("1", day, t, QStringLiteral("5"),
                                   {{QStringLiteral("A"), A1}, {QStringLiteral("B"), A1}}));
        appendAnswersLog(loggedRun("2", day, t, QStringLiteral("3"),
                                   {{QStringLiteral("A"), A1}, {QStringLiteral("C"), A2}}));
        appendAnswersLog(loggedRun("3", day, t, QStringLiteral("2"),
                                   {{QStringLiteral("C"), A3}, {QStringLiteral("B"), A2}}));
        appendAnswersLog(loggedRun("4", day, t, QStringLiteral("4"),
                                   {{QStringLiteral("A"), A2}, {QStringLiteral("B"), A1}}));
        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        // Each run drew a different pair from A, B and C, so no reliability or standard error is
        // computed, and the text says why.
        QVERIFY(!analysis.selection.sameQuestions);
        QVERIFY(!analysis.selection.reliability);
        QVERIFY(!analysis.selection.semPercent);
        QCOMPARE(reliabilityText(analysis.selection, QStringLiteral(",")),
                 QStringLiteral("не вычисляется: ученики получили разные вопросы"));
        const QuestionRow* a = rowOf(log, analysis, QStringLiteral("A"));
        const QuestionRow* c = rowOf(log, analysis, QStringLiteral("C"));
        QCOMPARE(a->figures.runs, 3);
        // A was drawn by runs 1, 2 and 4 and right in two of them: 200/3 %.
        QVERIFY(std::abs(a->figures.facility - 200.0 / 3) < Tolerance);
        // C was wrong in both of its runs: nothing to correlate, no flag.
        QCOMPARE(c->figures.runs, 2);
        QCOMPARE(c->figures.facility, 0.0);
        QVERIFY(!c->figures.discrimination);
        QCOMPARE(revisionText(c->revision), QStringLiteral("—"));
        // Run scores are 100, 50 (A right, C wrong), 0 and 50 (A wrong, B right), for a mean of 50
        // %.
        QVERIFY(std::abs(analysis.selection.meanPercent - (100 + 50 + 0 + 50) / 4.0) < Tolerance);
    }

    void theFilterSelectsRuns_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("runs");
        // An empty topic or a null date sets no bound. Date bounds include the given day: from the
        // second day on gives runs 2 to 4, up to it runs 1 to 3, and both at once with Оптика give
        // run 2 alone.
        QTest::newRow("everything") << QString() << QDate() << QDate() << qint64(4);
        QTest::newRow("one topic") << QStringLiteral("Оптика") << QDate() << QDate() << qint64(3);
        QTest::newRow("from a day on") << QString() << QDate(2026, 12, 2) << QDate() << qint64(3);
        QTest::newRow("up to a day") << QString() << QDate() << QDate(2026, 12, 2) << qint64(3);
        QTest::newRow("one day of one topic")
            << QStringLiteral("Оптика") << QDate(2026, 12, 2) << QDate(2026, 12, 2) << qint64(1);
        QTest::newRow("no such topic")
            << QStringLiteral("Химия") << QDate() << QDate() << qint64(0);
    }
    void theFilterSelectsRuns()
    {
        QFETCH(QString, topic);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, runs);
        const QString optics = QStringLiteral("Оптика");
        appendAnswersLog(loggedRun("1", QDate(2026, 12, 1), optics, QStringLiteral("5"),
                                   {{QStringLiteral("A"), A1}}));
        appendAnswersLog(loggedRun("2", QDate(2026, 12, 2), optics, QStringLiteral("2"),
                                   {{QStringLiteral("A"), A2}}));
        appendAnswersLog(loggedRun("3", QDate(2026, 12, 2), QStringLiteral("Механика"),
                                   QStringLiteral("5"), {{QStringLiteral("M"), A1}}));
        appendAnswersLog(loggedRun("4", QDate(2026, 12, 3), optics, QStringLiteral("5"),
                                   {{QStringLiteral("A"), A1}}));
        // Four runs over three days, three of them of Оптика, with run 3 of Механика on the second
        // day.
        const QuestionAnalysis analysis = analyseLog(readAnswersLog(), RunFilter{topic, from, to});
        QCOMPARE(analysis.selection.runs, runs);
        // A selection with no runs leaves no question rows.
        if (runs == 0)
            QVERIFY(analysis.rows.empty());
    }

    // The planted questions of a class, each with the advice a teacher can act on.
    void plantedQuestionsGetTheirAdvice_data()
    {
        // Each data row names a planted question, its expected adviceText and its urgency level.
        // An empty advice text goes with urgency None.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<int>("urgency");
        QTest::newRow("miskeyed: the strong chose 3")
            << "Ключ"
            << "Ключ, вероятно, неверен: сильные ученики выбрали ответ 3; ответ 4 никто не выбрал"
            << int(Urgency::Serious);
        QTest::newRow("nobody right, most chose 2")
            << "Ноль"
            << "Слишком трудный: больше половины выбрали ответ 2; ответ 4 никто не выбрал"
            << int(Urgency::Serious);
        QTest::newRow("everybody right")
            << "Все"
            << "Слишком лёгкий; ответы 2, 3 и 4 никто не выбрал" << int(Urgency::Notable);
        QTest::newRow("four runs only") << "Редкий"
                                        << "Мало данных" << int(Urgency::None);
        QTest::newRow("a sound question") << "Норма"
                                          << "" << int(Urgency::None);
    }
    void plantedQuestionsGetTheirAdvice()
    {
        QFETCH(QString, question);
        QFETCH(QString, advice);
        QFETCH(int, urgency);
        // planted::writeLog writes the class's log with the questions named in the data rows.
        planted::writeLog();
        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        const QuestionRow* row = rowOf(log, analysis, question);
        QVERIFY(row);
        QCOMPARE(adviceText(row->advice), advice);
        QCOMPARE(int(urgencyOf(*row)), urgency);
        // Advice about too few data goes with an unknown revision flag.
        if (row->advice.fewData)
            QCOMPARE(row->revision, Revision::Unknown);

        // The diagram draws every question, those without a discrimination index too.
        const ItemChartData chart = itemChartData(analysis);
        // Each row is drawn as a point in one of six series, so together they hold as many points
        // as there are rows.
        const qsizetype points = chart.keyToCheck.size() + chart.veryLikely.size() +
                                 chart.likely.size() + chart.unlikely.size() +
                                 chart.noDiscrimination.size() + chart.fewData.size();
        QCOMPARE(points, qsizetype(analysis.rows.size()));
        // A point is placed at facility and discrimination, with 0 on the vertical axis when the
        // discrimination is missing. Which series holds it follows from the row's advice.
        const QPointF at(row->figures.facility, row->figures.discrimination.value_or(0));
        if (row->advice.fewData)
            QVERIFY(chart.fewData.contains(at));
        else if (row->advice.miskeyed())
            QVERIFY(chart.keyToCheck.contains(at));
        else if (!row->figures.discrimination)
            QVERIFY(chart.noDiscrimination.contains(at));
    }

    // Fifteen runs of fourteen pupils: the work is counted over pupils, by hand 3 fives, 4
    // fours, 3 threes and 4 twos: успеваемость 10/14, качество 7/14, average 48/14 and СОУ
    // (300 + 256 + 108 + 64) / 14 = 52. The miskeyed question is no gap in knowledge.
    void theWorkIsCountedOverPupils()
    {
        planted::writeLog();
        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        // Fifteen runs are logged, but one pupil's two runs count once, so fourteen are counted.
        QCOMPARE(analysis.attempts, 15);
        QCOMPARE(analysis.selection.runs, 14);
        const WorkSummary work = summarizeWork(analysis);
        QCOMPARE(work.runs, 14);
        QCOMPARE(work.marks, (std::array<qint64, 4>{3, 4, 3, 4}));
        // 10/14 = 71.43 % shows as "71.4". 7/14 shows as "50.0". 48/14 = 3.428… shows as "3.43".
        QCOMPARE(QString::number(work.successPercent, 'f', 1), QStringLiteral("71.4"));
        QCOMPARE(QString::number(work.qualityPercent, 'f', 1), QStringLiteral("50.0"));
        QCOMPARE(QString::number(work.averageMark, 'f', 2), QStringLiteral("3.43"));
        QCOMPARE(QString::number(work.learningDegree, 'f', 1), QStringLiteral("52.0"));
        // The miskeyed question is set aside for a key check rather than listed among the least
        // known.
        QCOMPARE(work.checkKey.size(), size_t(1));
        QCOMPARE(log.questions[work.checkKey[0].question].question.question, "Ключ");
        QStringList least;
        for (const QuestionRow& row : work.leastKnown)
            least << log.questions[row.question].question.question;
        // The question nobody got right leads the least known. The question with too few runs is
        // left out as well.
        QCOMPARE(least.value(0), QStringLiteral("Ноль"));
        QVERIFY(!least.contains(QStringLiteral("Ключ")));
        QVERIFY(!least.contains(QStringLiteral("Редкий")));
    }

    // One pupil, typed three ways, wrote three times (the log holds the second run first);
    // another pupil once. Each choice takes its run of the first pupil, with its numbers.
    void oneRunPerPupil_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("counted"); // the first pupil's mark
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("learningDegree");
        QTest::addColumn<double>("meanPercent");
        // Anna's runs are, by finish day, a 3 with none right, a 5 with both right and a 4 with
        // one right. First and last go by finish time, not by log order. With Boris's 4 and one of
        // two right: averages 3.5, 4 and 4.5. Learning degrees (36 + 64)/2, 64 and (100 + 64)/2.
        // Mean scores (0 + 50)/2, 50 and (100 + 50)/2 %.
        QTest::newRow("first") << int(AttemptChoice::First) << "3" << 3.5 << 50.0 << 25.0;
        QTest::newRow("last") << int(AttemptChoice::Last) << "4" << 4.0 << 64.0 << 50.0;
        QTest::newRow("best") << int(AttemptChoice::Best) << "5" << 4.5 << 82.0 << 75.0;
    }
    void oneRunPerPupil()
    {
        QFETCH(int, choice);
        QFETCH(QString, counted);
        QFETCH(double, average);
        QFETCH(double, learningDegree);
        QFETCH(double, meanPercent);
        const QString t = QStringLiteral("Т");
        const QString q1 = QStringLiteral("A"), q2 = QStringLiteral("B");
        // Борис: 1 of 2 right; Анна: 0, 2 and 1 of 2 right on three days.
        appendAnswersLog(
            loggedRun(" анна иванова", QDate(2026, 12, 2), t, "5", {{q1, A1}, {q2, A1}}));
        appendAnswersLog(
            loggedRun("Анна Иванова", QDate(2026, 12, 1), t, "3", {{q1, A2}, {q2, A3}}));
        appendAnswersLog(loggedRun("Борис", QDate(2026, 12, 1), t, "4", {{q1, A1}, {q2, A2}}));
        appendAnswersLog(
            loggedRun("АННА ИВАНОВА ", QDate(2026, 12, 3), t, "4", {{q1, A1}, {q2, A4}}));
        // Another topic is another work: Анна's run there counts for it alone.
        appendAnswersLog(loggedRun("Анна Иванова", QDate(2026, 12, 1), QStringLiteral("Другая"),
                                   "2", {{q1, A2}}));

        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis =
            analyseLog(log, RunFilter{t, {}, {}}, AttemptChoice(choice));
        // Four runs fall under topic Т: three of Anna's and one of Boris's.
        QCOMPARE(analysis.attempts, 4);
        QCOMPARE(analysis.selection.runs, 2);
        QStringList marks;
        // counted holds the log indices of the runs that stand for each pupil. Only the run kept
        // for Anna must be the one the choice names.
        for (const quint32 r : analysis.counted)
            if (pupilKey(log.runs[r].pupil) == QStringLiteral("анна иванова"))
                marks << log.runs[r].mark;
        QCOMPARE(marks, QStringList{counted});
        const WorkSummary work = summarizeWork(analysis);
        QCOMPARE(work.runs, 2);
        QVERIFY(std::abs(work.averageMark - average) < Tolerance);
        QVERIFY(std::abs(work.learningDegree - learningDegree) < Tolerance);
        QVERIFY(std::abs(analysis.selection.meanPercent - meanPercent) < Tolerance);
        // Without a filter, Anna's run of the other topic counts as a work of its own, next to her
        // chosen Т run and Boris's run: three runs.
        QCOMPARE(analyseLog(log, {}, AttemptChoice(choice)).selection.runs, 3);
    }
};

QTEST_GUILESS_MAIN(TestItemAnalysis)
#include "tst_item_analysis.moc"
