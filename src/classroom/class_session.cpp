#include "classroom/class_session.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_check.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "common/pupil_name.h"
#include "common/random.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "results/answers_log.h"
#include "results/run_recorder.h"
#include "settings/settings_records.h"
#include "testing/recording.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace
{

constexpr qint64 Minute = 60 * 1000;
// No name typed by a person is longer; the journal keeps the first 50 characters anyway.
constexpr int MaxNameLength = 200;
// A picture file beyond this is not a question's picture.
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
// Open runs copied for the store in one go, between two requests: a class of hundreds
// changes most of its runs every second.
constexpr size_t ChangedRunsAtOnce = 32;

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QByteArray hashOfToken(const QString& token)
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

// A picture is a plain file of the data folder: a name from a damaged record that climbs
// out of it or names a folder is no picture.
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.startsWith(u'.') && !name.contains(QChar(0));
}

} // namespace

ClassSession::ClassSession(ClassClock& clock, Options options)
    : clock_(clock), options_(std::move(options)), store_(options_.folder, [this] {
          QMetaObject::invokeMethod(
              &inThread_, [this] { takeRecordings(); }, Qt::QueuedConnection);
      })
{
}

ClassSession::~ClassSession()
{
    writeChangedRuns();
}

void ClassSession::start()
{
    const ClassSettings settings = readClassSettings();
    // Runs left by a class that was never ended are ended now, so that none is lost.
    if (resumeKept())
        endClass();
    pupils_.clear();
    byToken_.clear();
    expiries_.clear();
    pictureFiles_.clear();
    wrongCodes_.clear();
    bank_.forget();
    settings_ = settings;
    settings_.classId = randomHex(16);
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                     QLatin1Char('0'));
    store_.writeClassFile(code_, settings_);
    running_ = true;
    notify();
}

bool ClassSession::resumeKept()
{
    std::optional<KeptClass> kept = store_.readKeptClass();
    if (!kept)
        return false;
    code_ = kept->code;
    settings_ = kept->settings;
    pupils_ = std::move(kept->pupils);
    // In the order they joined, whatever the order of their files: a new pupil's id follows
    // the last one's.
    std::sort(pupils_.begin(), pupils_.end(),
              [](const auto& a, const auto& b) { return a->id < b->id; });
    byToken_.clear();
    expiries_.clear();
    pictureFiles_.clear();
    for (auto& pupil : pupils_) {
        byToken_[pupil->tokenHash] = pupil.get();
        expectExpiry(*pupil);
    }
    // The ids given out stay valid: each names its question's picture again.
    for (auto& pupil : pupils_) {
        for (const auto& [k, id] : pupil->questionPictures)
            if (k >= 1 && k <= pupil->run.questionCount())
                pictureFiles_[id] = pupil->run.questionAt(k).pictureFile;
        for (const auto& [i, id] : pupil->reviewPictures)
            if (i >= 1 && i <= pupil->run.wrongCount())
                pictureFiles_[id] = pupil->run.wrongQuestion(i).pictureFile;
    }
    running_ = true;
    finishRecordedRuns();
    // A result finished but not written when the program stopped is written now (by the
    // tick); one the log holds already is not written again.
    tick();
    notify();
    return true;
}

void ClassSession::finishRecordedRuns()
{
    // The class's folder refused the file of a finished run (or the program stopped before
    // writing it): the file still shows the run open, but its result went in. The pupil
    // sees that result, and does not take the test a second time.
    std::map<QByteArray, PupilRun*> open;
    for (auto& pupil : pupils_)
        if (!pupil->finished())
            open[QByteArray::fromHex(pupil->run.id().toLatin1())] = pupil.get();
    if (open.empty())
        return;
    try {
        forEachLoggedRun(Files::AnswersLog,
                         [&](const LoggedRun& logged, const std::vector<LoggedAnswer>& answers,
                             const std::vector<LoggedQuestion>&) {
                             const auto found = open.find(logged.id);
                             if (logged.id.isEmpty() || found == open.end())
                                 return;
                             std::vector<AnsweredQuestion> recorded;
                             for (const LoggedAnswer& a : answers)
                                 recorded.push_back({{}, a.chosen, a.right, a.seconds});
                             PupilRun& pupil = *found->second;
                             pupil.run.finishAsRecorded(recorded, FinishReason::Pupil);
                             pupil.recorded = true;
                             keepRunOnDisk(pupil);
                             open.erase(found);
                         });
    } catch (const AppError& e) {
        failures_.append(e.text());
    }
}

