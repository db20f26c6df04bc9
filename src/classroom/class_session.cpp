#include "classroom/class_session.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "common/random.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"
#include "testing/recording.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

namespace
{

constexpr qint64 Minute = 60 * 1000;
// No name typed by a person is longer; the journal keeps the first 50 characters anyway.
constexpr int MaxNameLength = 200;
// A picture file beyond this is not a question's picture.
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
const QString ClassFile = QStringLiteral("class.json");

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QByteArray tokenHash(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

ClassReply refusal(int status, const QString& text, const QString& kind)
{
    ClassReply reply;
    reply.status = status;
    reply.body = {{QStringLiteral("error"), text}, {QStringLiteral("kind"), kind}};
    return reply;
}

ClassReply ok(const QJsonObject& body)
{
    ClassReply reply;
    reply.body = body;
    return reply;
}

// ---- A run on disk --------------------------------------------------------------------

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
    return {{QStringLiteral("drawn"), drawn}, {QStringLiteral("questions"), questions}};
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
    const QString temporary = fileName + QStringLiteral(".new");
    QFile file(temporary);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ioErrorFromErrno(errno ? errno : EACCES);
    if (file.write(contents) != contents.size()) {
        const int err = errno;
        file.remove();
        throw ioErrorFromErrno(err ? err : ENOSPC);
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
        const int err = errno;
        QFile::remove(temporary);
        throw ioErrorFromErrno(err);
    }
}

QJsonObject readJsonObject(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A picture is a plain file of the data folder: a name from a damaged record that climbs
// out of it or names a folder is no picture.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.startsWith(u'.') && !name.contains(QChar(0));
}

} // namespace

qint64 SystemClassClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

ClassSettings readClassSettings()
{
    if (countSettingsRecords() == 0 || countBankQuestions(Files::Bank) == 0)
        throw AppError(QStringLiteral("Возможно у вас нет вопросов для тестирования. "
                                      "Или нет данных для контроля."));
    const nastroika record = readSettingsRecord();
    ClassSettings settings;
    settings.questionsPerTest = strToInt(record.questionCount);
    settings.markIntervals = {record.range5, record.range4, record.range3, record.range2};
    const vremya limit = readTimeLimitRecord();
    settings.limitMinutes = limit.limitOn ? std::max(limit.minutes, 0) : 0;
    settings.showClock = settings.limitMinutes > 0 && limit.showClock;
    try {
        settings.topicName = readActiveTopicName();
    } catch (const AppError&) {
        // The runs are still recorded; the answers log only lacks the topic's name.
    }

    TestRunState probe;
    probe.MarkInterval5 = record.range5;
    probe.MarkInterval4 = record.range4;
    probe.MarkInterval3 = record.range3;
    probe.MarkInterval2 = record.range2;
    requireRecordableTestRun(probe);
    if (const auto refusal = testStartRefusal(settings.questionsPerTest, readTestBank()))
        throw AppError(*refusal);
    return settings;
}

ClassSession::ClassSession(ClassClock& clock, Options options)
    : clock_(clock), options_(std::move(options))
{
}

ClassSession::~ClassSession()
{
    flush();
}

void ClassSession::start()
{
    const ClassSettings settings = readClassSettings();
    // Runs left by a class that was never ended are ended now, so that none is lost.
    if (resumeKept())
        endClass();
    pupils_.clear();
    byToken_.clear();
    pictureFiles_.clear();
    wrongCodes_.clear();
    settings_ = settings;
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                     QLatin1Char('0'));
    if (!QDir().mkpath(options_.folder))
        throwIo(IoText::AccessDenied);
    running_ = true;
    saveClass();
    notify();
}

