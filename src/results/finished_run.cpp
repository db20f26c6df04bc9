/*
 * Turns a finished run into the entries of the statistics, the journal and the answers log, and
 * makes run identities. Both kinds of identity are 16 bytes written as 32 hexadecimal digits,
 * which answersLogRecord turns back into bytes.
 */
#include "results/finished_run.h"

#include "common/short_text.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace
{

constexpr int IdBytes = 16;

} // namespace

QString newRunId()
{
    QByteArray raw(IdBytes, Qt::Uninitialized);
    // Four 32-bit words from the system's random source fill the 16 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), IdBytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QString runIdOf(const QString& name)
{
    // The identity is the first 16 bytes of the SHA-256 of the name's UTF-8. So the same name
    // always gives the same identity, in the same shape as newRunId's.
    return QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).left(IdBytes).toHex());
}

std::vector<statistika> statisticsEntries(const FinishedRun& run, const QString& date)
{
    std::vector<statistika> entries;
    for (const FinishedQuestion& q : run.questions) {
        if (q.outcome == QuestionOutcome::NotShown)
            continue;
        statistika entry;
        entry.active = 1;
        entry.questionText = shortText(q.question.question, statistika::TextCapacity);
        entry.outcome =
            q.outcome == QuestionOutcome::Right ? QStringLiteral("y") : QStringLiteral("n");
        entry.date = shortText(date, statistika::DateCapacity);
        entries.push_back(entry);
    }
    return entries;
}

QString storedPupilName(const QString& name)
{
    // Control characters are dropped before cutting, so the cut counts only characters that are
    // kept.
    return shortText(withoutControlCharacters(name), ocenka::NameCapacity);
}

ocenka journalEntry(const FinishedRun& run)
{
    ocenka entry;
    entry.date = shortText(run.date, ocenka::DateCapacity);
    entry.pupilName = storedPupilName(run.pupil);
    entry.mark = shortText(run.mark, ocenka::MarkCapacity);
    return entry;
}

RunRecord answersLogRecord(const FinishedRun& run)
{
    RunRecord record;
    record.id = QByteArray::fromHex(run.id.toLatin1());
    record.way = run.way;
    record.work = run.work;
    record.finishedAt = run.finishedAt;
    // The same name as the journal's, so that a pupil is one pupil in both.
    record.pupil = storedPupilName(run.pupil);
    record.topic = run.topic;
    record.mark = run.mark;
    for (const FinishedQuestion& q : run.questions) {
        AnsweredQuestion a;
        a.question = q.question;
        a.chosen = q.chosen;
        // Every question is logged, including those not shown or not answered, which count as not
        // right.
        a.right = q.outcome == QuestionOutcome::Right;
        a.seconds = q.seconds;
        record.answers.push_back(a);
    }
    return record;
}