void ClassSession::endClass()
{
    // All at once, with what finishes before could not write yet: its last chance in this
    // class.
    recordLater_ = true;
    for (auto& pupil : pupils_) {
        if (pupil->finished())
            continue;
        stepCountdown(*pupil);
        // A pupil who never began has no mark to give: the run is left unwritten, and the
        // teacher sees it as not begun.
        if (!pupil->finished() && !pupil->untouched())
            finishRun(*pupil, FinishReason::ClassEnded);
    }
    recordLater_ = false;
    recordUnrecorded();
    // Nothing of the class is removed before its results are in.
    waitForDiskWork();
    if (const auto failure = recordWaitingRuns())
        failures_.append(*failure);
    running_ = false;
    store_.removeClass();
    notify();
}

std::vector<PupilProgress> ClassSession::progress()
{
    std::vector<PupilProgress> list;
    for (auto& pupil : pupils_) {
        stepCountdown(*pupil);
        PupilProgress p;
        p.id = pupil->id;
        p.name = pupil->name;
        p.count = pupil->run.questionCount();
        p.question = std::min(pupil->run.questionNumber(), p.count);
        p.finished = pupil->finished();
        p.notStarted = !p.finished && pupil->untouched();
        p.retakeAllowed = pupil->retakeAllowed;
        if (p.finished)
            p.mark = pupil->run.mark();
        else if (pupil->timed)
            p.secondsLeft = pupil->secondsLeft();
        list.push_back(p);
    }
    return list;
}

bool ClassSession::allowRetake(qint32 pupilId)
{
    for (auto& pupil : pupils_) {
        if (pupil->id != pupilId)
            continue;
        stepCountdown(*pupil);
        if (!running_ || !pupil->finished())
            return false;
        pupil->retakeAllowed = true;
        keepRunOnDisk(*pupil);
        notify();
        return true;
    }
    return false;
}

void ClassSession::writeChangedRuns(size_t most)
{
    if (!running_)
        return;
    const bool more = store_.writeChangedRuns([this](qint32 id) { return pupilById(id); }, most);
    // The rest a moment later, after the requests that came in meanwhile.
    if (more && !writingLater_) {
        writingLater_ = true;
        QMetaObject::invokeMethod(
            &inThread_,
            [this] {
                writingLater_ = false;
                writeChangedRuns(ChangedRunsAtOnce);
            },
            Qt::QueuedConnection);
    }
}

void ClassSession::waitForDiskWork()
{
    writeChangedRuns();
    store_.waitForWrites();
    takeRecordings();
}

