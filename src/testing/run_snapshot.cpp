/*
 * Turns a TestRun into one JSON object and back, so that a store can keep a run across a restart.
 * snapshot() writes the settings and the pupil, then the draw (each question's bank position,
 * stored record and answer permutation), and apart from it each question's answer row of chosen
 * slots, outcome, taken flag and time. restore() builds a fresh TestRun from such an object,
 * rebuilds each shown form from its record and permutation, and replaces this run only once every
 * check has passed. The question on screen carries its elapsed time into the snapshot and is timed
 * again from the moment of restore.
 */
#include "testing/run.h"

#include "common/platform.h"

#include <QJsonArray>

#include <algorithm>

namespace
{

// The short keys here are the ones questionFromJson reads back.
QJsonObject questionToJson(const vopros& q)
{
    return {{QStringLiteral("q"), q.question},
            {QStringLiteral("a"), QJsonArray{q.answer1, q.answer2, q.answer3, q.answer4}},
            {QStringLiteral("code"), q.rightAnswerCode},
            {QStringLiteral("picture"), q.pictureFile}};
}

vopros questionFromJson(const QJsonObject& o)
{
    vopros q;
    q.question = o.value(QStringLiteral("q")).toString();
    const QJsonArray a = o.value(QStringLiteral("a")).toArray();
    // An entry missing from "a" reads as an empty string, so a short array still gives four
    // answers.
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, a.at(slot - 1).toString());
    q.rightAnswerCode = o.value(QStringLiteral("code")).toInt();
    q.pictureFile = o.value(QStringLiteral("picture")).toString();
    return q;
}

QJsonArray texts(const std::array<QString, 4>& values)
{
    return {values[0], values[1], values[2], values[3]};
}

// Four distinct slots 1 to 4, or nothing.
std::optional<std::array<int, 4>> permFromJson(const QJsonArray& a)
{
    // The entries are read before the size test; an entry past the end reads as 0, which the check
    // below refuses anyway.
    std::array<int, 4> perm{};
    for (int j = 0; j < 4; ++j)
        perm[size_t(j)] = a.at(j).toInt();
    std::array<int, 4> sorted = perm;
    std::sort(sorted.begin(), sorted.end());
    // For example, [2,1,4,3] sorts to 1,2,3,4 and is kept, while [1,1,3,4] or a five-entry array
    // is refused.
    if (a.size() != 4 || sorted != std::array<int, 4>{1, 2, 3, 4})
        return std::nullopt;
    return perm;
}

} // namespace

QJsonObject TestRun::snapshot() const
{
    QJsonArray drawn;
    QJsonArray answers;
    // One clock reading serves every question, and only the timed one uses it.
    const QDateTime now = currentDateTime();
    for (size_t k = 0; k < questions_.size(); ++k) {
        const Drawn& q = questions_[k];
        drawn.append(QJsonObject{
            {QStringLiteral("position"), q.position},
            {QStringLiteral("record"), questionToJson(q.record)},
            {QStringLiteral("perm"), QJsonArray{q.perm[0], q.perm[1], q.perm[2], q.perm[3]}}});
        // The time the question on screen has been there until now.
        qint64 ms = q.milliseconds;
        // For example, 3000 ms already stored plus 1500 ms on screen since timedSince_ writes
        // 4500; the clamp keeps a clock set back from subtracting time.
        if (timedQuestion_ == qint32(k + 1))
            ms += std::max<qint64>(0, timedSince_.msecsTo(now));
        // restore reads the entries by index: slots at 0, outcome at 1, taken at 2, time at 3.
        answers.append(QJsonArray{q.slots, int(q.scored), q.taken, double(ms)});
    }
    QJsonArray wrong;
    // These are 0-based indices into the draw, which restore checks against the draw's length.
    for (const size_t k : wrongOrder_)
        wrong.append(qint64(k));
    QJsonArray ticked;
    for (const bool t : ticked_)
        ticked.append(t);
    return {
        {QStringLiteral("id"), id_},
        {QStringLiteral("count"), settings_.questionsPerTest},
        {QStringLiteral("intervals"), texts(settings_.markIntervals)},
        {QStringLiteral("topic"), settings_.topic},
        {QStringLiteral("way"), int(settings_.way)},
        {QStringLiteral("work"), settings_.work},
        {QStringLiteral("pupil"), pupil_.name},
        {QStringLiteral("date"), pupil_.date},
        {QStringLiteral("drawn"), drawn},
        {QStringLiteral("answers"), answers},
        {QStringLiteral("wrong"), wrong},
        {QStringLiteral("index"), index_},
        {QStringLiteral("correct"), correct_},
        {QStringLiteral("codeLength"), codeLength_},
        {QStringLiteral("ticked"), ticked},
        {QStringLiteral("mark"), mark_},
        {QStringLiteral("finished"), finished_},
        {QStringLiteral("reason"), int(reason_)},
        {QStringLiteral("finishedAt"), double(finishedAt_.toMSecsSinceEpoch())},
    };
}

