/*
 * Tests the scoring rules of a test run without any window. They cover how radio and check-box
 * selections become correct and wrong counts, how interval texts split into bounds, and how
 * computeMark maps a correct count onto the four mark intervals. They also cover the failures
 * raised for bad intervals and how the review lists a question's correct answers. The helpers
 * build a TestRun from a list of right-answer codes. slotOf finds where a shuffled answer landed
 * on screen, so each test names an answer by its own number and never by its slot.
 */
#include "common/errors.h"
#include "support/error_of.h"
#include "testing/run.h"

#include <QTest>

namespace
{

using Intervals = std::array<QString, 4>;

// Builds the record numbered `number`, with answers "Ответ 1" to "Ответ 4" and the given code. Its
// picture file is "n", the value the window tests use for a question without a picture.
vopros question(int number, qint32 code)
{
    vopros q;
    q.question = QStringLiteral("Вопрос %1").arg(number);
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, QStringLiteral("Ответ %1").arg(j));
    // Each digit of the code names a right answer by its own number: 2 means answer 2 and 13 means
    // answers 1 and 3. Code 0 names none, and the run then treats the question as having no right
    // answer.
    q.rightAnswerCode = code;
    q.pictureFile = QStringLiteral("n");
    return q;
}

// A run of questions with these codes, the first question on screen. The questions and
// their answers come in a random order; tests name an answer by its own number.
TestRun runOf(const std::vector<qint32>& codes)
{
    RunSettings settings;
    // Asking as many questions as there are codes makes the run draw every record once.
    settings.questionsPerTest = qint32(codes.size());
    // With fewer than nine questions, every possible count falls into "0-8", so the run can always
    // compute a mark; these tests never check it.
    settings.markIntervals = {QStringLiteral("9-9"), QStringLiteral("9-9"), QStringLiteral("9-9"),
                              QStringLiteral("0-8")};
    RandomSource random;
    random.seedFromCounter();
    TestRun run;
    const qint32 n = qint32(codes.size());
    // The loader is handed 1-based bank positions, so `p - 1` indexes `codes`. Each record is
    // named after its position, which is why a one-code run always asks "Вопрос 1".
    run.start(settings, {n, n, false}, {}, random, [&](const std::vector<qint32>& positions) {
        std::vector<vopros> read;
        for (const qint32 p : positions)
            read.push_back(question(p, codes[size_t(p - 1)]));
        return read;
    });
    // Puts the first drawn question on screen, so that question() and the selections that follow
    // refer to it.
    run.takeUpQuestion();
    return run;
}