QStringList ClassSession::takeFailures()
{
    QStringList failures = std::exchange(failures_, {});
    failures.append(store_.takeWriteFailures());
    return failures;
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

ClassReply ClassSession::joinClass(const QJsonObject& request, const QString& address)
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
    QString typed = nameValue.toString().trimmed();
    if (!nameValue.isString() || typed.isEmpty())
        return refusal(400, QStringLiteral("Введите фамилию и имя."), QStringLiteral("no-name"));
    if (typed.size() > MaxNameLength)
        return refusal(400, QStringLiteral("Слишком длинное имя."), QStringLiteral("bad-request"));
    // Unlike a letter the code page lacks, a control character is never what the pupil
    // meant: nothing to confirm, the name is typed again.
    if (const auto refused = controlCharactersRefusal(typed, QStringLiteral("фамилии и имени")))
        return refusal(409, *refused, QStringLiteral("unstorable-name"));
    // Spaces between the words count once, as on the answer sheets: "Иванов  Иван" is the
    // pupil "Иванов Иван", in the class and in the journal.
    typed = typed.simplified();
    if (const auto question = unstorableNameQuestion(typed, QStringLiteral("фамилии и имени"));
        question && !request.value(QStringLiteral("confirmUnstorable")).toBool()) {
        ClassReply reply = refusal(409, *question, QStringLiteral("unstorable-name"));
        reply.body.insert(QStringLiteral("unstorable"), unstorableCharacters(typed));
        return reply;
    }
    // One run per name and class: a second device, another pupil typing the name, or the
    // pupil who finished and left the page must not start a second run. Only the run's own
    // token takes it up again (or shows its result); a retake is the teacher's to allow.
    PupilRun* same = runNamed(shortText(typed, ocenka::NameCapacity));
    if (same && !same->retakeAllowed) {
        const QJsonValue token = request.value(QStringLiteral("token"));
        if (token.isString() && hashOfToken(token.toString()) == same->tokenHash) {
            QJsonObject body = stateOf(*same);
            body.insert(QStringLiteral("token"), token);
            return ok(body);
        }
        if (same->finished())
            return refusal(409,
                           QStringLiteral("Ученик %1 уже прошёл этот тест. Пройти его ещё раз "
                                          "можно, только если разрешит учитель.")
                               .arg(same->name),
                           QStringLiteral("finished"));
        return refusal(409,
                       QStringLiteral("Это имя уже занято в классе: %1. Продолжите тест на "
                                      "том устройстве, где начали, или введите имя полнее.")
                           .arg(same->name),
                       QStringLiteral("name-taken"));
    }
    if (qint64(pupils_.size()) >= options_.maxPupils)
        return refusal(503, QStringLiteral("В занятии нет мест."), QStringLiteral("full"));

    auto pupil = std::make_unique<PupilRun>();
    pupil->name = shortText(typed, ocenka::NameCapacity);
    const RunSettings runSettings{settings_.questionsPerTest, settings_.markIntervals,
                                  settings_.topicName, RunWay::Browser, settings_.classId};
    try {
        // Without the result files' locks, which the store's thread holds while it records:
        // a join never waits for the disk. The class's start took them and wrote what
        // earlier finishes had left waiting; the intervals are the class's, checked then.
        for (const QString& file : {Files::Journal, Files::Statistics})
            if (const auto problem = resultFileProblem(file))
                throw AppError(*problem);
        RandomSource random;
        random.seed(QRandomGenerator::system()->generate64());
        pupil->run.start(
            runSettings, bank_.bank(), {pupil->name, currentShortDate()}, random,
            [this](const std::vector<qint32>& positions) { return bank_.recordsAt(positions); });
    } catch (const AppError& e) {
        return refusal(503, e.text(), QStringLiteral("cannot-start"));
    }
    pupil->id = pupils_.empty() ? 1 : pupils_.back()->id + 1;
    const QString token = randomHex(16);
    pupil->tokenHash = hashOfToken(token);
    pupil->timed = startCountdown(pupil->countdown, settings_.limitMinutes);
    // The countdown's first tick only turns "15:01" into "15:00", which the test window
    // shows a second after the start; the page shows the clock at once, so that tick is
    // taken now and a 15-minute test gives 15 minutes.
    if (pupil->timed)
        countdownTick(pupil->countdown);
    pupil->lastTickMs = now;
    expectExpiry(*pupil);
    takeUpQuestion(*pupil);

    PupilRun& joined = *pupil;
    byToken_[joined.tokenHash] = &joined;
    pupils_.push_back(std::move(pupil));
    store_.writeJoinedRun(joined);
    notify();
    QJsonObject body = stateOf(joined);
    body.insert(QStringLiteral("token"), token);
    return ok(body);
}

PupilRun* ClassSession::runNamed(const QString& name)
{
    const QString key = pupilKey(name.simplified());
    for (auto it = pupils_.rbegin(); it != pupils_.rend(); ++it) {
        PupilRun& pupil = **it;
        if (pupilKey(pupil.name.simplified()) != key)
            continue;
        stepCountdown(pupil);
        return &pupil;
    }
    return nullptr;
}

