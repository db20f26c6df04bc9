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

ClassRunStore::ClassRunStore(QString folder)
    : folder_(std::move(folder)), writer_([this] { writeQueued(); })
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
    writeRunFiles(pupil, questionsToJson(pupil));
}

void ClassRunStore::runChanged(const PupilRun& pupil)
{
    if (!pupil.finished()) {
        changed_.insert(pupil.id);
        return;
    }
    changed_.erase(pupil.id);
    // Its result is in the journal: the run file says so before the call returns, so that
    // a restart does not record it again. Older steps of the run still waiting are dropped,
    // and one being written is let finish, so that none lands after this one.
    const QString fileName = QDir(folder_).filePath(runFileName(pupil.id));
    const QByteArray contents = QJsonDocument(runToJson(pupil)).toJson(QJsonDocument::Compact);
    {
        std::unique_lock lock(mutex_);
        std::erase_if(queue_, [&](const FileWrite& w) { return w.fileName == fileName; });
        written_.wait(lock, [&] { return writingFile_ != fileName; });
    }
    writeFile({fileName, contents, pupil.name});
}

void ClassRunStore::writeChangedRuns(const std::vector<std::unique_ptr<PupilRun>>& pupils)
{
    const std::set<qint32> changed = std::exchange(changed_, {});
    for (const auto& pupil : pupils)
        if (changed.count(pupil->id))
            writeRunFiles(*pupil, {});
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

void ClassRunStore::writeRunFiles(const PupilRun& pupil, const QJsonObject& questions)
{
    std::vector<FileWrite> writes;
    // The questions go first: a run file is only ever read with its questions there.
    if (!questions.isEmpty())
        writes.push_back({QDir(folder_).filePath(questionsFileName(pupil.id)),
                          QJsonDocument(questions).toJson(QJsonDocument::Compact), pupil.name});
    writes.push_back({QDir(folder_).filePath(runFileName(pupil.id)),
                      QJsonDocument(runToJson(pupil)).toJson(QJsonDocument::Compact), pupil.name});
    queueWrites(std::move(writes));
}

void ClassRunStore::queueWrites(std::vector<FileWrite> writes)
{
    {
        const std::lock_guard lock(mutex_);
        for (FileWrite& w : writes)
            queue_.push_back(std::move(w));
    }
    wake_.notify_one();
}

void ClassRunStore::waitForWrites()
{
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return queue_.empty() && writingFile_.isEmpty(); });
}

void ClassRunStore::writeFile(const FileWrite& write)
{
    try {
        rewriteRunFile(write.fileName, write.contents);
    } catch (const AppError& e) {
        const std::lock_guard lock(mutex_);
        failures_.append(QStringLiteral("Ход теста ученика \"%1\" не сохранён: %2")
                             .arg(write.pupilName, e.text()));
    }
}

void ClassRunStore::writeQueued()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        FileWrite next = std::move(queue_.front());
        queue_.pop_front();
        writingFile_ = next.fileName;
        lock.unlock();
        writeFile(next);
        lock.lock();
        writingFile_.clear();
        written_.notify_all();
    }
}
