#include "classroom/class_run_store.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/platform.h"
#include "common/record_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>

namespace
{

const QString ClassFile = QStringLiteral("class.json");

QJsonObject idsToJson(const std::map<qint32, QString>& ids)
{
    QJsonObject o;
    for (const auto& [k, id] : ids)
        o.insert(QString::number(k), id);
    return o;
}

std::map<qint32, QString> idsFromJson(const QJsonObject& o)
{
    std::map<qint32, QString> ids;
    for (auto it = o.begin(); it != o.end(); ++it)
        ids[it.key().toInt()] = it.value().toString();
    return ids;
}

const QString DrawnKey = QStringLiteral("drawn");
const QString RunKey = QStringLiteral("run");

// The drawn questions of a run: written once, when the pupil joins.
QJsonObject questionsToJson(const PupilRun& p)
{
    return {{DrawnKey, p.run.snapshot().value(DrawnKey)}};
}

// Where the run stands: small, rewritten at every step. The run's draw is kept apart.
QJsonObject runToJson(const PupilRun& p)
{
    QJsonObject run = p.run.snapshot();
    run.remove(DrawnKey);
    QJsonArray chosen;
    for (const bool c : p.chosen)
        chosen.append(c);
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("token"), QString::fromLatin1(p.tokenHash)},
        {QStringLiteral("name"), p.name},
        {QStringLiteral("minutes"), p.countdown.MinutesLeft},
        {QStringLiteral("seconds"), p.countdown.SecondsLeft},
        {QStringLiteral("timed"), p.timed},
        {QStringLiteral("lastTick"), double(p.lastTickMs)},
        {QStringLiteral("chosen"), chosen},
        {QStringLiteral("answered"), p.answered},
        {QStringLiteral("recorded"), p.recorded},
        {QStringLiteral("retake"), p.retakeAllowed},
        {QStringLiteral("pictures"), idsToJson(p.questionPictures)},
        {QStringLiteral("reviewPictures"), idsToJson(p.reviewPictures)},
        {RunKey, run},
    };
}

// A run file with its questions; nothing for one that does not describe a run.
std::unique_ptr<PupilRun> runFromJson(const QJsonObject& o, const QJsonObject& questions)
{
    auto p = std::make_unique<PupilRun>();
    QJsonObject run = o.value(RunKey).toObject();
    run.insert(DrawnKey, questions.value(DrawnKey));
    if (!p->run.restore(run))
        return nullptr;
    p->id = o.value(QStringLiteral("id")).toInt();
    p->tokenHash = o.value(QStringLiteral("token")).toString().toLatin1();
    p->name = o.value(QStringLiteral("name")).toString();
    p->countdown.MinutesLeft = o.value(QStringLiteral("minutes")).toInt();
    p->countdown.SecondsLeft = o.value(QStringLiteral("seconds")).toInt();
    p->timed = o.value(QStringLiteral("timed")).toBool();
    p->lastTickMs = qint64(o.value(QStringLiteral("lastTick")).toDouble());
    const QJsonArray chosen = o.value(QStringLiteral("chosen")).toArray();
    for (int i = 0; i < 4; ++i)
        p->chosen[size_t(i)] = chosen.at(i).toBool();
    p->answered = o.value(QStringLiteral("answered")).toBool();
    p->recorded = o.value(QStringLiteral("recorded")).toBool();
    p->retakeAllowed = o.value(QStringLiteral("retake")).toBool();
    p->questionPictures = idsFromJson(o.value(QStringLiteral("pictures")).toObject());
    p->reviewPictures = idsFromJson(o.value(QStringLiteral("reviewPictures")).toObject());
    return p;
}

QString runFileName(qint32 id)
{
    return QStringLiteral("run-%1.json").arg(id);
}

QString questionsFileName(qint32 id)
{
    return QStringLiteral("questions-%1.json").arg(id);
}

// A run's file is rewritten at every answer of every pupil. Through a temporary file and a
// rename, like every rewrite, so that a stop half way leaves the step before; but not
// forced to the disk each time: what must survive a power cut is the result, which goes
// into the journal the usual way, and the file only has to survive the program.
void rewriteRunFile(const QString& fileName, const QByteArray& contents)
{
    requireOwnFolder(QFileInfo(fileName).path());
    const QString temporary = fileName + QStringLiteral(".new");
    // One left by a stop half way goes; anything else in its place (a link planted to
    // receive the run) is named and left alone, and the file is made anew, never opened
    // through whatever appears there meanwhile.
    requireRegularFile(temporary);
    QFile::remove(temporary);
    QFile file(temporary);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw ioErrorFromErrno(errno ? errno : EACCES, fileName);
    if (file.write(contents) != contents.size()) {
        const int err = errno;
        file.remove();
        throw ioErrorFromErrno(err ? err : ENOSPC, fileName);
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
        const int err = errno;
        QFile::remove(temporary);
        throw ioErrorFromErrno(err, fileName);
    }
}