PupilRun* ClassSession::runOf(const QJsonObject& request, ClassReply& refused)
{
    const QJsonValue token = request.value(QStringLiteral("token"));
    if (token.isString()) {
        const auto found = byToken_.find(hashOfToken(token.toString()));
        if (found != byToken_.end())
            return found->second;
    }
    refused = refusal(403, QStringLiteral("Вы не в этом занятии. Войдите с кодом занятия."),
                      QStringLiteral("unknown-token"));
    return nullptr;
}

void ClassSession::stepCountdown(PupilRun& pupil)
{
    // After the end of the class only a run never begun is open, and it stays so.
    if (!running_ || !pupil.timed || pupil.finished())
        return;
    const qint64 now = clock_.nowMs();
    while (now - pupil.lastTickMs >= 1000) {
        pupil.lastTickMs += 1000;
        if (countdownTick(pupil.countdown).expired) {
            finishRun(pupil, FinishReason::TimeUp);
            return;
        }
    }
}

void ClassSession::takeUpQuestion(PupilRun& pupil)
{
    TestRun& run = pupil.run;
    run.takeUpQuestion();
    pupil.chosen = {};
    pupil.answered = false;
    const vopros& q = run.question();
    if (q.hasPicture() && !pupil.questionPictures.count(run.questionNumber()))
        pupil.questionPictures[run.questionNumber()] = pictureId(q.pictureFile);
}

QString ClassSession::pictureId(const QString& fileName)
{
    const QString id = randomHex(16);
    pictureFiles_[id] = fileName;
    return id;
}

void ClassSession::finishRun(PupilRun& pupil, FinishReason reason)
{
    if (pupil.finished())
        return;
    try {
        pupil.run.finish(reason);
    } catch (const AppError& e) {
        // The intervals were checked when the pupil joined; the run stays open all the same.
        failures_.append(QStringLiteral("%1: %2").arg(pupil.name, e.text()));
        return;
    }
    // The pupil sees the mark at once; the run's file and its result follow from the store.
    if (!recordLater_)
        handOver({&pupil});
    notify();
}

void ClassSession::handOver(const std::vector<PupilRun*>& pupils)
{
    for (PupilRun* pupil : pupils)
        pupil->recording = true;
    store_.recordFinished({pupils.begin(), pupils.end()});
}

void ClassSession::recordUnrecorded()
{
    std::vector<PupilRun*> unrecorded;
    for (auto& pupil : pupils_)
        if (pupil->finished() && !pupil->recorded && !pupil->recording)
            unrecorded.push_back(pupil.get());
    if (!unrecorded.empty())
        handOver(unrecorded);
}

void ClassSession::takeRecordings()
{
    const std::vector<RunRecording> recordings = store_.takeRecordings();
    for (const RunRecording& recording : recordings) {
        PupilRun* pupil = pupilById(recording.pupilId);
        // A run of a class that has ended and gone.
        if (!pupil || pupil->run.id() != recording.runId)
            continue;
        const RecordOutcome& outcome = recording.outcome;
        pupil->recording = false;
        pupil->recorded = outcome.safe();
        // A result tried again at every second is told once.
        if (!pupil->failureTold)
            for (const QString& failure : outcome.failures)
                failures_.append(QStringLiteral("%1: %2").arg(pupil->name, failure));
        pupil->failureTold = !outcome.failures.isEmpty();
        if (pupil->recorded && runRecorded)
            runRecorded(*pupil);
    }
    if (!recordings.empty())
        notify();
}

PupilRun* ClassSession::pupilById(qint32 id)
{
    const auto found = std::lower_bound(pupils_.begin(), pupils_.end(), id,
                                        [](const auto& pupil, qint32 i) { return pupil->id < i; });
    return found != pupils_.end() && (*found)->id == id ? found->get() : nullptr;
}

void ClassSession::expectExpiry(const PupilRun& pupil)
{
    if (pupil.timed && !pupil.finished())
        expiries_.insert({pupil.lastTickMs + 1000 * qint64(pupil.secondsLeft()), pupil.id});
}

