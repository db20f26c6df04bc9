/*
 * Tests the question draw behind a test start. PickQuestions picks distinct positions within the
 * drawable count, remapCode and shuffledForm move the answers and right-answer codes to a shuffled
 * slot order, TestRun::start puts refusal, draw, read and shuffle together, and readTestBank and
 * readQuestionsAt read the bank files. drawFrom replaces the file read with a callback that serves
 * records from memory by their 1-based positions. The suite works in a temporary current folder
 * for its whole life, so each writeBank overwrites the bank left by the test before it.
 */
#include "common/errors.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "support/error_of.h"
#include "testing/run.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using Perm = std::array<int, 4>;

// Every question has the same answer texts; only the question text tells them apart.
vopros question(int number, qint32 code)
{
    vopros q;
    q.question = QStringLiteral("Вопрос %1").arg(number);
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("Ответ %1").arg(slot));
    q.rightAnswerCode = code;
    q.pictureFile = QStringLiteral("n");
    return q;
}

RunSettings settingsFor(int count)
{
    RunSettings settings;
    settings.questionsPerTest = count;
    settings.markIntervals = {QStringLiteral("1-1"), QStringLiteral("0-0"), QStringLiteral("0-0"),
                              QStringLiteral("0-0")};
    return settings;
}

// Draws from records held in memory, as a test start does from "danye.dat"; the positions
// the draw asked for are kept in `asked`.
void drawFrom(TestRun& run, int count, const std::vector<vopros>& records, qint32 drawable,
              RandomSource& random, std::vector<qint32>* asked = nullptr)
{
    // The pupil is left empty; the callback gets the drawn positions and must return their records
    // in that same order.
    run.start(settingsFor(count), {qint64(records.size()), drawable, false}, {}, random,
              [&](const std::vector<qint32>& positions) {
                  if (asked)
                      asked->insert(asked->end(), positions.begin(), positions.end());
                  std::vector<vopros> read;
                  // Positions are 1-based, hence p - 1; at() throws std::out_of_range for a
                  // position beyond the records.
                  for (const qint32 p : positions)
                      read.push_back(records.at(size_t(p - 1)));
                  return read;
              });
}

} // namespace

