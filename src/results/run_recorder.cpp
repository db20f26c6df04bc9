#include "results/run_recorder.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "common/record_file.h"
#include "results/run_index.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace
{

enum Target { StatisticsFile, JournalFile, LogFile, TargetCount };

const QString* const TargetFiles[TargetCount] = {&Files::Statistics, &Files::Journal,
                                                 &Files::AnswersLog};

// A run in the queue, with how far its recording got: where an append to the statistics
// and the journal began (so that a retry after a stop finds it there), and which files hold
// it.
struct Waiting {
    FinishedRun run;
    QString statisticsDate;
    std::array<qint64, 2> from{-1, -1};
    std::array<bool, TargetCount> done{};
};

std::function<void(const QString&)>& recordingStop()
{
    static std::function<void(const QString&)> stop;
    return stop;
}

void stopAfter(const QString& file)
{
    if (recordingStop())
        recordingStop()(file);
}

constexpr char QueueMagic[] = "ZQ01";
constexpr int DigestSize = 16;

void writeQuestion(QDataStream& out, const vopros& q)
{
    out << q.question << q.answer1 << q.answer2 << q.answer3 << q.answer4 << q.rightAnswerCode
        << q.pictureFile;
}

void readQuestion(QDataStream& in, vopros& q)
{
    in >> q.question >> q.answer1 >> q.answer2 >> q.answer3 >> q.answer4 >> q.rightAnswerCode >>
        q.pictureFile;
}

QByteArray encodeQueue(const std::vector<Waiting>& queue)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(QueueMagic, 4);
    out << quint32(queue.size());
    for (const Waiting& w : queue) {
        const FinishedRun& r = w.run;
        out << r.id << r.pupil << r.date << qint64(r.finishedAt.toMSecsSinceEpoch()) << r.topic
            << r.mark << quint8(r.way) << r.work << quint32(r.questions.size());
        for (const FinishedQuestion& q : r.questions) {
            writeQuestion(out, q.question);
            out << quint8(q.chosen) << quint8(q.outcome) << q.seconds;
        }
        out << w.statisticsDate << w.from[0] << w.from[1];
        for (const bool done : w.done)
            out << done;
    }
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    return bytes;
}

QString damagedQueueText()
{
    return QStringLiteral("Файл \"%1\" с результатами, ждавшими записи, повреждён: они не "
                          "записаны. Файл сохранён как \"%1.bad\".")
        .arg(Files::ResultsQueue);
}

std::vector<Waiting> decodeQueue(const QByteArray& bytes)
{
    const auto damaged = [] { return AppError(damagedQueueText()); };
    if (bytes.size() < 4 + DigestSize || !bytes.startsWith(QueueMagic) ||
        QCryptographicHash::hash(bytes.chopped(DigestSize), QCryptographicHash::Md5) !=
            bytes.right(DigestSize))
        throw damaged();
    QDataStream in(bytes.chopped(DigestSize));
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(4);
    quint32 count = 0;
    in >> count;
    std::vector<Waiting> queue;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Waiting w;
        FinishedRun& r = w.run;
        qint64 finishedMs = 0;
        quint8 way = 0;
        quint32 questions = 0;
        in >> r.id >> r.pupil >> r.date >> finishedMs >> r.topic >> r.mark >> way >> r.work >>
            questions;
        r.finishedAt = QDateTime::fromMSecsSinceEpoch(finishedMs);
        r.way = RunWay(std::min<quint8>(way, quint8(RunWay::Paper)));
        for (quint32 k = 0; k < questions && in.status() == QDataStream::Ok; ++k) {
            FinishedQuestion q;
            quint8 chosen = 0;
            quint8 outcome = 0;
            readQuestion(in, q.question);
            in >> chosen >> outcome >> q.seconds;
            q.chosen = AnswerSet(chosen & 0x0F);
            q.outcome =
                QuestionOutcome(std::min<quint8>(outcome, quint8(QuestionOutcome::NotShown)));
            r.questions.push_back(q);
        }
        in >> w.statisticsDate >> w.from[0] >> w.from[1];
        for (bool& done : w.done)
            in >> done;
        queue.push_back(std::move(w));
    }
    if (in.status() != QDataStream::Ok)
        throw damaged();
    return queue;
}

