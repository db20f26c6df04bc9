#include "testing/test_run.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "common/record_file.h"
#include "common/short_text.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QThread>

namespace
{
// An append takes milliseconds; a lock this old was left by a program that died.
constexpr int StaleLockMs = 10000;
// Long enough for other programs' appends, which take milliseconds each, short enough
// that a lock nobody gives back never freezes the window for long.
constexpr int LockWaitMs = 1500;
constexpr int LockPollMs = 2;
} // namespace

std::vector<statistika> statisticsEntries(const TestRunState& run, const QString& date)
{
    std::vector<statistika> entries;
    const qint32 asked = std::min<qint32>(run.QuestionIndex - 1, qint32(run.DrawnQuestions.size()));
    qint32 w = 1;
    for (qint32 k = 1; k <= asked; ++k) {
        const QString& text = run.bankQuestion(run.drawnQuestion(k)).question;
        statistika entry;
        entry.active = 1;
        entry.questionText = text;
        entry.outcome = QStringLiteral("y");
        // The wrong list holds the wrongly answered questions in asking order: each of its
        // entries is used up by the first asked question from here on with the same text.
        if (w <= run.WrongCount &&
            run.bankQuestion(run.WrongList[size_t(w - 1)].questionNo).question == text) {
            entry.outcome = QStringLiteral("n");
            ++w;
        }
        entry.date = shortText(date, statistika::DateCapacity);
        entries.push_back(entry);
    }
    return entries;
}

QString lockRefusal(const QString& fileName)
{
    return QStringLiteral("Файл \"%1\" занят другой программой (блокировка \"%1.lock\").")
        .arg(fileName);
}

void appendRecordsLocked(const QString& fileName, int recordSize, const QByteArray& records)
{
    Q_ASSERT(records.size() % recordSize == 0);
    RecordFile file(fileName, recordSize);
    file.open();
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(StaleLockMs);
    // Polled in small steps: QLockFile's own wait sleeps longer and longer between tries
    // and would lose its turn to programs appending in a loop.
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(0)) {
        if (lock.error() == QLockFile::PermissionError)
            throw AppError(IoText::AccessDenied);
        if (lock.error() != QLockFile::LockFailedError || waited.elapsed() >= LockWaitMs)
            throw AppError(lockRefusal(fileName));
        QThread::msleep(LockPollMs);
    }
    // The end is taken under the lock: another program may have appended meanwhile.
    file.seek(file.count());
    for (qsizetype at = 0; at < records.size(); at += recordSize)
        file.write(records.constData() + at);
    file.close();
}

void appendStatistics()
{
    QByteArray records;
    for (const statistika& entry : statisticsEntries(TestRun, currentShortDate()))
        records.append(entry.encode());
    appendRecordsLocked(Files::Statistics, statistika::Size, records);
}

void appendJournal()
{
    TestRun.JournalEntry.mark = shortText(TestRun.Mark, ocenka::MarkCapacity);
    appendRecordsLocked(Files::Journal, ocenka::Size, TestRun.JournalEntry.encode());
}
