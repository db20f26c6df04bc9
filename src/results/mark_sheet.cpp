/*
 * Builds a class's mark sheet from finished runs. readClassRuns finds the runs through the run
 * index in two passes: first the runs of the class's names and aliases within the dates, then the
 * runs of other names in those same works. It fetches from the answers log only the texts the
 * index cannot give. makeMarkSheet groups the runs into works, maps each run to a pupil row by
 * name or alias, picks one run per cell by the MarkChoice, averages the chosen marks and collects
 * the strangers.
 */
#include "results/mark_sheet.h"

#include "common/errors.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Only a single character from 2 to 5 counts; "5+", "1" or an empty mark give 0, which the Best
// choice ranks lowest and the averages skip.
int markValue(const QString& mark)
{
    if (mark.size() == 1 && mark[0] >= u'2' && mark[0] <= u'5')
        return mark[0].unicode() - u'0';
    return 0;
}

// The work a run belongs to, as one key: its own id, or its topic on its date.
QString workKey(const SheetRun& run)
{
    // The W and T prefixes keep id keys apart from topic keys; "Оптика" finished on Julian day
    // 2460000 gives "T2460000\tОптика".
    if (!run.work.isEmpty())
        return QStringLiteral("W%1\t%2").arg(int(run.way)).arg(run.work);
    return QStringLiteral("T%1\t%2").arg(run.date.toJulianDay()).arg(run.topic);
}

// The same key from the index's hashes, so that a pass over a million records compares
// numbers.
quint64 indexedWorkKey(const RunIndexRecord& record)
{
    // Like workKey, a run with a work id is keyed by that id and its way, and a run without one by
    // its topic and day, so equal texts give equal numbers.
    if (record.workHash() != 0)
        return record.workHash() * 0x9E3779B97F4A7C15ull + quint64(record.way()) + 1;
    return record.topicHash() ^ (quint64(quint32(record.day())) * 0xC2B2AE3D27D4EB4Full);
}

} // namespace

QString Work::label() const
{
    if (way == RunWay::Browser)
        return topic + QStringLiteral(" (браузер)");
    if (way == RunWay::Paper)
        return topic + QStringLiteral(" (бланки)");
    return topic;
}

QString Work::title() const
{
    return date.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + label();
}

std::vector<Work> buildWorks(const std::vector<SheetRun>& runs)
{
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable, so runs finished at the same moment keep their input order; works then
    // follow the order of their first runs, and each work's runs follow the order they finished.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return runs[a].finishedMs < runs[b].finishedMs; });
    std::vector<Work> works;
    QHash<QString, size_t> workOf;
    for (const size_t i : order) {
        const SheetRun& run = runs[i];
        const QString key = workKey(run);
        auto found = workOf.constFind(key);
        // A new key's first run gives the work its topic, date, way and id; later runs with the
        // same key are only appended.
        if (found == workOf.cend()) {
            found = workOf.insert(key, works.size());
            works.push_back(Work{run.topic, run.date, run.way, run.work, {}});
        }
        works[*found].runs.push_back(i);
    }
    return works;
}

QString MarkSheet::cellText(size_t pupil, size_t work) const
{
    const MarkCell& cell = cells[pupil][work];
    return cell.written() ? runs[size_t(cell.run)].mark : QStringLiteral("н");
}

QString MarkSheet::averageText(size_t pupil, const QString& decimalPoint) const
{
    if (!averages[pupil])
        return {};
    QString text = QString::number(*averages[pupil], 'f', 2);
    text.replace(u'.', decimalPoint);
    return text;
}