bool ClassSession::resumeKept()
{
    QFile file(QDir(options_.folder).filePath(ClassFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    if (kept.isEmpty())
        return false;
    code_ = kept.value(QStringLiteral("code")).toString();
    settings_.questionsPerTest = kept.value(QStringLiteral("count")).toInt();
    const QJsonArray intervals = kept.value(QStringLiteral("intervals")).toArray();
    for (int i = 0; i < 4; ++i)
        settings_.markIntervals[size_t(i)] = intervals.at(i).toString();
    settings_.limitMinutes = kept.value(QStringLiteral("minutes")).toInt();
    settings_.showClock = kept.value(QStringLiteral("showClock")).toBool();
    pupils_.clear();
    byToken_.clear();
    pictureFiles_.clear();
    const QDir folder(options_.folder);
    for (const QString& name :
         folder.entryList({QStringLiteral("run-*.json")}, QDir::Files, QDir::Name)) {
        QJsonObject kept = readJsonObject(folder.filePath(name));
        const QJsonObject questions = readJsonObject(
            folder.filePath(questionsFileName(kept.value(QStringLiteral("id")).toInt())));
        for (auto it = questions.begin(); it != questions.end(); ++it)
            kept.insert(it.key(), it.value());
        auto pupil = runFromJson(kept);
        if (!pupil || pupil->tokenHash.isEmpty())
            continue;
        byToken_[pupil->tokenHash] = pupil.get();
        pupils_.push_back(std::move(pupil));
    }
    // The ids given out stay valid: each names its question's picture again.
    for (auto& pupil : pupils_) {
        for (const auto& [k, id] : pupil->questionPictures)
            if (k >= 1 && k <= pupil->run.QuestionsPerTest)
                pictureFiles_[id] =
                    pupil->run.bankQuestion(pupil->run.drawnQuestion(k)).pictureFile;
        for (const auto& [i, id] : pupil->reviewPictures)
            if (i >= 1 && i <= pupil->run.WrongCount)
                pictureFiles_[id] =
                    pupil->run.bankQuestion(pupil->run.WrongList[size_t(i - 1)].questionNo)
                        .pictureFile;
    }
    running_ = true;
    // A result claimed but not written when the program stopped is written now.
    for (auto& pupil : pupils_)
        if (pupil->run.Finished && !pupil->recorded) {
            pupil->run.Finished = false;
            finish(*pupil);
        }
    tick();
    notify();
    return true;
}

void ClassSession::endClass()
{
    for (auto& pupil : pupils_) {
        if (pupil->finished())
            continue;
        stepCountdown(*pupil);
        if (pupil->finished())
            continue;
        pupil->endedByTeacher = true;
        pupil->run.QuestionIndex = pupil->run.QuestionsPerTest + 1;
        finish(*pupil);
    }
    running_ = false;
    QDir(options_.folder).removeRecursively();
    notify();
}

std::vector<PupilProgress> ClassSession::progress()
{
    std::vector<PupilProgress> list;
    for (auto& pupil : pupils_) {
        stepCountdown(*pupil);
        PupilProgress p;
        p.name = pupil->name;
        p.count = pupil->run.QuestionsPerTest;
        p.question = std::min(pupil->run.QuestionIndex, p.count);
        p.finished = pupil->finished();
        if (p.finished)
            p.mark = pupil->run.Mark;
        else if (pupil->timed)
            p.secondsLeft = pupil->secondsLeft();
        list.push_back(p);
    }
    return list;
}

QStringList ClassSession::takeFailures()
{
    return std::exchange(failures_, {});
}

void ClassSession::notify()
{
    if (changed)
        changed();
}

bool ClassSession::tooManyWrongCodes(const QString& address, qint64 now)
{
    auto found = wrongCodes_.find(address);
    if (found == wrongCodes_.end())
        return false;
    auto& times = found->second;
    while (!times.empty() && times.front() <= now - Minute)
        times.pop_front();
    if (times.empty()) {
        wrongCodes_.erase(found);
        return false;
    }
    return int(times.size()) >= options_.wrongCodesPerMinute;
}

ClassReply ClassSession::join(const QJsonObject& request, const QString& address)
{
    const qint64 now = clock_.nowMs();
    if (!running_)
        return refusal(410, QStringLiteral("Занятие окончено."), QStringLiteral("ended"));
    if (tooManyWrongCodes(address, now)) {
        ClassReply reply = refusal(429,
                                   QStringLiteral("Слишком много неверных кодов. "
                                                  "Подождите минуту и попробуйте снова."),
                                   QStringLiteral("too-many-attempts"));
        reply.delayMs = options_.wrongCodeDelayMs;
        return reply;
    }
    const QJsonValue code = request.value(QStringLiteral("code"));
    if (!code.isString() || code.toString() != code_) {
        wrongCodes_[address].push_back(now);
        ClassReply reply =
            refusal(403, QStringLiteral("Неверный код занятия."), QStringLiteral("wrong-code"));
        reply.delayMs = options_.wrongCodeDelayMs;
        return reply;
    }
    const QJsonValue nameValue = request.value(QStringLiteral("name"));
    const QString typed = nameValue.toString().trimmed();
    if (!nameValue.isString() || typed.isEmpty())
        return refusal(400, QStringLiteral("Введите фамилию и имя."), QStringLiteral("no-name"));
    if (typed.size() > MaxNameLength)
        return refusal(400, QStringLiteral("Слишком длинное имя."), QStringLiteral("bad-request"));
    if (const auto question = unstorableNameQuestion(typed, QStringLiteral("фамилии и имени"));
        question && !request.value(QStringLiteral("confirmUnstorable")).toBool()) {
        ClassReply reply = refusal(409, *question, QStringLiteral("unstorable-name"));
        reply.body.insert(QStringLiteral("unstorable"), unstorableCharacters(typed));
        return reply;
    }
    if (qint64(pupils_.size()) >= options_.maxPupils)
        return refusal(503, QStringLiteral("В занятии нет мест."), QStringLiteral("full"));

    auto pupil = std::make_unique<PupilRun>();
    TestRunState& run = pupil->run;
    run.QuestionsPerTest = settings_.questionsPerTest;
    run.MarkInterval5 = settings_.markIntervals[0];
    run.MarkInterval4 = settings_.markIntervals[1];
    run.MarkInterval3 = settings_.markIntervals[2];
    run.MarkInterval2 = settings_.markIntervals[3];
    run.TopicName = settings_.topicName;
    try {
        requireRecordableTestRun(run);
        RandomSource random;
        random.seed(QRandomGenerator::system()->generate64());
        run.draw(readTestBank(), random, [](const std::vector<qint32>& positions) {
            return readQuestionsAt(Files::Bank, positions);
        });
    } catch (const AppError& e) {
        return refusal(503, e.text(), QStringLiteral("cannot-start"));
    }
    pupil->name = shortText(typed, ocenka::NameCapacity);
    run.JournalEntry.pupilName = pupil->name;
    run.JournalEntry.date = shortText(currentShortDate(), ocenka::DateCapacity);
    pupil->id = pupils_.empty() ? 1 : pupils_.back()->id + 1;
    const QString token = randomHex(16);
    pupil->tokenHash = tokenHash(token);
    pupil->timed = startCountdown(pupil->countdown, settings_.limitMinutes);
    pupil->lastTickMs = now;
    takeUpQuestion(*pupil);

    PupilRun& joined = *pupil;
    byToken_[joined.tokenHash] = &joined;
    pupils_.push_back(std::move(pupil));
    save(joined, questionsToJson(joined));
    notify();
    QJsonObject body = stateOf(joined);
    body.insert(QStringLiteral("token"), token);
    return ok(body);
}

PupilRun* ClassSession::runOf(const QJsonObject& request, ClassReply& refused)
{
    const QJsonValue token = request.value(QStringLiteral("token"));
    if (token.isString()) {
        const auto found = byToken_.find(tokenHash(token.toString()));
        if (found != byToken_.end())
            return found->second;
    }
    refused = refusal(403, QStringLiteral("Вы не в этом занятии. Войдите с кодом занятия."),
                      QStringLiteral("unknown-token"));
    return nullptr;
}

void ClassSession::stepCountdown(PupilRun& pupil)
{
    if (!pupil.timed || pupil.finished())
        return;
    const qint64 now = clock_.nowMs();
    while (now - pupil.lastTickMs >= 1000) {
        pupil.lastTickMs += 1000;
        if (countdownTick(pupil.countdown).expired) {
            pupil.timeUp = true;
            pupil.run.QuestionIndex = pupil.run.QuestionsPerTest + 1;
            finish(pupil);
            return;
        }
    }
}

void ClassSession::takeUpQuestion(PupilRun& pupil)
{
    TestRunState& run = pupil.run;
    run.takeUpQuestionOnScreen();
    pupil.chosen = {};
    pupil.answered = false;
    const vopros& q = run.bankQuestion(run.drawnQuestion(run.QuestionIndex));
    if (q.hasPicture() && !pupil.questionPictures.count(run.QuestionIndex))
        pupil.questionPictures[run.QuestionIndex] = pictureId(q.pictureFile);
}

QString ClassSession::pictureId(const QString& fileName)
{
    const QString id = randomHex(16);
    pictureFiles_[id] = fileName;
    return id;
}

void ClassSession::finish(PupilRun& pupil)
{
    if (!claimFinish(pupil.run))
        return;
    pupil.run.awardMark();
    failures_.append(recordFinishedTestRun(pupil.run));
    pupil.recorded = true;
    if (runRecorded)
        runRecorded(pupil);
    save(pupil);
    notify();
}

void ClassSession::tick()
{
    for (auto& pupil : pupils_)
        stepCountdown(*pupil);
    flush();
}

void ClassSession::flush()
{
    if (!running_)
        return;
    const std::set<qint32> unsaved = std::exchange(unsaved_, {});
    for (auto& pupil : pupils_)
        if (unsaved.count(pupil->id))
            writeRun(*pupil, {});
}

QJsonObject ClassSession::stateOf(PupilRun& pupil)
{
    stepCountdown(pupil);
    const TestRunState& run = pupil.run;
    QJsonObject state{{QStringLiteral("name"), pupil.name},
                      {QStringLiteral("count"), run.QuestionsPerTest}};
    if (pupil.finished()) {
        state.insert(QStringLiteral("status"), QStringLiteral("finished"));
        state.insert(QStringLiteral("mark"), run.Mark);
        state.insert(QStringLiteral("timeUp"), pupil.timeUp);
        state.insert(QStringLiteral("classEnded"), pupil.endedByTeacher);
        return state;
    }
    const vopros& q = run.bankQuestion(run.drawnQuestion(run.QuestionIndex));
    QJsonArray chosen;
    for (int slot = 1; slot <= 4; ++slot)
        if (pupil.chosen[size_t(slot - 1)])
            chosen.append(slot);
    state.insert(QStringLiteral("status"), QStringLiteral("question"));
    state.insert(QStringLiteral("number"), run.QuestionIndex);
    state.insert(QStringLiteral("question"), q.question);
    state.insert(QStringLiteral("answers"), QJsonArray{q.answer1, q.answer2, q.answer3, q.answer4});
    state.insert(QStringLiteral("multiple"), run.CorrectCodeLength > 1);
    state.insert(QStringLiteral("chosen"), chosen);
    state.insert(QStringLiteral("answered"), pupil.answered);
    const auto picture = pupil.questionPictures.find(run.QuestionIndex);
    state.insert(QStringLiteral("picture"), picture == pupil.questionPictures.end()
                                                ? QJsonValue(QJsonValue::Null)
                                                : QJsonValue(picture->second));
    if (pupil.timed) {
        state.insert(QStringLiteral("secondsLeft"), pupil.secondsLeft());
        state.insert(QStringLiteral("showClock"), settings_.showClock);
        if (settings_.showClock)
            state.insert(QStringLiteral("clock"),
                         ClockText(pupil.countdown.MinutesLeft, pupil.countdown.SecondsLeft));
    }
    return state;
}

ClassReply ClassSession::state(const QJsonObject& request)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    return pupil ? ok(stateOf(*pupil)) : refused;
}

namespace
{

// The slots of a choice, or nothing when it is not a list of distinct slots 1 to 4.
std::optional<std::array<bool, 4>> choiceOf(const QJsonValue& value)
{
    if (!value.isArray() || value.toArray().size() > 4)
        return std::nullopt;
    std::array<bool, 4> chosen{};
    for (const QJsonValue slot : value.toArray()) {
        const double d = slot.toDouble(0);
        if (!slot.isDouble() || d < 1 || d > 4 || d != int(d) || chosen[size_t(d - 1)])
            return std::nullopt;
        chosen[size_t(d - 1)] = true;
    }
    return chosen;
}

// The request answers the question on screen; an answer or a "Дальше" sent again after the
// run moved on names an earlier question and changes nothing.
bool forQuestionOnScreen(const QJsonObject& request, const TestRunState& run)
{
    const QJsonValue number = request.value(QStringLiteral("number"));
    return number.isDouble() && number.toDouble() == run.QuestionIndex;
}

} // namespace

ClassReply ClassSession::answer(const QJsonObject& request)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    if (!pupil)
        return refused;
    stepCountdown(*pupil);
    const auto chosen = choiceOf(request.value(QStringLiteral("choice")));
    if (!chosen)
        return refusal(400, QStringLiteral("Ответ задан неверно."), QStringLiteral("bad-request"));
    TestRunState& run = pupil->run;
    if (pupil->finished() || !forQuestionOnScreen(request, run))
        return ok(stateOf(*pupil));
    const bool multiple = run.CorrectCodeLength > 1;
    const int count = int(std::count(chosen->begin(), chosen->end(), true));
    if (!multiple && count != 1)
        return refusal(400, QStringLiteral("Выберите один ответ."), QStringLiteral("bad-request"));
    // The same steps as the window's buttons: a radio button counts when it becomes the
    // selected one, a box each time it changes.
    for (int slot = 1; slot <= 4; ++slot) {
        const bool now = (*chosen)[size_t(slot - 1)];
        if (now == pupil->chosen[size_t(slot - 1)] && pupil->answered)
            continue;
        if (multiple)
            run.setCheckBox(slot, now);
        else if (now)
            run.selectRadio(slot);
    }
    pupil->chosen = *chosen;
    pupil->answered = true;
    save(*pupil);
    notify();
    return ok(stateOf(*pupil));
}

