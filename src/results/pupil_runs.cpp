#include "results/pupil_runs.h"

#include "common/pupil_name.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>

namespace
{

// True when run `later` (later in the log) is to count instead of `kept`, both of one pupil.
bool replaces(const AnswersLog& log, quint32 kept, quint32 later, AttemptChoice choice)
{
    const LoggedRun& a = log.runs[kept];
    const LoggedRun& b = log.runs[later];
    switch (choice) {
    case AttemptChoice::First:
        return b.finishedMs < a.finishedMs;
    case AttemptChoice::Last:
        return b.finishedMs >= a.finishedMs;
    case AttemptChoice::Best:
        break;
    }
    if (const int ma = markValue(a.mark), mb = markValue(b.mark); ma != mb)
        return mb > ma;
    // Shares compared as cross products: runs of different lengths, no rounding.
    const qint64 shareA = rightAnswers(log, a) * qint64(b.answerCount);
    const qint64 shareB = rightAnswers(log, b) * qint64(a.answerCount);
    if (shareA != shareB)
        return shareB > shareA;
    return b.finishedMs < a.finishedMs;
}

} // namespace

std::optional<AttemptChoice> attemptChoiceOfWord(const QString& word)
{
    if (word == QLatin1StringView("first"))
        return AttemptChoice::First;
    if (word == QLatin1StringView("last"))
        return AttemptChoice::Last;
    if (word == QLatin1StringView("best"))
        return AttemptChoice::Best;
    return std::nullopt;
}

QString attemptChoiceText(AttemptChoice choice)
{
    switch (choice) {
    case AttemptChoice::First:
        break;
    case AttemptChoice::Last:
        return QStringLiteral("последняя");
    case AttemptChoice::Best:
        return QStringLiteral("лучшая");
    }
    return QStringLiteral("первая");
}

int markValue(const QString& mark)
{
    return mark.size() == 1 && mark[0] >= u'2' && mark[0] <= u'5' ? mark[0].unicode() - u'0' : 0;
}

qint64 rightAnswers(const AnswersLog& log, const LoggedRun& run)
{
    qint64 right = 0;
    const LoggedAnswer* a = log.answers.data() + run.firstAnswer;
    for (const LoggedAnswer* end = a + run.answerCount; a != end; ++a)
        right += a->right;
    return right;
}

std::vector<quint32> onePerPupil(const AnswersLog& log, const std::vector<quint32>& runs,
                                 AttemptChoice choice)
{
    // Each pupil's runs of one topic keep one place in `chosen`. The names are found in an
    // open table of their keys' hashes and first places, two words a name: a log of a
    // hundred thousand pupils is looked through without a cache miss per node. A name's
    // places of other topics follow each other in `otherTopic`.
    constexpr quint32 NoPlace = std::numeric_limits<quint32>::max();
    size_t capacity = 16;
    while (capacity < 2 * runs.size())
        capacity *= 2;
    const size_t mask = capacity - 1;
    struct Slot {
        quint32 hash = 0;
        quint32 place = NoPlace;
    };
    std::vector<Slot> table(capacity);
    std::vector<QString> keys; // of each place
    std::vector<quint32> chosen;
    std::vector<quint32> otherTopic;
    keys.reserve(runs.size());
    chosen.reserve(runs.size());
    otherTopic.reserve(runs.size());
    const auto newPlace = [&](quint32 r, QString key) {
        keys.push_back(std::move(key));
        chosen.push_back(r);
        otherTopic.push_back(NoPlace);
        return quint32(chosen.size() - 1);
    };
    for (const quint32 r : runs) {
        const LoggedRun& run = log.runs[r];
        QString key = pupilKey(run.pupil);
        if (key.isEmpty()) {
            newPlace(r, {});
            continue;
        }
        const auto hash = quint32(qHash(key));
        size_t at = hash & mask;
        while (table[at].place != NoPlace &&
               (table[at].hash != hash || keys[table[at].place] != key))
            at = (at + 1) & mask;
        if (table[at].place == NoPlace) {
            table[at] = {hash, newPlace(r, std::move(key))};
            continue;
        }
        for (quint32 place = table[at].place;; place = otherTopic[place]) {
            if (log.runs[chosen[place]].topic == run.topic) {
                if (replaces(log, chosen[place], r, choice))
                    chosen[place] = r;
                break;
            }
            if (otherTopic[place] == NoPlace) {
                const quint32 added = newPlace(r, {});
                otherTopic[place] = added;
                break;
            }
        }
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}
