#include "common/errors.h"
#include "support/error_of.h"
#include "testing/test_run.h"

#include <QTest>

namespace
{

using Intervals = std::array<QString, 4>;

// A test run of the given shuffled questions, asked in bank order, with the first on screen.
TestRunState runOf(const std::vector<qint32>& codes)
{
    TestRunState run;
    for (size_t i = 0; i < codes.size(); ++i) {
        vopros q;
        q.question = QStringLiteral("Вопрос %1").arg(i + 1);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("Слот %1").arg(slot));
        q.rightAnswerCode = codes[i];
        q.pictureFile = QStringLiteral("n");
        run.ShuffledBank[qint32(i + 1)] = q;
        run.DrawnQuestions.push_back(qint32(i + 1));
    }
    run.QuestionsPerTest = qint32(codes.size());
    run.QuestionIndex = 1;
    run.takeUpQuestionOnScreen();
    return run;
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        TestRunState run = runOf({2});
        for (const int k : selections)
            run.selectRadio(k);
        QCOMPARE(run.CorrectCount, correct);
        QCOMPARE(run.WrongCount, wrong);
        if (wrong)
            QCOMPARE(run.WrongList.at(0).questionNo, 1);
    }

    void aRetractedWrongAnswerLeavesEarlierQuestionsAlone()
    {
        TestRunState run = runOf({1, 2});
        run.selectRadio(3);
        run.QuestionIndex = 2;
        run.takeUpQuestionOnScreen();
        run.selectRadio(1);
        run.selectRadio(2);
        QCOMPARE(run.WrongCount, 1);
        QCOMPARE(run.WrongList.at(0).questionNo, 1);
        QCOMPARE(run.CorrectCount, 1);
    }

    void aQuestionWithoutAValidCodeHasNoRightAnswer()
    {
        TestRunState run = runOf({0});
        QCOMPARE(run.CorrectCodeLength, 1);
        for (int k = 1; k <= 4; ++k) {
            run.selectRadio(k);
            QCOMPARE(run.CorrectCount, 0);
            QCOMPARE(run.WrongCount, 1);
        }
    }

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
        TestRunState run = runOf({13});
        QCOMPARE(run.CorrectCode, QStringLiteral("13"));
        QCOMPARE(run.CorrectCodeLength, 2);
        // A box ticked and unticked again leaves no trace.
        run.setCheckBox(2, true);
        run.setCheckBox(2, false);
        for (const int k : ticked)
            run.setCheckBox(k, true);
        run.scoreCheckBoxes();
        QCOMPARE(run.CorrectCount, right ? 1 : 0);
        QCOMPARE(run.WrongCount, right ? 0 : 1);
        if (!right)
            QCOMPARE(run.WrongList.at(0).questionNo, 1);
    }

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
        QTest::newRow("all correct outside the interval")
            << Intervals{"20-25", "7-8", "5-6", "0-4"} << 10 << 10 << "5";
        QTest::newRow("blanks around an interval")
            << Intervals{"9-10", "7-8", "  5-6 ", "0-4"} << 6 << 10 << "3";
        QTest::newRow("overlap: the lowest mark wins")
            << Intervals{"8-10", "6-8", "5-6", "0-4"} << 8 << 10 << "4";
        QTest::newRow("upper bound first matches nothing")
            << Intervals{"10-9", "8-7", "5-8", "0-4"} << 8 << 10 << "3";
        // A count in a gap gets the mark of the nearest interval below it.
        QTest::newRow("gap above 7-8") << Intervals{"10-10", "7-8", "5-6", "0-4"} << 9 << 10 << "4";
        QTest::newRow("gap above 0-3") << Intervals{"9-10", "7-8", "5-6", "0-3"} << 4 << 10 << "2";
        QTest::newRow("gap with nothing below")
            << Intervals{"9-10", "7-8", "5-6", "3-4"} << 1 << 10 << "2";
    }
    void marks()
    {
        QFETCH(Intervals, intervals);
        QFETCH(int, correct);
        QFETCH(int, asked);
        QFETCH(QString, mark);
        QCOMPARE(computeMark(correct, asked, intervals), mark);
    }

    void aMarkDoesNotDependOnThePreviousRun()
    {
        const Intervals gaps{"10-10", "7-8", "5-6", "0-4"};
        QCOMPARE(computeMark(10, 10, gaps), QStringLiteral("5"));
        QCOMPARE(computeMark(9, 10, gaps), QStringLiteral("4"));
    }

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
        QCOMPARE(errorOf([&] { computeMark(10, 10, intervals); }), error);
    }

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
        TestRunState run = runOf({code});
        QCOMPARE(run.correctAnswerTexts(1), texts);
    }
};

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