// The slot answer `own` of the question on screen is shown in.
int slotOf(const TestRun& run, int own)
{
    // Compares each slot's text with the answer's own text. It returns 0 when no slot matches, for
    // example for an `own` outside 1 to 4.
    for (int slot = 1; slot <= 4; ++slot)
        if (run.question().answer(slot) == QStringLiteral("Ответ %1").arg(own))
            return slot;
    return 0;
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The question's code is 2, and each list names answers by their own number in the order they
    // are selected. Only the last one decides, so {2, 4} ends wrong and {1, 3, 2} ends right.
    void theLastRadioSelectionIsTheQuestionsOutcome_data()
    {
        QTest::addColumn<QList<int>>("selections");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("wrong");
        QTest::newRow("right") << QList<int>{2} << 1 << 0;
        QTest::newRow("wrong") << QList<int>{3} << 0 << 1;
        QTest::newRow("wrong then right") << QList<int>{1, 2} << 1 << 0;
        QTest::newRow("right then wrong") << QList<int>{2, 4} << 0 << 1;
        QTest::newRow("wrong, wrong, right") << QList<int>{1, 3, 2} << 1 << 0;
        QTest::newRow("right, wrong, right") << QList<int>{2, 1, 2} << 1 << 0;
    }
    void theLastRadioSelectionIsTheQuestionsOutcome()
    {
        QFETCH(QList<int>, selections);
        QFETCH(int, correct);
        QFETCH(int, wrong);
        TestRun run = runOf({2});
        // The counts are checked without next(): a radio selection updates them at once, and each
        // later selection replaces the earlier outcome instead of adding to it.
        for (const int k : selections)
            run.selectRadio(slotOf(run, k));
        QCOMPARE(run.correctCount(), correct);
        QCOMPARE(run.wrongCount(), wrong);
        // A wrong outcome also puts the question into the wrong list as its first entry.
        if (wrong)
            QCOMPARE(run.wrongQuestion(1).question, QStringLiteral("Вопрос 1"));
    }

    // Both questions have code 1. The first is answered wrong with answer 3. The second is
    // answered wrong with 2 and then right with 1. Retracting the second question's wrong answer
    // must remove only that question's entry, so the first question stays listed as wrong question
    // 1.
    void aRetractedWrongAnswerLeavesEarlierQuestionsAlone()
    {
        TestRun run = runOf({1, 1});
        const QString first = run.question().question;
        run.selectRadio(slotOf(run, 3));
        // next() ends the first question and takeUpQuestion() shows the second; both calls are
        // needed to move on.
        run.next();
        run.takeUpQuestion();
        run.selectRadio(slotOf(run, 2));
        run.selectRadio(slotOf(run, 1));
        QCOMPARE(run.wrongCount(), 1);
        QCOMPARE(run.wrongQuestion(1).question, first);
        QCOMPARE(run.correctCount(), 1);
    }

    // With code 0 the question takes a single answer through radio buttons, and every slot counts
    // as wrong.
    void aQuestionWithoutAValidCodeHasNoRightAnswer()
    {
        TestRun run = runOf({0});
        QVERIFY(!run.multipleAnswers());
        for (int k = 1; k <= 4; ++k) {
            // The slot number is used directly here, because no answer is right and the shuffle
            // does not matter.
            run.selectRadio(k);
            QCOMPARE(run.correctCount(), 0);
            // The wrong count stays at 1 through all four selections: reselecting one question
            // never adds a second wrong entry.
            QCOMPARE(run.wrongCount(), 1);
        }
    }

    // Code 13 makes answers 1 and 3 right. Only exactly that set counts, in any order: a superset,
    // a subset, no box at all or all four boxes are wrong.
    void checkBoxesCountOnlyWhenExactlyTheRightOnesAreTicked_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("right");
        QTest::newRow("1 and 3") << QList<int>{1, 3} << true;
        QTest::newRow("3 then 1") << QList<int>{3, 1} << true;
        QTest::newRow("1, 3 and 4") << QList<int>{1, 3, 4} << false;
        QTest::newRow("1 alone") << QList<int>{1} << false;
        QTest::newRow("all unticked") << QList<int>{} << false;
        QTest::newRow("all four") << QList<int>{1, 2, 3, 4} << false;
    }
    void checkBoxesCountOnlyWhenExactlyTheRightOnesAreTicked()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(bool, right);
        TestRun run = runOf({13});
        QVERIFY(run.multipleAnswers());
        // A box ticked and unticked again leaves no trace.
        run.setCheckBox(slotOf(run, 2), true);
        run.setCheckBox(slotOf(run, 2), false);
        for (const int k : ticked)
            run.setCheckBox(slotOf(run, k), true);
        // Unlike a radio selection, ticked boxes are scored only when next() ends the question.
        run.next();
        QCOMPARE(run.correctCount(), right ? 1 : 0);
        QCOMPARE(run.wrongCount(), right ? 0 : 1);
        if (!right)
            QCOMPARE(run.wrongQuestion(1).question, QStringLiteral("Вопрос 1"));
    }

    // Each row gives the interval text and the expected bounds. The blanks at both ends are
    // dropped but a blank inside a bound is kept, so "5 -6" gives "5 ". Without a dash the whole
    // text is the lower bound and the upper bound is empty.
    void parsesIntervals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("plain") << "5-6"
                               << "5"
                               << "6";
        QTest::newRow("leading blanks") << "   5-6"
                                        << "5"
                                        << "6";
        QTest::newRow("trailing blank") << "5-6 "
                                        << "5"
                                        << "6";
        QTest::newRow("two digits") << "18-20"
                                    << "18"
                                    << "20";
        QTest::newRow("blank inside a bound stays") << "5 -6"
                                                    << "5 "
                                                    << "6";
        QTest::newRow("no dash") << "56"
                                 << "56"
                                 << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void parsesIntervals()
    {
        QFETCH(QString, text);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        const IntervalText bounds = ParseInterval(text);
        QCOMPARE(bounds.lower, lower);
        QCOMPARE(bounds.upper, upper);
    }

    // The table is 9-10 for "5", 7-8 for "4", 5-6 for "3" and 0-4 for "2", with 10 asked. The loop
    // derives each expected mark from the count: for example 8 is below 9 but not below 7, so it
    // gets "4".
    void marks_data()
    {
        QTest::addColumn<Intervals>("intervals");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("mark");
        const Intervals table{"9-10", "7-8", "5-6", "0-4"};
        for (int c = 0; c <= 10; ++c) {
            const char* mark = c >= 9 ? "5" : c >= 7 ? "4" : c >= 5 ? "3" : "2";
            QTest::addRow("table, %d of 10", c) << table << c << 10 << QString::fromLatin1(mark);
        }
        // Ten of ten correct gets "5" even though "20-25" does not hold 10: a full score gets the
        // top mark whatever its interval says.
        QTest::newRow("all correct outside the interval")
            << Intervals{"20-25", "7-8", "5-6", "0-4"} << 10 << 10 << "5";
        // The padded interval still matches, because the blanks at its ends are dropped before
        // conversion.
        QTest::newRow("blanks around an interval")
            << Intervals{"9-10", "7-8", "  5-6 ", "0-4"} << 6 << 10 << "3";
        // A count of 8 lies in both "8-10" and "6-8". The lower mark, "4", is the one given.
        QTest::newRow("overlap: the lowest mark wins")
            << Intervals{"8-10", "6-8", "5-6", "0-4"} << 8 << 10 << "4";
        // "10-9" and "8-7" have the upper bound first and hold no count, so 8 falls through to
        // "5-8" and gets "3".
        QTest::newRow("upper bound first matches nothing")
            << Intervals{"10-9", "8-7", "5-8", "0-4"} << 8 << 10 << "3";
        // A count in a gap gets the mark of the nearest interval below it.
        QTest::newRow("gap above 7-8") << Intervals{"10-10", "7-8", "5-6", "0-4"} << 9 << 10 << "4";
        QTest::newRow("gap above 0-3") << Intervals{"9-10", "7-8", "5-6", "0-3"} << 4 << 10 << "2";
        // The intervals start at 3, so 1 has no interval at or below it and still gets the lowest
        // mark, "2".
        QTest::newRow("gap with nothing below")
            << Intervals{"9-10", "7-8", "5-6", "3-4"} << 1 << 10 << "2";
    }
    void marks()
    {
        QFETCH(Intervals, intervals);
        QFETCH(int, correct);
        QFETCH(int, asked);
        QFETCH(QString, mark);
        // computeMark takes the correct count, the number asked, and the four interval texts from
        // the highest mark down.
        QCOMPARE(computeMark(correct, asked, intervals), mark);
    }

    // A count of 10 first gets "5". A count of 9, which falls in the gap above "7-8", must then
    // get "4" and not keep the "5" from the call before.
    void aMarkDoesNotDependOnThePreviousRun()
    {
        const Intervals gaps{"10-10", "7-8", "5-6", "0-4"};
        QCOMPARE(computeMark(10, 10, gaps), QStringLiteral("5"));
        QCOMPARE(computeMark(9, 10, gaps), QStringLiteral("4"));
    }

    // Each row's error is the failed conversion of the bound text. "78" has no dash, so its empty
    // upper bound fails. "5 -6" keeps the blank in "5 ", which fails. "x" fails on its letter.
    void aBadIntervalFailsWithTheConversionError_data()
    {
        QTest::addColumn<Intervals>("intervals");
        QTest::addColumn<QString>("error");
        QTest::newRow("no dash") << Intervals{"9-10", "78", "5-6", "0-4"}
                                 << "'' is not a valid integer value";
        QTest::newRow("blank inside")
            << Intervals{"9-10", "7-8", "5 -6", "0-4"} << "'5 ' is not a valid integer value";
        QTest::newRow("letters") << Intervals{"9-10", "7-8", "5-6", "0-x"}
                                 << "'x' is not a valid integer value";
    }
    void aBadIntervalFailsWithTheConversionError()
    {
        QFETCH(Intervals, intervals);
        QFETCH(QString, error);
        // errorOf gives the message of the failure raised by the call, and that message is
        // compared with the expected text.
        QCOMPARE(errorOf([&] { computeMark(10, 10, intervals); }), error);
    }

    // Here the answers are set straight into slots, so the code's digits name slots. The expected
    // texts come in ascending slot order, and code 0 gives an empty list.
    void theReviewListsTheCorrectAnswersInSlotOrder_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one answer") << 3 << QStringList{"Слот 3"};
        QTest::newRow("24") << 24 << QStringList{"Слот 2", "Слот 4"};
        QTest::newRow("1234") << 1234 << QStringList{"Слот 1", "Слот 2", "Слот 3", "Слот 4"};
        QTest::newRow("no valid code") << 0 << QStringList{};
    }
    void theReviewListsTheCorrectAnswersInSlotOrder()
    {
        QFETCH(qint32, code);
        QFETCH(QStringList, texts);
        vopros shown;
        for (int slot = 1; slot <= 4; ++slot)
            shown.setAnswer(slot, QStringLiteral("Слот %1").arg(slot));
        shown.rightAnswerCode = code;
        QCOMPARE(TestRun::correctAnswerTexts(shown), texts);
    }
};

// The scoring needs no widgets, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