ClassReply ClassSession::next(const QJsonObject& request)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    if (!pupil)
        return refused;
    stepCountdown(*pupil);
    TestRunState& run = pupil->run;
    if (pupil->finished() || !forQuestionOnScreen(request, run))
        return ok(stateOf(*pupil));
    if (!pupil->answered)
        return refusal(409, QStringLiteral("Выберите ответ."), QStringLiteral("no-answer"));
    run.scoreCheckBoxes();
    ++run.QuestionIndex;
    if (run.questionOnScreen()) {
        takeUpQuestion(*pupil);
        save(*pupil);
        notify();
    } else {
        finish(*pupil);
    }
    return ok(stateOf(*pupil));
}

ClassReply ClassSession::result(const QJsonObject& request)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    if (!pupil)
        return refused;
    stepCountdown(*pupil);
    if (!pupil->finished())
        return refusal(409, QStringLiteral("Тест ещё не закончен."),
                       QStringLiteral("not-finished"));
    TestRunState& run = pupil->run;
    QJsonObject body = stateOf(*pupil);
    body.insert(QStringLiteral("correct"), run.CorrectCount);
    // As in the test window: a 5 is praised, any other mark shows the wrong answers.
    QJsonArray review;
    if (run.Mark != QStringLiteral("5")) {
        bool newIds = false;
        for (qint32 i = 1; i <= run.WrongCount; ++i) {
            const qint32 position = run.WrongList[size_t(i - 1)].questionNo;
            const vopros& q = run.bankQuestion(position);
            QJsonArray answers;
            for (const QString& text : run.correctAnswerTexts(position))
                answers.append(text);
            QJsonValue picture(QJsonValue::Null);
            if (q.hasPicture()) {
                auto& id = pupil->reviewPictures[i];
                if (id.isEmpty()) {
                    id = pictureId(q.pictureFile);
                    newIds = true;
                }
                picture = id;
            }
            review.append(QJsonObject{{QStringLiteral("question"), q.question},
                                      {QStringLiteral("answers"), answers},
                                      {QStringLiteral("picture"), picture}});
        }
        if (newIds)
            save(*pupil);
    }
    body.insert(QStringLiteral("review"), review);
    return ok(body);
}