// Nothing for a missing file; a link, a pipe or a device in its place is refused by name.
QJsonObject readJsonObject(const QString& fileName)
{
    // Thirty questions with their answers are some hundred kilobytes.
    const std::optional<QByteArray> bytes = readChecked(fileName, {4 * 1024 * 1024});
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

} // namespace

ClassRunStore::ClassRunStore(QString folder, std::function<void()> recordingsReady)
    : folder_(std::move(folder)), recordingsReady_(std::move(recordingsReady)),
      writer_([this] { writeQueued(); })
{
}

ClassRunStore::~ClassRunStore()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void ClassRunStore::writeClassFile(const QString& code, const ClassSettings& settings)
{
    requireOwnFolder(folder_);
    if (!QDir().mkpath(folder_))
        throwIo(IoText::AccessDenied, folder_);
    const QJsonObject kept{
        {QStringLiteral("code"), code},
        {QStringLiteral("count"), settings.questionsPerTest},
        {QStringLiteral("intervals"),
         QJsonArray{settings.markIntervals[0], settings.markIntervals[1], settings.markIntervals[2],
                    settings.markIntervals[3]}},
        {QStringLiteral("minutes"), settings.limitMinutes},
        {QStringLiteral("showClock"), settings.showClock},
        {QStringLiteral("topic"), settings.topicName},
        {QStringLiteral("classId"), settings.classId},
    };
    replaceFileContents(QDir(folder_).filePath(ClassFile),
                        QJsonDocument(kept).toJson(QJsonDocument::Compact));
}

std::optional<KeptClass> ClassRunStore::readKeptClass()
{
    waitForWrites();
    requireOwnFolder(folder_);
    const QDir folder(folder_);
    const QJsonObject kept = readJsonObject(folder.filePath(ClassFile));
    if (kept.isEmpty())
        return std::nullopt;
    KeptClass keptClass;
    keptClass.code = kept.value(QStringLiteral("code")).toString();
    ClassSettings& settings = keptClass.settings;
    settings.questionsPerTest = kept.value(QStringLiteral("count")).toInt();
    const QJsonArray intervals = kept.value(QStringLiteral("intervals")).toArray();
    for (int i = 0; i < 4; ++i)
        settings.markIntervals[size_t(i)] = intervals.at(i).toString();
    settings.limitMinutes = kept.value(QStringLiteral("minutes")).toInt();
    settings.showClock = kept.value(QStringLiteral("showClock")).toBool();
    settings.topicName = kept.value(QStringLiteral("topic")).toString();
    settings.classId = kept.value(QStringLiteral("classId")).toString();
    for (const QString& name :
         folder.entryList({QStringLiteral("run-*.json")}, QDir::Files, QDir::Name)) {
        QJsonObject run;
        QJsonObject questions;
        try {
            run = readJsonObject(folder.filePath(name));
            questions = readJsonObject(
                folder.filePath(questionsFileName(run.value(QStringLiteral("id")).toInt())));
        } catch (const AppError&) {
            continue; // not a run this program wrote
        }
        auto pupil = runFromJson(run, questions);
        if (!pupil || pupil->tokenHash.isEmpty())
            continue;
        keptClass.pupils.push_back(std::move(pupil));
    }
    return keptClass;
}

void ClassRunStore::removeClass()
{
    changed_.clear();
    changedOrder_.clear();
    waitForWrites();
    // A link in the folder's place would have the files it leads to removed.
    const QFileInfo folder(folder_);
    if (folder.isSymLink() || !folder.isDir())
        return;
    QDir(folder_).removeRecursively();
}

void ClassRunStore::writeJoinedRun(const PupilRun& pupil)
{
    changed_.erase(pupil.id);
    const auto copy = std::make_shared<const PupilRun>(pupil);
    // The questions go first: a run file is only ever read with its questions there.
    queueWrites({{Work::Questions, QDir(folder_).filePath(questionsFileName(pupil.id)), copy},
                 {Work::Run, QDir(folder_).filePath(runFileName(pupil.id)), copy}});
}

void ClassRunStore::runChanged(const PupilRun& pupil)
{
    if (!pupil.finished()) {
        markChanged(pupil.id);
        return;
    }
    changed_.erase(pupil.id);
    queueWrites({{Work::Run, QDir(folder_).filePath(runFileName(pupil.id)),
                  std::make_shared<const PupilRun>(pupil)}});
}

void ClassRunStore::markChanged(qint32 id)
{
    if (changed_.insert(id).second)
        changedOrder_.push_back(id);
}

bool ClassRunStore::writeChangedRuns(const std::function<const PupilRun*(qint32)>& pupilById,
                                     size_t most)
{
    std::vector<FileWrite> writes;
    while (!changedOrder_.empty() && writes.size() < most) {
        const qint32 id = changedOrder_.front();
        changedOrder_.pop_front();
        // Written since, or finished: its file has been asked for already.
        if (changed_.erase(id) == 0)
            continue;
        if (const PupilRun* pupil = pupilById(id))
            writes.push_back({Work::Run, QDir(folder_).filePath(runFileName(id)),
                              std::make_shared<const PupilRun>(*pupil)});
    }
    queueWrites(std::move(writes));
    return !changed_.empty();
}

