/*
 * Runs one test. start checks the bank, draws the questions, shuffles their answers and resets the
 * run. For each question, takeUpQuestion starts its timing, selectRadio and setCheckBox record the
 * slots chosen, and next scores a multi-answer question and moves on. finish computes the mark,
 * and result reports every question with its choices turned back to the answers' own numbers.
 * index_ is 1-based, and wrongOrder_ holds indices into questions_ in the order they were last
 * scored wrong.
 */
#include "testing/run.h"

#include "common/errors.h"
#include "common/platform.h"

#include <algorithm>

void TestRun::start(const RunSettings& settings, const TestBank& bank, const RunPupil& pupil,
                    RandomSource& random, const RecordReader& read)
{
    // A refusal throws before anything is drawn, leaving the current run untouched.
    if (const auto refusal = testStartRefusal(settings.questionsPerTest, bank))
        throw AppError(*refusal);
    const std::vector<qint32> drawn =
        PickQuestions(random, bank.drawable, settings.questionsPerTest);
    const std::vector<vopros> records = read(drawn);
    std::vector<Drawn> questions;
    for (size_t k = 0; k < drawn.size(); ++k) {
        Drawn q;
        q.position = drawn[k];
        // at throws when read returns fewer records than positions asked for.
        q.record = records.at(k);
        q.perm = ShuffleSlots(random);
        q.shown = shuffledForm(q.record, q.perm);
        questions.push_back(std::move(q));
    }
    *this = TestRun();
    id_ = newRunId();
    settings_ = settings;
    pupil_ = pupil;
    questions_ = std::move(questions);
    index_ = 1;
}

TestRun::Drawn& TestRun::onScreen()
{
    // After the last next, index_ is one past the end, and at throws.
    return questions_.at(size_t(index_ - 1));
}

const TestRun::Drawn& TestRun::onScreen() const
{
    return questions_.at(size_t(index_ - 1));
}

const vopros& TestRun::question() const
{
    return onScreen().shown;
}

const vopros& TestRun::questionAt(qint32 position) const
{
    return questions_.at(size_t(position - 1)).shown;
}

void TestRun::takeUpQuestion()
{
    if (!questionOnScreen() || finished_)
        return;
    Drawn& q = onScreen();
    // The digit count of the right code tells how the question is scored: code 24 gives 2, so the
    // check boxes are scored in next; a single digit is scored by selectRadio.
    codeLength_ = qint32(QString::number(q.shown.rightAnswerCode).size());
    ticked_ = {};
    q.taken = true;
    // Taking up the same question again keeps its timing running, so its time adds up across
    // visits.
    if (timedQuestion_ != index_) {
        stopTiming();
        timedQuestion_ = index_;
        timedSince_ = currentDateTime();
    }
}

void TestRun::stopTiming()
{
    if (timedQuestion_ >= 1 && timedQuestion_ <= questionCount())
        questions_[size_t(timedQuestion_ - 1)].milliseconds +=
            std::max<qint64>(0, timedSince_.msecsTo(currentDateTime()));
    timedQuestion_ = 0;
}

void TestRun::score(Drawn& q, bool right)
{
    // A question keeps one outcome: the last one given.
    if (q.scored == Scored::Right)
        --correct_;
    else if (q.scored == Scored::Wrong)
        std::erase(wrongOrder_, size_t(&q - questions_.data()));
    q.scored = right ? Scored::Right : Scored::Wrong;
    if (right)
        ++correct_;
    else
        wrongOrder_.push_back(size_t(&q - questions_.data()));
}

void TestRun::selectRadio(int slot)
{
    if (!questionOnScreen() || finished_)
        return;
    Drawn& q = onScreen();
    q.slots = QString::number(slot);
    // A radio choice is right only when the code is that single slot number.
    score(q, q.shown.rightAnswerCode == slot);
}

void TestRun::setCheckBox(int slot, bool ticked)
{
    if (!questionOnScreen() || finished_ || slot < 1 || slot > 4)
        return;
    // Slots outside 1 to 4 are ignored, so ticked_ is never indexed out of range.
    ticked_[size_t(slot - 1)] = ticked;
    onScreen().slots = tickedSlots();
}

