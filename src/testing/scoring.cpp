#include "testing/test_run.h"

#include "common/convert.h"
#include "common/platform.h"

void TestRunState::takeUpQuestionOnScreen()
{
    const vopros& q = bankQuestion(drawnQuestion(QuestionIndex));
    CorrectCode = QString::number(q.rightAnswerCode);
    CorrectCodeLength = qint32(CorrectCode.size());
    GivenAnswers = {};
    radioOutcome = RadioOutcome::None;
    if (TimedQuestion != QuestionIndex) {
        stopTiming();
        TimedQuestion = QuestionIndex;
        TimedSince = currentDateTime();
    }
}

void TestRunState::stopTiming()
{
    if (TimedQuestion >= 1 && size_t(TimedQuestion) <= Answers.size())
        Answers[size_t(TimedQuestion - 1)].milliseconds +=
            std::max<qint64>(0, TimedSince.msecsTo(currentDateTime()));
    TimedQuestion = 0;
}

namespace
{

QuestionAnswer* answerOnScreen(TestRunState& run)
{
    if (!run.questionOnScreen() || size_t(run.QuestionIndex) > run.Answers.size())
        return nullptr;
    return &run.Answers[size_t(run.QuestionIndex - 1)];
}

void recordWrong(TestRunState& run, qint32 bankPosition)
{
    ++run.WrongCount;
    run.wrongEntry(run.WrongCount).questionNo = bankPosition;
}

} // namespace

void TestRunState::selectRadio(int k)
{
    if (!questionOnScreen())
        return;
    const qint32 q = drawnQuestion(QuestionIndex);
    // A question keeps one outcome: the button selected last.
    if (radioOutcome == RadioOutcome::Correct)
        --CorrectCount;
    else if (radioOutcome == RadioOutcome::Wrong)
        --WrongCount;
    if (bankQuestion(q).rightAnswerCode == k) {
        ++CorrectCount;
        radioOutcome = RadioOutcome::Correct;
    } else {
        recordWrong(*this, q);
        radioOutcome = RadioOutcome::Wrong;
    }
    if (QuestionAnswer* answer = answerOnScreen(*this)) {
        answer->slots = QString::number(k);
        answer->right = radioOutcome == RadioOutcome::Correct;
    }
}

void TestRunState::setCheckBox(int k, bool ticked)
{
    GivenAnswers[size_t(k - 1)] = ticked ? QString::number(k) : QString();
    if (QuestionAnswer* answer = answerOnScreen(*this))
        answer->slots = GivenAnswers[0] + GivenAnswers[1] + GivenAnswers[2] + GivenAnswers[3];
}

void TestRunState::scoreCheckBoxes()
{
    if (CorrectCodeLength <= 1 || !questionOnScreen())
        return;
    const auto& given = GivenAnswers;
    const bool right = given[0] + given[1] + given[2] + given[3] == CorrectCode;
    if (right)
        ++CorrectCount;
    else
        recordWrong(*this, drawnQuestion(QuestionIndex));
    if (QuestionAnswer* answer = answerOnScreen(*this))
        answer->right = right;
}

IntervalText ParseInterval(const QString& text)
{
    IntervalText bounds;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype dash = text.indexOf(u'-', i);
    if (dash < 0) {
        // No upper bound at all: the empty text fails its conversion.
        bounds.lower = text.mid(i);
        return bounds;
    }
    bounds.lower = text.mid(i, dash - i);
    qsizetype end = text.indexOf(u' ', dash + 1);
    if (end < 0)
        end = text.size();
    bounds.upper = text.mid(dash + 1, end - dash - 1);
    return bounds;
}

QString computeMark(qint32 correct, qint32 asked, const std::array<QString, 4>& intervals)
{
    static const QString Marks[4] = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                                     QStringLiteral("2")};
    QString mark;
    // Without an interval covering the count, the nearest one below it decides.
    QString below = QStringLiteral("2");
    qint32 belowTop = -1;
    for (int i = 0; i < 4; ++i) {
        const IntervalText bounds = ParseInterval(intervals[size_t(i)]);
        const qint32 lo = strToInt(bounds.lower);
        const qint32 hi = strToInt(bounds.upper);
        // Later rules overwrite earlier ones: with overlapping intervals the lowest mark wins.
        if ((lo <= correct && correct <= hi) || (i == 0 && correct == asked))
            mark = Marks[i];
        const qint32 top = std::max(lo, hi);
        if (top < correct && top >= belowTop) {
            belowTop = top;
            below = Marks[i];
        }
    }
    return mark.isEmpty() ? below : mark;
}

void TestRunState::awardMark()
{
    Mark = computeMark(CorrectCount, QuestionsPerTest, markIntervals());
}

QStringList TestRunState::correctAnswerTexts(qint32 bankPosition) const
{
    const vopros& q = bankQuestion(bankPosition);
    QStringList texts;
    for (const QChar c : QString::number(q.rightAnswerCode)) {
        const int slot = c.unicode() - u'0';
        if (slot >= 1 && slot <= 4)
            texts.append(q.answer(slot));
    }
    return texts;
}
