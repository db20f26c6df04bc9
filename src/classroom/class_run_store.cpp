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
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, a.at(slot - 1).toString());
    q.rightAnswerCode = o.value(QStringLiteral("code")).toInt();
    q.pictureFile = o.value(QStringLiteral("picture")).toString();
    return q;
}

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

// The drawn questions of a run, in their shuffled form: written once, when the pupil joins.
QJsonObject questionsToJson(const PupilRun& p)
{
    const TestRunState& r = p.run;
    QJsonArray drawn;
    QJsonArray questions;
    for (const qint32 position : r.DrawnQuestions) {
        drawn.append(position);
        questions.append(questionToJson(r.bankQuestion(position)));
    }
    // The records as stored and where their answers went, so that the answers log of a run
    // ended after a restart tells the answers in each question's own numbering.
    QJsonArray records;
    for (const vopros& record : r.DrawnRecords)
        records.append(questionToJson(record));
    QJsonArray slotOrders;
    for (const auto& perm : r.SlotOrders)
        slotOrders.append(QJsonArray{perm[0], perm[1], perm[2], perm[3]});
    return {{QStringLiteral("drawn"), drawn},
            {QStringLiteral("questions"), questions},
            {QStringLiteral("records"), records},
            {QStringLiteral("slotOrders"), slotOrders},
            {QStringLiteral("topic"), r.TopicName}};
}

// The answers so far, with the time the question on screen has been there until now.
QJsonArray answersToJson(const TestRunState& r)
{
    QJsonArray answers;
    const QDateTime now = currentDateTime();
    for (size_t k = 0; k < r.Answers.size(); ++k) {
        const QuestionAnswer& a = r.Answers[k];
        qint64 ms = a.milliseconds;
        if (r.TimedQuestion == qint32(k + 1))
            ms += std::max<qint64>(0, r.TimedSince.msecsTo(now));
        answers.append(QJsonArray{a.slots, a.right, double(ms)});
    }
    return answers;
}

// The records, slot orders and answers of a run file; a file without them (or with them
// damaged) leaves them empty: the run goes on, only the answers log lacks its answers.
void answersFromJson(const QJsonObject& o, TestRunState& r)
{
    const QJsonArray records = o.value(QStringLiteral("records")).toArray();
    const QJsonArray slotOrders = o.value(QStringLiteral("slotOrders")).toArray();
    const QJsonArray answers = o.value(QStringLiteral("answers")).toArray();
    const auto count = qsizetype(r.DrawnQuestions.size());
    if (records.size() != count || slotOrders.size() != count || answers.size() != count)
        return;
    for (qsizetype k = 0; k < count; ++k) {
        const QJsonArray perm = slotOrders.at(k).toArray();
        std::array<int, 4> slots{};
        for (int j = 0; j < 4; ++j)
            slots[size_t(j)] = std::clamp(perm.at(j).toInt(), 1, 4);
        const QJsonArray a = answers.at(k).toArray();
        r.DrawnRecords.push_back(questionFromJson(records.at(k).toObject()));
        r.SlotOrders.push_back(slots);
        r.Answers.push_back(QuestionAnswer{a.at(0).toString().left(4), a.at(1).toBool(),
                                           qint64(a.at(2).toDouble())});
    }
}

// Where the run stands: small, rewritten at every step.
QJsonObject runToJson(const PupilRun& p)
{
    const TestRunState& r = p.run;
    QJsonArray wrong;
    for (qint32 i = 1; i <= r.WrongCount; ++i)
        wrong.append(r.WrongList.at(size_t(i - 1)).questionNo);
    QJsonArray given;
    for (const QString& g : r.GivenAnswers)
        given.append(g);
    QJsonArray chosen;
    for (const bool c : p.chosen)
        chosen.append(c);
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("token"), QString::fromLatin1(p.tokenHash)},
        {QStringLiteral("name"), p.name},
        {QStringLiteral("date"), r.JournalEntry.date},
        {QStringLiteral("count"), r.QuestionsPerTest},
        {QStringLiteral("intervals"),
         QJsonArray{r.MarkInterval5, r.MarkInterval4, r.MarkInterval3, r.MarkInterval2}},
        {QStringLiteral("index"), r.QuestionIndex},
        {QStringLiteral("correct"), r.CorrectCount},
        {QStringLiteral("wrong"), wrong},
        {QStringLiteral("given"), given},
        {QStringLiteral("radio"), int(r.radioOutcome)},
        {QStringLiteral("mark"), r.Mark},
        {QStringLiteral("finished"), r.Finished},
        {QStringLiteral("minutes"), p.countdown.MinutesLeft},
        {QStringLiteral("seconds"), p.countdown.SecondsLeft},
        {QStringLiteral("timed"), p.timed},
        {QStringLiteral("lastTick"), double(p.lastTickMs)},
        {QStringLiteral("chosen"), chosen},
        {QStringLiteral("answered"), p.answered},
        {QStringLiteral("timeUp"), p.timeUp},
        {QStringLiteral("ended"), p.endedByTeacher},
        {QStringLiteral("recorded"), p.recorded},
        {QStringLiteral("pictures"), idsToJson(p.questionPictures)},
        {QStringLiteral("reviewPictures"), idsToJson(p.reviewPictures)},
        {QStringLiteral("answers"), answersToJson(r)},
    };
}