MarkSheet makeMarkSheet(const SchoolClass& schoolClass, std::vector<SheetRun> runs,
                        MarkChoice choice, const QStringList& keysOutside)
{
    MarkSheet sheet;
    sheet.className = schoolClass.name;
    sheet.choice = choice;
    sheet.pupils = schoolClass.sortedNames();
    sheet.runs = std::move(runs);

    // Every name and alias of a pupil leads to the pupil's row.
    QHash<QString, qsizetype> rowOf;
    for (qsizetype row = 0; row < sheet.pupils.size(); ++row) {
        // QHash::insert replaces an existing key, so a name or alias shared by two pupils leads to
        // the later row.
        const Pupil* pupil = schoolClass.pupilOf(pupilKey(sheet.pupils[row]));
        rowOf.insert(pupilKey(pupil->name), row);
        for (const QString& alias : pupil->aliases)
            rowOf.insert(pupilKey(alias), row);
    }
    // A run whose name matches no pupil of the list keeps -1.
    std::vector<qsizetype> runRow(sheet.runs.size(), -1);
    for (size_t i = 0; i < sheet.runs.size(); ++i)
        runRow[i] = rowOf.value(pupilKey(sheet.runs[i].pupil), -1);

    // Works that no pupil of the class wrote are dropped, and strangers are gathered only from the
    // works that remain.
    for (Work& work : buildWorks(sheet.runs))
        if (std::any_of(work.runs.begin(), work.runs.end(),
                        [&](size_t i) { return runRow[i] >= 0; }))
            sheet.works.push_back(std::move(work));

    sheet.cells.assign(size_t(sheet.pupils.size()), std::vector<MarkCell>(sheet.works.size()));
    for (size_t w = 0; w < sheet.works.size(); ++w) {
        for (const size_t i : sheet.works[w].runs) {
            if (runRow[i] < 0)
                continue;
            MarkCell& cell = sheet.cells[size_t(runRow[i])][w];
            // Every run of the pupil in the work counts as an attempt, whether or not it is the
            // one chosen.
            ++cell.attempts;
            // The runs come in the order they finished.
            const bool better =
                !cell.written() || choice == MarkChoice::Last ||
                (choice == MarkChoice::Best &&
                 markValue(sheet.runs[i].mark) > markValue(sheet.runs[size_t(cell.run)].mark));
            if (better)
                cell.run = qint64(i);
        }
    }

    // Only cells with a chosen mark from 2 to 5 count; for 5, 4 and 4 the average is 13 / 3 ≈
    // 4.33, and a pupil with none keeps no average.
    sheet.averages.resize(size_t(sheet.pupils.size()));
    for (size_t p = 0; p < sheet.cells.size(); ++p) {
        int sum = 0;
        int count = 0;
        for (const MarkCell& cell : sheet.cells[p])
            if (cell.written())
                if (const int mark = markValue(sheet.runs[size_t(cell.run)].mark)) {
                    sum += mark;
                    ++count;
                }
        if (count > 0)
            sheet.averages[p] = double(sum) / count;
    }

    // The other names of the works: the ones of no list at all.
    const QSet<QString> outside(keysOutside.begin(), keysOutside.end());
    QHash<QString, size_t> strangerOf;
    for (const Work& work : sheet.works) {
        for (const size_t i : work.runs) {
            const QString key = pupilKey(sheet.runs[i].pupil);
            if (runRow[i] >= 0 || outside.contains(key))
                continue;
            auto found = strangerOf.constFind(key);
            if (found == strangerOf.cend()) {
                found = strangerOf.insert(key, sheet.strangers.size());
                sheet.strangers.push_back(Stranger{sheet.runs[i].pupil.trimmed(), 0, {}});
            }
            Stranger& stranger = sheet.strangers[*found];
            ++stranger.runs;
            if (!stranger.works.contains(work.title()))
                stranger.works.append(work.title());
        }
    }
    // Strangers are ordered by Russian collation; the sort is stable, so equal names keep the
    // order they were first seen.
    QCollator russian(QLocale(QLocale::Russian, QLocale::Russia));
    std::stable_sort(
        sheet.strangers.begin(), sheet.strangers.end(),
        [&](const Stranger& a, const Stranger& b) { return russian.compare(a.name, b.name) < 0; });
    return sheet;
}

namespace
{

// The runs of the log's records at given places, each record read once.
class LogRecords
{
public:
    explicit LogRecords(const QString& logFile) : logFile_(logFile) {}

    // One record is parsed on its own; anything other than exactly one run throws an error that
    // asks to open the sheet again.
    LoggedRun runAt(const LogPlace& place)
    {
        const AnswersLog one = parseAnswersLog(readLogRecord(place, logFile_), place.offset);
        if (one.runs.size() != 1)
            throw AppError(QStringLiteral("Файл «%1» изменился или повреждён: попытка не читается. "
                                          "Откройте ведомость ещё раз.")
                               .arg(QFileInfo(logFile_).fileName()),
                           logFile_);
        return one.runs.front();
    }

private:
    QString logFile_;
};

// Sorted keys with the hash of each, for a membership test per record of the index.
class HashSet
{
public:
    void insert(quint64 hash) { hashes_.push_back(hash); }
    // contains relies on seal having run after the last insert: it sorts, drops duplicates and
    // sets one bit of the 64-bit filter for each hash's low six bits.
    void seal()
    {
        std::sort(hashes_.begin(), hashes_.end());
        hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
        for (const quint64 h : hashes_)
            filter_ |= 1ull << (h & 63);
    }
    // A clear bit proves the hash absent; a set bit still needs the binary search.
    bool contains(quint64 hash) const
    {
        // Most records are rejected by one bit test.
        return (filter_ >> (hash & 63) & 1) &&
               std::binary_search(hashes_.begin(), hashes_.end(), hash);
    }
    bool empty() const { return hashes_.empty(); }

private:
    std::vector<quint64> hashes_;
    quint64 filter_ = 0;
};

} // namespace