QString TestRun::tickedSlots() const
{
    QString slots;
    for (int slot = 1; slot <= 4; ++slot)
        if (ticked_[size_t(slot - 1)])
            slots += QChar(u'0' + slot);
    return slots;
}

void TestRun::next()
{
    if (!questionOnScreen() || finished_)
        return;
    Drawn& q = onScreen();
    // One-answer questions were scored by their radio buttons.
    if (codeLength_ > 1)
        score(q, tickedSlots() == QString::number(q.shown.rightAnswerCode));
    stopTiming();
    ++index_;
}

FinishedRun TestRun::finish(FinishReason reason)
{
    Q_ASSERT(started() && !finished_);
    // The mark is taken out of the configured count, so questions never scored count against the
    // pupil.
    mark_ = computeMark(correct_, settings_.questionsPerTest, settings_.markIntervals);
    stopTiming();
    finished_ = true;
    reason_ = reason;
    finishedAt_ = currentDateTime();
    return result();
}

void TestRun::finishAsRecorded(const std::vector<AnsweredQuestion>& answers, FinishReason reason)
{
    Q_ASSERT(started() && !finished_);
    correct_ = 0;
    wrongOrder_.clear();
    timedQuestion_ = 0;
    // Every question's slots and outcome are rebuilt from the recorded answers, replacing anything
    // scored on screen.
    for (size_t k = 0; k < questions_.size(); ++k) {
        Drawn& q = questions_[k];
        q.slots.clear();
        q.scored = Scored::None;
        if (k >= answers.size() || answers[k].chosen == 0)
            continue;
        // The answers' own numbers back to the slots shown.
        for (int j = 1; j <= 4; ++j)
            if (answers[k].chosen & AnswerSet(1u << (j - 1)))
                q.slots += QChar(u'0' + q.perm[size_t(j - 1)]);
        std::sort(q.slots.begin(), q.slots.end());
        q.taken = true;
        score(q, answers[k].right);
    }
    // Puts the index past the last question before finish, as a finish after the last next would.
    index_ = questionCount() + 1;
    finish(reason);
}

FinishedQuestion TestRun::finishedQuestion(const Drawn& q) const
{
    FinishedQuestion f;
    f.question = q.record;
    // The slots shown back to the answers' own numbers.
    for (const QChar c : q.slots)
        for (int j = 1; j <= 4; ++j)
            if (q.perm[size_t(j - 1)] == c.unicode() - u'0')
                f.chosen |= AnswerSet(1u << (j - 1));
    switch (q.scored) {
    case Scored::Right:
        f.outcome = QuestionOutcome::Right;
        break;
    case Scored::Wrong:
        f.outcome = QuestionOutcome::Wrong;
        break;
    case Scored::None:
        // taken separates a question that was shown but left unanswered from one the run never
        // reached.
        f.outcome = q.taken ? QuestionOutcome::NotAnswered : QuestionOutcome::NotShown;
        break;
    }
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    f.seconds = qint32((q.milliseconds + 500) / 1000);
    return f;
}

FinishedRun TestRun::result() const
{
    FinishedRun run;
    run.id = id_;
    run.pupil = pupil_.name;
    run.date = pupil_.date;
    run.finishedAt = finishedAt_;
    run.topic = settings_.topic;
    run.mark = mark_;
    run.way = settings_.way;
    run.work = settings_.work;
    for (const Drawn& q : questions_)
        run.questions.push_back(finishedQuestion(q));
    return run;
}

const vopros& TestRun::wrongQuestion(qint32 position) const
{
    // position counts from 1 through the questions last scored wrong, in the order they were
    // scored.
    return questions_.at(wrongOrder_.at(size_t(position - 1))).shown;
}

const QString& TestRun::wrongChoice(qint32 position) const
{
    return questions_.at(wrongOrder_.at(size_t(position - 1))).slots;
}

QStringList TestRun::correctAnswerTexts(const vopros& shown)
{
    QStringList texts;
    // Each digit of the code is a slot of the shown form, so code 24 lists the answers in slots 2
    // and 4.
    for (const QChar c : QString::number(shown.rightAnswerCode)) {
        const int slot = c.unicode() - u'0';
        if (slot >= 1 && slot <= 4)
            texts.append(shown.answer(slot));
    }
    return texts;
}