std::unique_ptr<PupilRun> runFromJson(const QJsonObject& o)
{
    auto p = std::make_unique<PupilRun>();
    TestRunState& r = p->run;
    p->id = o.value(QStringLiteral("id")).toInt();
    p->tokenHash = o.value(QStringLiteral("token")).toString().toLatin1();
    p->name = o.value(QStringLiteral("name")).toString();
    r.JournalEntry.pupilName = p->name;
    r.JournalEntry.date = o.value(QStringLiteral("date")).toString();
    r.QuestionsPerTest = o.value(QStringLiteral("count")).toInt();
    const QJsonArray intervals = o.value(QStringLiteral("intervals")).toArray();
    r.MarkInterval5 = intervals.at(0).toString();
    r.MarkInterval4 = intervals.at(1).toString();
    r.MarkInterval3 = intervals.at(2).toString();
    r.MarkInterval2 = intervals.at(3).toString();
    const QJsonArray drawn = o.value(QStringLiteral("drawn")).toArray();
    const QJsonArray questions = o.value(QStringLiteral("questions")).toArray();
    if (drawn.size() != questions.size() || drawn.size() != r.QuestionsPerTest)
        return nullptr;
    for (qsizetype k = 0; k < drawn.size(); ++k) {
        const qint32 position = drawn.at(k).toInt();
        r.DrawnQuestions.push_back(position);
        r.ShuffledBank[position] = questionFromJson(questions.at(k).toObject());
    }
    r.QuestionIndex = o.value(QStringLiteral("index")).toInt();
    r.CorrectCount = o.value(QStringLiteral("correct")).toInt();
    for (const QJsonValue w : o.value(QStringLiteral("wrong")).toArray())
        r.wrongEntry(++r.WrongCount).questionNo = w.toInt();
    const QJsonArray given = o.value(QStringLiteral("given")).toArray();
    for (int i = 0; i < 4; ++i)
        r.GivenAnswers[size_t(i)] = given.at(i).toString();
    r.radioOutcome = RadioOutcome(std::clamp(o.value(QStringLiteral("radio")).toInt(), 0, 2));
    r.Mark = o.value(QStringLiteral("mark")).toString();
    r.Finished = o.value(QStringLiteral("finished")).toBool();
    if (r.QuestionIndex < 1 || r.QuestionIndex > r.QuestionsPerTest + 1)
        return nullptr;
    for (const qint32 w : r.DrawnQuestions)
        if (!r.ShuffledBank.count(w))
            return nullptr;
    r.TopicName = o.value(QStringLiteral("topic")).toString();
    answersFromJson(o, r);
    if (r.questionOnScreen()) {
        // The code of the question on screen, as taking it up sets it; the answers given
        // to it so far stay.
        const auto givenSoFar = r.GivenAnswers;
        const RadioOutcome outcome = r.radioOutcome;
        r.takeUpQuestionOnScreen();
        r.GivenAnswers = givenSoFar;
        r.radioOutcome = outcome;
    }
    p->countdown.MinutesLeft = o.value(QStringLiteral("minutes")).toInt();
    p->countdown.SecondsLeft = o.value(QStringLiteral("seconds")).toInt();
    p->timed = o.value(QStringLiteral("timed")).toBool();
    p->lastTickMs = qint64(o.value(QStringLiteral("lastTick")).toDouble());
    const QJsonArray chosen = o.value(QStringLiteral("chosen")).toArray();
    for (int i = 0; i < 4; ++i)
        p->chosen[size_t(i)] = chosen.at(i).toBool();
    p->answered = o.value(QStringLiteral("answered")).toBool();
    p->timeUp = o.value(QStringLiteral("timeUp")).toBool();
    p->endedByTeacher = o.value(QStringLiteral("ended")).toBool();
    p->recorded = o.value(QStringLiteral("recorded")).toBool();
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
        for (auto it = questions.begin(); it != questions.end(); ++it)
            run.insert(it.key(), it.value());
        auto pupil = runFromJson(run);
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