std::vector<SheetRun> readClassRuns(const ClassLists& lists, const QString& className,
                                    const QDate& from, const QDate& to, const QString& logFile)
{
    const SchoolClass& schoolClass = lists.require(className);
    // The index is brought up to date with the log before the view below reads it.
    refreshRunIndex(logFile);

    // The class's names and aliases by hash, with the text each stands for.
    HashSet classHashes;
    std::unordered_map<quint64, QString> nameOf;
    for (const Pupil& pupil : schoolClass.pupils) {
        // Each name and alias is hashed; for two texts with the same hash, emplace keeps the
        // first.
        for (const QString& name : QStringList{pupil.name} + pupil.aliases) {
            const quint64 hash = pupilHash(name);
            classHashes.insert(hash);
            nameOf.emplace(hash, name);
        }
    }
    classHashes.seal();
    HashSet outsideHashes;
    for (const QString& key : lists.keysOutside(className))
        outsideHashes.insert(textHash(key));
    outsideHashes.seal();

    // A null date becomes the extreme day, so that side of the range is open.
    const qint32 firstDay =
        from.isValid() ? qint32(from.toJulianDay()) : std::numeric_limits<qint32>::min();
    const qint32 lastDay =
        to.isValid() ? qint32(to.toJulianDay()) : std::numeric_limits<qint32>::max();

    const RunIndexView index(logFile);
    std::vector<qint64> found;
    std::vector<quint64> workKeys;
    qint32 worksFrom = std::numeric_limits<qint32>::max();
    qint32 worksUntil = std::numeric_limits<qint32>::min();
    // A class with no names finds no runs, so the second pass is skipped and the result is empty.
    if (!classHashes.empty()) {
        for (qint64 i = 0; i < index.count(); ++i) {
            const RunIndexRecord r = index.record(i);
            if (r.type() != RunIndexRecord::RunType || !classHashes.contains(r.key()) ||
                r.day() < firstDay || r.day() > lastDay)
                continue;
            found.push_back(i);
            workKeys.push_back(indexedWorkKey(r));
            worksFrom = std::min(worksFrom, r.day());
            worksUntil = std::max(worksUntil, r.day());
        }
    }
    // The other names in the class's works: a second pass, over the days of those works.
    const size_t classRuns = found.size();
    if (!found.empty()) {
        HashSet works;
        for (const quint64 key : workKeys)
            works.insert(key);
        works.seal();
        for (qint64 i = 0; i < index.count(); ++i) {
            const RunIndexRecord r = index.record(i);
            // The second pass only looks at days between the first and last day of the class's
            // works, within the dates, and drops the class's names, the other lists' keys and runs
            // of any other work.
            if (r.type() != RunIndexRecord::RunType || r.day() < std::max(firstDay, worksFrom) ||
                r.day() > std::min(lastDay, worksUntil) || classHashes.contains(r.key()) ||
                outsideHashes.contains(r.key()) || !works.contains(indexedWorkKey(r)))
                continue;
            found.push_back(i);
        }
    }

    // The texts come from the log, a record for each topic and each other name.
    LogRecords log(logFile);
    std::unordered_map<quint64, QString> topicOf;
    std::unordered_map<quint64, QString> workOf;
    std::vector<SheetRun> runs;
    runs.reserve(found.size());
    for (size_t n = 0; n < found.size(); ++n) {
        const RunIndexRecord r = index.record(found[n]);
        SheetRun run;
        run.finishedMs = r.finishedMs();
        run.date = QDate::fromJulianDay(r.day());
        // A mark of 0 in the index means it is not there; the log then supplies it below.
        run.mark = r.mark() ? QString::number(r.mark()) : QString();
        run.way = r.way();
        run.place = r.place();
        auto topic = topicOf.find(r.topicHash());
        auto name = nameOf.find(r.key());
        auto work = r.workHash() == 0 ? workOf.end() : workOf.find(r.workHash());
        // The log is read only for a topic not yet seen, a mark missing from the index, another
        // name not yet seen or a work id text not yet seen. Each read fills the caches, so later
        // runs with the same hashes skip the log. A class run always finds its name, since nameOf
        // holds every class hash.
        if (topic == topicOf.end() || r.mark() == 0 || (n >= classRuns && name == nameOf.end()) ||
            (r.workHash() != 0 && work == workOf.end())) {
            const LoggedRun logged = log.runAt(r.place());
            topic = topicOf.emplace(r.topicHash(), logged.topic).first;
            run.mark = logged.mark;
            if (name == nameOf.end())
                name = nameOf.emplace(r.key(), logged.pupil).first;
            if (r.workHash() != 0 && work == workOf.end())
                work = workOf.emplace(r.workHash(), logged.work).first;
        }
        run.topic = topic->second;
        run.pupil = name->second;
        if (work != workOf.end())
            run.work = work->second;
        runs.push_back(std::move(run));
    }
    return runs;
}

MarkSheet buildMarkSheet(const ClassLists& lists, const MarkSheetQuery& query,
                         const QString& logFile)
{
    const SchoolClass& schoolClass = lists.require(query.className);
    // The other lists' keys go along, so that their pupils are not counted as strangers here.
    return makeMarkSheet(schoolClass,
                         readClassRuns(lists, query.className, query.from, query.to, logFile),
                         query.choice, lists.keysOutside(query.className));
}