std::optional<QByteArray> ClassSession::picture(const QString& id)
{
    const auto found = pictureFiles_.find(id);
    if (found == pictureFiles_.end() || !plainFileName(found->second))
        return std::nullopt;
    QFile file(found->second);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPictureBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Only a BMP goes out as one.
    if (!bytes.startsWith("BM"))
        return std::nullopt;
    return bytes;
}

void ClassSession::save(const PupilRun& pupil, const QJsonObject& questions)
{
    if (!running_)
        return;
    // A finished run is written at once; an open one with the next second's flush, so that
    // no pupil's answer waits for the disk.
    if (questions.isEmpty() && !pupil.finished()) {
        unsaved_.insert(pupil.id);
        return;
    }
    unsaved_.erase(pupil.id);
    writeRun(pupil, questions);
}

void ClassSession::writeRun(const PupilRun& pupil, const QJsonObject& questions)
{
    try {
        // The questions go first: a run file is only ever read with its questions there.
        if (!questions.isEmpty())
            rewriteRunFile(QDir(options_.folder).filePath(questionsFileName(pupil.id)),
                           QJsonDocument(questions).toJson(QJsonDocument::Compact));
        rewriteRunFile(QDir(options_.folder).filePath(runFileName(pupil.id)),
                       QJsonDocument(runToJson(pupil)).toJson(QJsonDocument::Compact));
    } catch (const AppError& e) {
        failures_.append(
            QStringLiteral("Ход теста ученика \"%1\" не сохранён: %2").arg(pupil.name, e.text()));
    }
}

void ClassSession::saveClass()
{
    const QJsonObject kept{
        {QStringLiteral("code"), code_},
        {QStringLiteral("count"), settings_.questionsPerTest},
        {QStringLiteral("intervals"),
         QJsonArray{settings_.markIntervals[0], settings_.markIntervals[1],
                    settings_.markIntervals[2], settings_.markIntervals[3]}},
        {QStringLiteral("minutes"), settings_.limitMinutes},
        {QStringLiteral("showClock"), settings_.showClock},
    };
    replaceFileContents(QDir(options_.folder).filePath(ClassFile),
                        QJsonDocument(kept).toJson(QJsonDocument::Compact));
}