std::vector<Waiting> readQueue()
{
    const QString& name = Files::ResultsQueue;
    if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
        return {};
    requireRegularFile(name);
    QFile file(name);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : EACCES, name);
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        return decodeQueue(bytes);
    } catch (const AppError&) {
        // Kept for whoever can mend it; the queue starts again empty.
        const QString aside = name + QStringLiteral(".bad");
        QFile::remove(aside);
        QFile::rename(name, aside);
        throw;
    }
}

void writeQueue(const std::vector<Waiting>& queue)
{
    if (queue.empty()) {
        if (QFileInfo::exists(Files::ResultsQueue) && !QFile::remove(Files::ResultsQueue))
            replaceFileContents(Files::ResultsQueue, encodeQueue(queue));
        return;
    }
    replaceFileContents(Files::ResultsQueue, encodeQueue(queue));
}

QByteArray statisticsRecords(const Waiting& w)
{
    QByteArray records;
    for (const statistika& entry : statisticsEntries(w.run, w.statisticsDate))
        records += entry.encode();
    return records;
}

QString failureText(Target target, const FinishedRun& run, const QString& error)
{
    switch (target) {
    case StatisticsFile:
        return QStringLiteral("Статистика теста не записана в файл \"%1\":\n\r%2")
            .arg(Files::Statistics, error);
    case JournalFile:
        return QStringLiteral("Оценка \"%1\" не записана в журнал, файл \"%2\":\n\r%3")
            .arg(run.mark, Files::Journal, error);
    default:
        return QStringLiteral("Ответы теста не записаны в файл \"%1\":\n\r%2")
            .arg(Files::AnswersLog, error);
    }
}

// The statistics or the journal: each run not yet there is appended, its offset kept in the
// queue before the append, so that a stop after the append and before the queue says so
// finds it there and does not append it again.
void appendRecordsOf(Target target, std::vector<Waiting>& queue,
                     const std::function<void()>& keepQueue,
                     std::vector<std::array<QString, TargetCount>>& errors)
{
    std::vector<PlacedRecords> placed(queue.size());
    std::vector<PlacedRecords*> batch;
    std::vector<size_t> owners;
    for (size_t i = 0; i < queue.size(); ++i) {
        Waiting& w = queue[i];
        if (w.done[target])
            continue;
        placed[i].records =
            target == StatisticsFile ? statisticsRecords(w) : journalEntry(w.run).encode();
        placed[i].from = w.from[target];
        // A run that showed no question has no statistics.
        if (placed[i].records.isEmpty()) {
            w.done[target] = true;
            continue;
        }
        batch.push_back(&placed[i]);
        owners.push_back(i);
    }
    if (batch.empty())
        return;
    const int recordSize = target == StatisticsFile ? statistika::Size : ocenka::Size;
    try {
        appendRecordsOnce(*TargetFiles[target], recordSize, batch, [&] {
            for (size_t b = 0; b < batch.size(); ++b)
                if (!batch[b]->written)
                    queue[owners[b]].from[target] = batch[b]->at;
            keepQueue();
        });
        stopAfter(*TargetFiles[target]);
    } catch (const AppError& e) {
        for (const size_t i : owners)
            errors[i][target] = e.text();
    }
    for (size_t b = 0; b < batch.size(); ++b)
        if (batch[b]->written)
            queue[owners[b]].done[target] = true;
}