void ClassSession::tick()
{
    // Only the runs whose time runs out now, of all the class; the runs that end in the
    // same second are recorded together.
    const qint64 now = clock_.nowMs();
    recordLater_ = true;
    while (!expiries_.empty() && expiries_.begin()->first <= now) {
        const qint32 id = expiries_.begin()->second;
        expiries_.erase(expiries_.begin());
        PupilRun* pupil = pupilById(id);
        if (!pupil)
            continue;
        stepCountdown(*pupil);
        // A run its finish could not end is looked at again in a second.
        if (!pupil->finished())
            expiries_.insert({now + 1000, id});
    }
    recordLater_ = false;
    recordUnrecorded();
    writeChangedRuns(ChangedRunsAtOnce);
    // A file the store could not write is told within the second, even while nobody acts.
    if (!failures_.isEmpty() || store_.hasWriteFailures())
        notify();
}

void ClassSession::keepRunOnDisk(const PupilRun& pupil)
{
    if (running_)
        store_.runChanged(pupil);
}

QJsonObject ClassSession::stateOf(PupilRun& pupil)
{
    stepCountdown(pupil);
    const TestRun& run = pupil.run;
    QJsonObject state{{QStringLiteral("name"), pupil.name},
                      {QStringLiteral("count"), run.questionCount()}};
    if (pupil.finished()) {
        state.insert(QStringLiteral("status"), QStringLiteral("finished"));
        state.insert(QStringLiteral("mark"), run.mark());
        state.insert(QStringLiteral("correct"), run.correctCount());
        state.insert(QStringLiteral("timeUp"), pupil.timeUp());
        state.insert(QStringLiteral("classEnded"), pupil.endedByTeacher());
        return state;
    }
    const vopros& q = run.question();
    QJsonArray chosen;
    for (int slot = 1; slot <= 4; ++slot)
        if (pupil.chosen[size_t(slot - 1)])
            chosen.append(slot);
    state.insert(QStringLiteral("status"), QStringLiteral("question"));
    state.insert(QStringLiteral("number"), run.questionNumber());
    state.insert(QStringLiteral("question"), q.question);
    state.insert(QStringLiteral("answers"), QJsonArray{q.answer1, q.answer2, q.answer3, q.answer4});
    state.insert(QStringLiteral("multiple"), run.multipleAnswers());
    state.insert(QStringLiteral("chosen"), chosen);
    state.insert(QStringLiteral("answered"), pupil.answered);
    const auto picture = pupil.questionPictures.find(run.questionNumber());
    state.insert(QStringLiteral("picture"), picture == pupil.questionPictures.end()
                                                ? QJsonValue(QJsonValue::Null)
                                                : QJsonValue(picture->second));
    if (pupil.timed) {
        state.insert(QStringLiteral("secondsLeft"), pupil.secondsLeft());
        state.insert(QStringLiteral("showClock"), settings_.showClock);
        if (settings_.showClock)
            state.insert(QStringLiteral("clock"),
                         ClockText(pupil.secondsLeft() / 60, pupil.secondsLeft() % 60));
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
bool forQuestionOnScreen(const QJsonObject& request, const TestRun& run)
{
    const QJsonValue number = request.value(QStringLiteral("number"));
    return number.isDouble() && number.toDouble() == run.questionNumber();
}

} // namespace

ClassReply ClassSession::stepOnScreen(const QJsonObject& request,
                                      const std::optional<ClassReply>& malformed, const Step& step)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    if (!pupil)
        return refused;
    // After "Завершить" the page still shows the result and its review, and nothing more.
    if (!running_)
        return refusal(410, QStringLiteral("Занятие завершено: ответы больше не принимаются."),
                       QStringLiteral("ended"));
    stepCountdown(*pupil);
    if (malformed)
        return *malformed;
    if (pupil->finished() || !forQuestionOnScreen(request, pupil->run))
        return ok(stateOf(*pupil));
    if (std::optional<ClassReply> refusedStep = step(*pupil))
        return *refusedStep;
    // A step that finished the run has written it already.
    if (!pupil->finished()) {
        keepRunOnDisk(*pupil);
        notify();
    }
    return ok(stateOf(*pupil));
}