bool TestRun::restore(const QJsonObject& o)
{
    // Everything is built in a local run, so any failed check returns false with this run
    // untouched.
    TestRun run;
    run.id_ = o.value(QStringLiteral("id")).toString();
    run.settings_.questionsPerTest = o.value(QStringLiteral("count")).toInt();
    const QJsonArray intervals = o.value(QStringLiteral("intervals")).toArray();
    for (int i = 0; i < 4; ++i)
        run.settings_.markIntervals[size_t(i)] = intervals.at(i).toString();
    run.settings_.topic = o.value(QStringLiteral("topic")).toString();
    // An out-of-range number becomes the nearest RunWay value rather than refusing the snapshot.
    run.settings_.way = RunWay(std::clamp(o.value(QStringLiteral("way")).toInt(), 0, 2));
    run.settings_.work = o.value(QStringLiteral("work")).toString();
    run.pupil_.name = o.value(QStringLiteral("pupil")).toString();
    run.pupil_.date = o.value(QStringLiteral("date")).toString();

    const QJsonArray drawn = o.value(QStringLiteral("drawn")).toArray();
    const QJsonArray answers = o.value(QStringLiteral("answers")).toArray();
    // A snapshot with no id, an empty draw, or an answers list of a different length is refused.
    if (run.id_.isEmpty() || drawn.isEmpty() || answers.size() != drawn.size())
        return false;
    for (qsizetype k = 0; k < drawn.size(); ++k) {
        const QJsonObject d = drawn.at(k).toObject();
        const auto perm = permFromJson(d.value(QStringLiteral("perm")).toArray());
        if (!perm)
            return false;
        Drawn q;
        q.position = d.value(QStringLiteral("position")).toInt();
        q.record = questionFromJson(d.value(QStringLiteral("record")).toObject());
        q.perm = *perm;
        // The shown form is recomputed rather than stored, so it always matches the record and the
        // permutation.
        q.shown = shuffledForm(q.record, q.perm);
        const QJsonArray a = answers.at(k).toArray();
        // At most four slots can be chosen, so longer text is cut to four characters.
        q.slots = a.at(0).toString().left(4);
        q.scored = Scored(std::clamp(a.at(1).toInt(), 0, 2));
        q.taken = a.at(2).toBool();
        q.milliseconds = std::max<qint64>(0, qint64(a.at(3).toDouble()));
        run.questions_.push_back(std::move(q));
    }
    for (const QJsonValue w : o.value(QStringLiteral("wrong")).toArray()) {
        // A value that is not an integer becomes -1 and fails the range check.
        const qint64 k = w.toInteger(-1);
        if (k < 0 || k >= qint64(run.questions_.size()))
            return false;
        run.wrongOrder_.push_back(size_t(k));
    }
    run.index_ = o.value(QStringLiteral("index")).toInt();
    run.correct_ = o.value(QStringLiteral("correct")).toInt();
    run.codeLength_ = o.value(QStringLiteral("codeLength")).toInt();
    const QJsonArray ticked = o.value(QStringLiteral("ticked")).toArray();
    for (int i = 0; i < 4; ++i)
        run.ticked_[size_t(i)] = ticked.at(i).toBool();
    run.mark_ = o.value(QStringLiteral("mark")).toString();
    run.finished_ = o.value(QStringLiteral("finished")).toBool();
    run.reason_ = FinishReason(std::clamp(o.value(QStringLiteral("reason")).toInt(), 0, 2));
    run.finishedAt_ =
        QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("finishedAt")).toDouble()));
    // The position may be one past the last question, the state before the finish; with 10
    // questions, 1 to 11 pass.
    if (run.index_ < 1 || run.index_ > run.questionCount() + 1)
        return false;
    // The question on screen is timed again from now.
    if (run.questionOnScreen() && !run.finished_) {
        // Time up to the snapshot is already in milliseconds, so the gap while the program was
        // stopped is not counted.
        run.timedQuestion_ = run.index_;
        run.timedSince_ = currentDateTime();
    }
    *this = std::move(run);
    return true;
}