// The answers log, for the runs that are in the journal and the statistics: a run the log
// holds is recorded whole.
void appendLogOf(std::vector<Waiting>& queue, std::vector<std::array<QString, TargetCount>>& errors)
{
    std::vector<LogAppend> runs;
    std::vector<size_t> owners;
    for (size_t i = 0; i < queue.size(); ++i) {
        const Waiting& w = queue[i];
        if (w.done[LogFile] || !w.done[StatisticsFile] || !w.done[JournalFile])
            continue;
        runs.push_back({answersLogRecord(w.run), false});
        owners.push_back(i);
    }
    if (runs.empty())
        return;
    try {
        appendAnswersLogOnce(runs);
        stopAfter(Files::AnswersLog);
    } catch (const AnswersLogFull& e) {
        // Only a clearing makes room, so the runs are told about and not kept waiting: the
        // journal and the statistics have them.
        for (size_t b = 0; b < runs.size(); ++b) {
            errors[owners[b]][LogFile] = e.text();
            runs[b].inLog = true;
        }
    } catch (const AppError& e) {
        for (const size_t i : owners)
            errors[i][LogFile] = e.text();
    }
    // The index of runs follows the log. It is built again from the log whenever it does not
    // describe it, so a failure here loses nothing and costs only a rebuild at the next read.
    try {
        appendRunIndex();
    } catch (const AppError&) {
    }
    for (size_t b = 0; b < runs.size(); ++b)
        if (runs[b].inLog)
            queue[owners[b]].done[LogFile] = true;
}

bool allDone(const Waiting& w)
{
    return w.done[StatisticsFile] && w.done[JournalFile] && w.done[LogFile];
}

// One pass over the queue: every file takes what it can, the runs written whole leave it.
struct Drain {
    std::vector<Waiting> queue;
    std::vector<std::array<QString, TargetCount>> errors;
    // The queue's own failures: it could not be read, or kept.
    QStringList queueFailures;
    // What is left waiting is in the queue's file.
    bool kept = true;
    // The queue's file could not be read and was set aside.
    bool damaged = false;

    void run()
    {
        errors.assign(queue.size(), {});
        // The queue is kept before every append; should it fail, the results go in all the
        // same, and only a stop half way could then write one twice.
        const auto keepQueue = [this] {
            if (!kept)
                return;
            try {
                writeQueue(queue);
            } catch (const AppError& e) {
                kept = false;
                queueFailures.append(e.text());
            }
        };
        appendRecordsOf(StatisticsFile, queue, keepQueue, errors);
        appendRecordsOf(JournalFile, queue, keepQueue, errors);
        appendLogOf(queue, errors);
        if (!kept)
            return;
        std::vector<Waiting> left;
        for (const Waiting& w : queue)
            if (!allDone(w))
                left.push_back(w);
        try {
            writeQueue(left);
        } catch (const AppError& e) {
            kept = false;
            queueFailures.append(e.text());
        }
    }
};

void readInto(Drain& drain)
{
    try {
        drain.queue = readQueue();
    } catch (const AppError& e) {
        drain.queueFailures.append(e.text());
        // A damaged queue was set aside and starts again empty; one that cannot be read is
        // never written over.
        drain.damaged = !QFileInfo::exists(Files::ResultsQueue);
        drain.kept = drain.damaged;
    }
}

QString waitingText(bool kept, const QString& file, const QStringList& queueFailures)
{
    if (kept)
        return QStringLiteral("\n\rРезультат сохранён в файле \"%1\" и будет дописан в \"%2\" "
                              "при следующем тестировании.")
            .arg(Files::ResultsQueue, file);
    return QStringLiteral("\n\rРезультат не удалось сохранить для записи позже:\n\r%1")
        .arg(queueFailures.join(QStringLiteral("\n\r")));
}

} // namespace