ClassReply ClassSession::answerQuestion(const QJsonObject& request)
{
    const auto chosen = choiceOf(request.value(QStringLiteral("choice")));
    std::optional<ClassReply> malformed;
    if (!chosen)
        malformed =
            refusal(400, QStringLiteral("Ответ задан неверно."), QStringLiteral("bad-request"));
    return stepOnScreen(request, malformed, [&](PupilRun& pupil) -> std::optional<ClassReply> {
        TestRun& run = pupil.run;
        const bool multiple = run.multipleAnswers();
        const int count = int(std::count(chosen->begin(), chosen->end(), true));
        if (!multiple && count != 1)
            return refusal(400, QStringLiteral("Выберите один ответ."),
                           QStringLiteral("bad-request"));
        // The same steps as the window's buttons: a radio button counts when it becomes the
        // selected one, a box each time it changes.
        for (int slot = 1; slot <= 4; ++slot) {
            const bool now = (*chosen)[size_t(slot - 1)];
            if (now == pupil.chosen[size_t(slot - 1)] && pupil.answered)
                continue;
            if (multiple)
                run.setCheckBox(slot, now);
            else if (now)
                run.selectRadio(slot);
        }
        pupil.chosen = *chosen;
        pupil.answered = true;
        return std::nullopt;
    });
}

ClassReply ClassSession::nextQuestion(const QJsonObject& request)
{
    return stepOnScreen(request, std::nullopt, [&](PupilRun& pupil) -> std::optional<ClassReply> {
        if (!pupil.answered)
            return refusal(409, QStringLiteral("Выберите ответ."), QStringLiteral("no-answer"));
        TestRun& run = pupil.run;
        run.next();
        if (run.questionOnScreen())
            takeUpQuestion(pupil);
        else
            finishRun(pupil, FinishReason::Pupil);
        return std::nullopt;
    });
}

ClassReply ClassSession::runResult(const QJsonObject& request)
{
    ClassReply refused;
    PupilRun* pupil = runOf(request, refused);
    if (!pupil)
        return refused;
    stepCountdown(*pupil);
    if (!pupil->finished())
        return refusal(409, QStringLiteral("Тест ещё не закончен."),
                       QStringLiteral("not-finished"));
    const TestRun& run = pupil->run;
    QJsonObject body = stateOf(*pupil);
    // As in the test window: a 5 is praised, any other mark shows the wrong answers.
    QJsonArray review;
    if (run.mark() != QStringLiteral("5")) {
        bool newIds = false;
        for (qint32 i = 1; i <= run.wrongCount(); ++i) {
            const vopros& q = run.wrongQuestion(i);
            QJsonArray answers;
            for (const QString& text : TestRun::correctAnswerTexts(q))
                answers.append(text);
            // The four answers as shown, so that the page puts the pupil's own choice beside
            // the right one.
            const QString rightSlots = QString::number(q.rightAnswerCode);
            const QString& chosenSlots = run.wrongChoice(i);
            const QString texts[4] = {q.answer1, q.answer2, q.answer3, q.answer4};
            QJsonArray options;
            for (int slot = 1; slot <= 4; ++slot) {
                const QChar digit(u'0' + slot);
                options.append(
                    QJsonObject{{QStringLiteral("text"), texts[slot - 1]},
                                {QStringLiteral("right"), rightSlots.contains(digit)},
                                {QStringLiteral("chosen"), chosenSlots.contains(digit)}});
            }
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
                                      {QStringLiteral("options"), options},
                                      {QStringLiteral("multiple"), rightSlots.size() > 1},
                                      {QStringLiteral("picture"), picture}});
        }
        if (newIds)
            keepRunOnDisk(*pupil);
    }
    body.insert(QStringLiteral("review"), review);
    return ok(body);
}

std::optional<QByteArray> ClassSession::pictureBytes(const QString& id)
{
    const auto found = pictureFiles_.find(id);
    if (found == pictureFiles_.end() || !plainFileName(found->second))
        return std::nullopt;
    // Never a link (to a file outside, or to /dev/zero), a pipe or a device: the server
    // would send what it leads to, or wait on it with every pupil.
    std::optional<QByteArray> bytes;
    try {
        bytes = readChecked(found->second, {MaxPictureBytes});
    } catch (const AppError&) {
        return std::nullopt;
    }
    // Only a BMP goes out as one.
    if (!bytes || !bytes->startsWith("BM"))
        return std::nullopt;
    return bytes;
}