class TestDraw : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString previousDir;

    void writeBank(int records, qint32 lines)
    {
        std::vector<vopros> bank;
        for (int i = 1; i <= records; ++i)
            bank.push_back(question(i, 1));
        writeQuestions(QStringLiteral("danye.dat"), bank);
        // The line count is written apart from the records, so a test can make the two disagree.
        writeBankLineCount(lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        // Needed for the whole suite, because writeBank and readTestBank use bare file names.
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }

    void drawsDistinctQuestionsWithinTheDrawable_data()
    {
        QTest::addColumn<int>("drawable");
        QTest::addColumn<int>("count");
        QTest::newRow("one of one") << 1 << 1;
        QTest::newRow("five of forty") << 40 << 5;
        QTest::newRow("thirty of thirty") << 30 << 30;
        QTest::newRow("thirty of ten thousand") << 10000 << 30;
    }
    void drawsDistinctQuestionsWithinTheDrawable()
    {
        QFETCH(int, drawable);
        QFETCH(int, count);
        RandomSource random;
        // Seeded from a counter, so each run of the suite draws differently; the checks must hold
        // for any seed.
        random.seedFromCounter();
        // Fifty draws per row, to catch a duplicate or out-of-range pick that only some seeds
        // produce.
        for (int run = 0; run < 50; ++run) {
            const auto drawn = PickQuestions(random, drawable, count);
            QCOMPARE(int(drawn.size()), count);
            const QSet<qint32> distinct(drawn.begin(), drawn.end());
            QCOMPARE(distinct.size(), count);
            for (const qint32 q : drawn)
                QVERIFY(q >= 1 && q <= drawable);
        }
    }

    void neverDrawsMoreThanTheBankHolds()
    {
        RandomSource random;
        random.seed(3);
        // PickQuestions gives what there is: 5 of 2 yields 2 and 1 of 0 yields none. A run refuses
        // instead, with the text testStartRefusal gives for 3 of 2, and stays unstarted.
        QCOMPARE(PickQuestions(random, 2, 5).size(), size_t(2));
        QVERIFY(PickQuestions(random, 0, 1).empty());
        TestRun run;
        QCOMPARE(errorOf([&] {
                     drawFrom(run, 3, {question(1, 1), question(2, 1)}, 2, random);
                 }),
                 *testStartRefusal(3, 2));
        QVERIFY(!run.started());
    }

    void aCountEqualToTheBankAsksEveryQuestionInVaryingOrder()
    {
        RandomSource random;
        random.seed(7);
        QSet<QList<qint32>> orders;
        for (int run = 0; run < 20; ++run) {
            const auto drawn = PickQuestions(random, 6, 6);
            QList<qint32> order(drawn.begin(), drawn.end());
            auto sorted = order;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sorted, (QList<qint32>{1, 2, 3, 4, 5, 6}));
            orders.insert(order);
        }
        // Six of six always holds the whole set, so only the order can vary; more than one order
        // in 20 draws shows it is shuffled.
        QVERIFY(orders.size() > 1);
    }

    void remapsCodesToTheShuffledSlots_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<Perm>("perm");
        QTest::addColumn<qint32>("remapped");
        // perm[i-1] is the new slot of the record's answer i: under {2, 4, 1, 3} answer 1 goes to
        // slot 2, 2 to 4, 3 to 1 and 4 to 3. Each digit of a code is mapped and the results are
        // written in ascending order: 134 gives 2, 1 and 3, so 123.
        const Perm example{2, 4, 1, 3};
        QTest::newRow("3 to 1") << 3 << example << 1;
        QTest::newRow("134 to 123") << 134 << example << 123;
        QTest::newRow("1234 stays") << 1234 << example << 1234;
        QTest::newRow("1234 stays under another order") << 1234 << Perm{4, 3, 2, 1} << 1234;
        QTest::newRow("24 sorted") << 24 << Perm{3, 2, 4, 1} << 12;
        // Codes that name no answer: only the valid digits count.
        QTest::newRow("0 has no answer") << 0 << example << 0;
        QTest::newRow("5 has no answer") << 5 << example << 0;
        QTest::newRow("9 has no answer") << 9 << example << 0;
        QTest::newRow("59 has no answer") << 59 << example << 0;
        // The 5 is dropped, and answer 1 moves to slot 2.
        QTest::newRow("15 keeps 1") << 15 << example << 2;
        QTest::newRow("1369 keeps 1 and 3") << 1369 << example << 12;
        QTest::newRow("a repeated digit counts once") << 113 << example << 12;
        // The sign is ignored: -3 maps like 3, to slot 1.
        QTest::newRow("negative") << -3 << example << 1;
    }
    void remapsCodesToTheShuffledSlots()
    {
        QFETCH(qint32, code);
        QFETCH(Perm, perm);
        QFETCH(qint32, remapped);
        QCOMPARE(remapCode(code, perm), remapped);
    }

    void theRecordsAnswersMoveToTheirSlots()
    {
        vopros record = question(1, 3);
        record.pictureFile = QStringLiteral("pic.bmp");
        const vopros shuffled = shuffledForm(record, {2, 4, 1, 3});
        QCOMPARE(shuffled.answer1, record.answer3);
        QCOMPARE(shuffled.answer2, record.answer1);
        QCOMPARE(shuffled.answer3, record.answer4);
        QCOMPARE(shuffled.answer4, record.answer2);
        // The right answer, answer 3, moved to slot 1, so the code becomes 1 and still names the
        // same text.
        QCOMPARE(shuffled.rightAnswerCode, 1);
        QCOMPARE(shuffled.answer(shuffled.rightAnswerCode), record.answer3);
        QCOMPARE(shuffled.question, record.question);
        QCOMPARE(shuffled.pictureFile, record.pictureFile);
    }

    // One seed per test start: neighbouring questions must not share their answer order, and
    // over many starts every one of the 24 orders turns up.
    void oneTestStartShufflesEveryDrawnQuestionIndependently()
    {
        std::vector<vopros> records;
        for (int i = 1; i <= 2000; ++i) {
            vopros q;
            q.question = QString::number(i);
            for (int slot = 1; slot <= 4; ++slot)
                q.setAnswer(slot, QString::number(slot));
            // 1234 marks every answer as right, so remapping cannot change it, and only the answer
            // texts show the order.
            q.rightAnswerCode = 1234;
            q.pictureFile = QStringLiteral("n");
            records.push_back(q);
        }
        TestRun run;
        RandomSource random;
        random.seedFromCounter();
        QSet<QString> orders;
        int sameAsPrevious = 0;
        for (int start = 0; start < 40; ++start) {
            std::vector<qint32> asked;
            // Forty starts of 30 out of 2000 share one source seeded once; asked keeps the
            // positions the draw requested, so each question text can be matched to its position.
            drawFrom(run, 30, records, 2000, random, &asked);
            QCOMPARE(run.questionCount(), 30);
            QString previous;
            for (qint32 k = 1; k <= 30; ++k) {
                const vopros& q = run.questionAt(k);
                QCOMPARE(q.question, QString::number(asked[size_t(k - 1)]));
                const QString order = q.answer1 + q.answer2 + q.answer3 + q.answer4;
                auto sorted = order;
                std::sort(sorted.begin(), sorted.end());
                QCOMPARE(sorted, QStringLiteral("1234"));
                QCOMPARE(q.rightAnswerCode, 1234);
                orders.insert(order);
                // The comparison adds 0 or 1; previous is empty for the first question of each
                // start, so that question never counts.
                sameAsPrevious += order == previous;
                previous = order;
            }
        }
        // 40 × 30 = 1200 shuffles make it all but certain that every one of the 24 orders of four
        // answers turns up.
        QCOMPARE(orders.size(), 24);
        // About one in 24 by chance; the same order for every neighbour means a reseed.
        QVERIFY2(sameAsPrevious < 150, qPrintable(QString::number(sameAsPrevious)));
    }

    // A run holds and reads the questions it asks and no other: the cost of a start follows
    // the count asked, whatever the size of the bank.
    void onlyTheDrawnRecordsAreRead()
    {
        std::vector<vopros> records;
        for (int i = 1; i <= 500; ++i)
            records.push_back(question(i, 1));
        TestRun run;
        RandomSource random;
        random.seed(11);
        std::vector<qint32> asked;
        drawFrom(run, 7, records, 500, random, &asked);
        // Only seven positions reach the read callback out of 500 records.
        QCOMPARE(asked.size(), size_t(7));
        QCOMPARE(run.questionCount(), 7);
        for (qint32 k = 1; k <= 7; ++k)
            QCOMPARE(run.questionAt(k).question,
                     QStringLiteral("Вопрос %1").arg(asked[size_t(k - 1)]));
    }

    void readsTheRecordsAtTheGivenPositions()
    {
        // 9 records with a line count of 63; positions may come in any order, and the records come
        // back in that order.
        writeBank(9, 63);
        const std::vector<vopros> read = readQuestionsAt(QStringLiteral("danye.dat"), {9, 1, 5});
        QCOMPARE(read.size(), size_t(3));
        QCOMPARE(read[0].question, QStringLiteral("Вопрос 9"));
        QCOMPARE(read[1].question, QStringLiteral("Вопрос 1"));
        QCOMPARE(read[2].question, QStringLiteral("Вопрос 5"));
        // The bank changed under the start (another computer saved a shorter one).
        QCOMPARE(errorOf([] { readQuestionsAt(QStringLiteral("danye.dat"), {10}); }),
                 fileError(IoText::ReadBeyondEnd, QStringLiteral("danye.dat")));
    }

    // A second start after a finished run is a new run: question 1, nothing counted, a new
    // identity, the new pupil.
    void aNewStartBeginsAFreshRun()
    {
        TestRun run;
        RandomSource random;
        random.seed(1);
        // The start is given a pupil so that the second start can be seen to clear it.
        run.start(settingsFor(2), {2, 2, false}, {QStringLiteral("Первый"), QStringLiteral("1")},
                  random, [](const std::vector<qint32>& positions) {
                      std::vector<vopros> read;
                      for (const qint32 p : positions)
                          read.push_back(question(p, 1));
                      return read;
                  });
        const QString firstId = run.id();
        run.takeUpQuestion();
        run.selectRadio(run.question().rightAnswerCode);
        run.next();
        run.takeUpQuestion();
        // For codes 1 to 4, code % 4 + 1 is another answer (1 gives 2, 4 gives 1), so this answer
        // counts as wrong.
        run.selectRadio(run.question().rightAnswerCode % 4 + 1);
        run.next();
        run.finish(FinishReason::Pupil);
        QCOMPARE(run.correctCount(), 1);
        QCOMPARE(run.wrongCount(), 1);

        drawFrom(run, 2, {question(1, 1), question(2, 2)}, 2, random);
        QCOMPARE(run.questionNumber(), 1);
        QCOMPARE(run.correctCount(), 0);
        QCOMPARE(run.wrongCount(), 0);
        QVERIFY(!run.finished());
        QVERIFY(run.mark().isEmpty());
        QVERIFY(run.pupil().name.isEmpty());
        QCOMPARE(run.id().size(), 32);
        QVERIFY(run.id() != firstId);
    }

    void onlyRecordsReallyLoadedAreDrawable_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("drawable");
        // The rows fit the smaller of the record count and lines / 7 in whole numbers, with 0 for
        // a negative count: 21 gives 3, 15 gives 2, 70 gives 10 but only 3 records exist, 14 gives
        // 2 of 5 records, and 1050 gives 150.
        QTest::newRow("matching") << 3 << 21 << 3;
        QTest::newRow("a stray line") << 2 << 15 << 2;
        QTest::newRow("line count beyond the records") << 3 << 70 << 3;
        QTest::newRow("more records than lines") << 5 << 14 << 2;
        QTest::newRow("empty bank") << 0 << 21 << 0;
        QTest::newRow("negative line count") << 3 << -7 << 0;
        QTest::newRow("no fixed limit") << 150 << 1050 << 150;
    }
    void onlyRecordsReallyLoadedAreDrawable()
    {
        QFETCH(int, records);
        QFETCH(int, lines);
        QFETCH(int, drawable);
        writeBank(records, lines);
        const TestBank bank = readTestBank();
        QCOMPARE(int(bank.recordCount), records);
        QCOMPARE(bank.drawable, drawable);
    }

    void aMissingBankFileIsAFileError_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("line count") << "kv.dat";
        QTest::newRow("bank") << "danye.dat";
    }
    void aMissingBankFileIsAFileError()
    {
        QFETCH(QString, missing);
        writeBank(3, 21);
        // The whole bank is written, then one of its two files is removed; the error must name the
        // missing file.
        QFile::remove(missing);
        QCOMPARE(errorOf([] { readTestBank(); }), fileError(IoText::FileNotFound, missing));
    }

    void aTrailingFragmentIsNoQuestion()
    {
        writeBank(3, 21);
        QFile f(QStringLiteral("danye.dat"));
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'x'));
        f.close();
        // The count stays 3, so the appended bytes are not taken as a record.
        QCOMPARE(readTestBank().recordCount, 3);
    }

    void refusesACountTheBankCannotSupply_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("drawable");
        QTest::addColumn<bool>("refused");
        // A count is refused when it is zero or more than the drawable count; a count equal to it
        // is allowed.
        QTest::newRow("equal") << 5 << 5 << false;
        QTest::newRow("one fewer") << 5 << 4 << true;
        QTest::newRow("empty bank") << 1 << 0 << true;
        QTest::newRow("zero count") << 0 << 10 << true;
        QTest::newRow("thirty") << 30 << 40 << false;
        QTest::newRow("thirty-one") << 31 << 40 << true;
    }
    void refusesACountTheBankCannotSupply()
    {
        QFETCH(int, count);
        QFETCH(int, drawable);
        QFETCH(bool, refused);
        QCOMPARE(testStartRefusal(count, drawable).has_value(), refused);
    }
};

QTEST_GUILESS_MAIN(TestDraw)
#include "tst_draw.moc"