std::vector<RecordOutcome> recordRuns(const std::vector<FinishedRun>& runs)
{
    std::vector<RecordOutcome> outcomes(runs.size());
    try {
        underResultFileLock(Files::ResultsQueue, [&] {
            Drain drain;
            readInto(drain);
            // Each run's place in the queue; -1 for one recorded before.
            std::vector<qsizetype> place(runs.size(), -1);
            for (size_t i = 0; i < runs.size(); ++i) {
                const FinishedRun& run = runs[i];
                const auto waiting =
                    std::find_if(drain.queue.begin(), drain.queue.end(),
                                 [&](const Waiting& w) { return w.run.id == run.id; });
                if (waiting != drain.queue.end()) {
                    place[i] = waiting - drain.queue.begin();
                    continue;
                }
                bool logged = false;
                try {
                    logged = answersLogHasRun(QByteArray::fromHex(run.id.toLatin1()));
                } catch (const AppError&) {
                    // A log that cannot be read now is looked into again at the append.
                }
                if (logged) {
                    outcomes[i].alreadyRecorded = true;
                    continue;
                }
                place[i] = qsizetype(drain.queue.size());
                drain.queue.push_back({run, currentShortDate(), {-1, -1}, {}});
            }
            drain.run();

            for (size_t i = 0; i < runs.size(); ++i) {
                RecordOutcome& outcome = outcomes[i];
                // Results lost with a damaged queue are told with every run of this call.
                if (drain.damaged)
                    outcome.failures.append(damagedQueueText());
                if (place[i] < 0)
                    continue;
                const Waiting& w = drain.queue[size_t(place[i])];
                outcome.statistics = w.done[StatisticsFile];
                outcome.journal = w.done[JournalFile];
                outcome.log = w.done[LogFile];
                // A full log took the run as done without holding it: nobody is to try again,
                // but the teacher learns that its answers are missing.
                const QString& logError = drain.errors[size_t(place[i])][LogFile];
                if (w.done[LogFile] && !logError.isEmpty())
                    outcome.failures.append(failureText(LogFile, w.run, logError));
                if (allDone(w))
                    continue;
                outcome.kept = drain.kept;
                for (int t = 0; t < TargetCount; ++t) {
                    const QString& error = drain.errors[size_t(place[i])][size_t(t)];
                    if (!w.done[size_t(t)] && !error.isEmpty())
                        outcome.failures.append(
                            failureText(Target(t), w.run, error) +
                            waitingText(drain.kept, *TargetFiles[t], drain.queueFailures));
                }
            }
        });
    } catch (const AppError& e) {
        // The queue's lock: nothing was written, and nothing is kept.
        for (RecordOutcome& outcome : outcomes)
            outcome.failures.append(
                QStringLiteral("Результат теста не записан:\n\r%1").arg(e.text()));
    }
    return outcomes;
}

RecordOutcome recordRun(const FinishedRun& run)
{
    return recordRuns({run}).front();
}

std::optional<QString> recordWaitingRuns()
{
    std::optional<QString> failure;
    try {
        underResultFileLock(Files::ResultsQueue, [&] {
            Drain drain;
            readInto(drain);
            if (!drain.queue.empty())
                drain.run();
            if (!drain.queueFailures.isEmpty())
                failure = drain.queueFailures.join(QStringLiteral("\n\r"));
        });
    } catch (const AppError& e) {
        failure = e.text();
    }
    return failure;
}

void setRecordingStop(std::function<void(const QString& file)> stop)
{
    recordingStop() = std::move(stop);
}

std::vector<FinishedRun> waitingRuns(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<FinishedRun> runs;
    for (const Waiting& w : decodeQueue(file.readAll()))
        runs.push_back(w.run);
    return runs;
}

std::optional<QString> resultFileProblem(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString window =
        fileName == Files::Journal ? QStringLiteral("Журнал") : QStringLiteral("Статистика");
    if (!info.exists())
        return QStringLiteral("Нет файла \"%1\": результат тестирования некуда записать.\n\r"
                              "Тестирование не начато. Файл создаётся кнопкой \"Очистить\" "
                              "в окне \"%2\".")
            .arg(fileName, window);
    // A planted link or anything but a regular file is never written through.
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("\"%1\" в папке данных — не обычный файл (ссылка, папка, канал или "
                              "устройство): результат тестирования нельзя записать.\n\r"
                              "Тестирование не начато.")
            .arg(fileName);
    // Appends take a lock file beside the file, which a folder without writing refuses.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("Папка данных \"%1\" не разрешает запись: результат "
                              "тестирования нельзя записать.\n\rТестирование не начато.")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!info.isFile() || !info.isWritable())
        return QStringLiteral("Файл \"%1\" защищён от записи: результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.")
            .arg(fileName);
    // An existing record file is opened for reading and writing, also to append to it.
    if (!info.isReadable())
        return QStringLiteral("Файл \"%1\" закрыт для чтения: результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.")
            .arg(fileName);
    return std::nullopt;
}