void ClassRunStore::recordFinished(const std::vector<const PupilRun*>& pupils)
{
    std::vector<FileWrite> writes;
    for (const PupilRun* pupil : pupils) {
        changed_.erase(pupil->id);
        writes.push_back({Work::Record, QDir(folder_).filePath(runFileName(pupil->id)),
                          std::make_shared<const PupilRun>(*pupil)});
    }
    queueWrites(std::move(writes));
}

std::vector<RunRecording> ClassRunStore::takeRecordings()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(recordings_, {});
}

QStringList ClassRunStore::takeWriteFailures()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

bool ClassRunStore::hasWriteFailures()
{
    const std::lock_guard lock(mutex_);
    return !failures_.isEmpty();
}

void ClassRunStore::queueWrites(std::vector<FileWrite> writes)
{
    if (writes.empty())
        return;
    std::vector<RunCopy> spent;
    {
        const std::lock_guard lock(mutex_);
        for (FileWrite& w : writes)
            queue_.push_back(std::move(w));
        spent.swap(spent_);
    }
    wake_.notify_one();
}

void ClassRunStore::waitForWrites()
{
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClassRunStore::writeFile(const QString& fileName, const QByteArray& contents,
                              const QString& pupilName)
{
    try {
        rewriteRunFile(fileName, contents);
    } catch (const AppError& e) {
        const std::lock_guard lock(mutex_);
        failures_.append(
            QStringLiteral("Ход теста ученика \"%1\" не сохранён: %2").arg(pupilName, e.text()));
    }
}

void ClassRunStore::doBatch(std::vector<FileWrite>& batch)
{
    // Whatever finished while the thread was busy is recorded in one go: a class whose
    // pupils finish together waits for one sync of each file, not one per pupil.
    std::vector<FinishedRun> runs;
    std::vector<const FileWrite*> recorded;
    for (const FileWrite& w : batch)
        if (w.work == Work::Record) {
            runs.push_back(w.pupil->run.result());
            recorded.push_back(&w);
        }
    std::vector<RunRecording> recordings;
    if (!runs.empty()) {
        const std::vector<RecordOutcome> outcomes = recordRuns(runs);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (outcomes[i].safe())
                safeRuns_.insert(runs[i].id);
            recordings.push_back({recorded[i]->pupil->id, runs[i].id, outcomes[i]});
        }
    }
    // Only the newest step of a run reaches its file, in the order asked: the questions
    // before the run they belong to.
    std::vector<bool> newest(batch.size());
    std::set<QString> seen;
    for (size_t i = batch.size(); i-- > 0;)
        newest[i] = seen.insert(batch[i].fileName).second;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!newest[i])
            continue;
        const PupilRun& pupil = *batch[i].pupil;
        QJsonObject contents;
        if (batch[i].work == Work::Questions) {
            contents = questionsToJson(pupil);
        } else {
            contents = runToJson(pupil);
            // Its result is safe: a restart does not record it again, whatever the copy said
            // when it was made.
            if (safeRuns_.count(pupil.run.id()))
                contents.insert(QStringLiteral("recorded"), true);
        }
        writeFile(batch[i].fileName, QJsonDocument(contents).toJson(QJsonDocument::Compact),
                  pupil.name);
    }
    if (!recordings.empty()) {
        {
            const std::lock_guard lock(mutex_);
            for (RunRecording& r : recordings)
                recordings_.push_back(std::move(r));
        }
        if (recordingsReady_)
            recordingsReady_();
    }
}

void ClassRunStore::writeQueued()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        std::vector<FileWrite> batch = std::exchange(queue_, {});
        busy_ = true;
        bool failedBatch = false;
        lock.unlock();
        try {
            doBatch(batch);
        } catch (const std::exception&) {
            failedBatch = true;
            // Nothing may stop the thread: the class would wait on it for good. The runs of
            // the batch are told as not recorded, so that the class hands them over again.
            const std::lock_guard relock(mutex_);
            for (const FileWrite& w : batch)
                if (w.work == Work::Record) {
                    RecordOutcome failed;
                    failed.failures.append(QStringLiteral("Результат теста не записан."));
                    recordings_.push_back({w.pupil->id, w.pupil->run.id(), failed});
                }
        }
        if (failedBatch && recordingsReady_)
            recordingsReady_();
        lock.lock();
        // The copies go back to the class's thread, which made them: freed there, they
        // never make it wait for the allocator's lock of its memory while this thread holds
        // it.
        for (FileWrite& w : batch)
            spent_.push_back(std::move(w.pupil));
        busy_ = false;
        written_.notify_all();
    }
}
