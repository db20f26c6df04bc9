#include "common/file_lock.h"

#include "common/errors.h"
#include "common/file_check.h"

#include <QElapsedTimer>
#include <QThread>

namespace
{
// A change under a lock takes milliseconds; a lock this old was left by a program that
// died.
constexpr int StaleLockMs = 10000;
constexpr int PollMs = 2;
} // namespace

FileLock::FileLock(const QString& fileName, int waitMs) : lock_(fileName + QStringLiteral(".lock"))
{
    // A held lock is read to tell whether it is stale: a pipe or a device planted in its
    // place would hold the program.
    requireUsableLockFile(fileName + QStringLiteral(".lock"));
    lock_.setStaleLockTime(StaleLockMs);
    // Polled in small steps: QLockFile's own wait sleeps longer and longer between tries
    // and would lose its turn to programs that take the lock in a loop.
    QElapsedTimer waited;
    waited.start();
    while (!lock_.tryLock(0)) {
        if (lock_.error() != QLockFile::LockFailedError)
            throw AppError(QStringLiteral("Не удалось заблокировать файл \"%1\": нет прав на "
                                          "запись в папку данных (блокировка \"%1.lock\").")
                               .arg(fileName));
        if (waited.elapsed() >= waitMs)
            throw AppError(QStringLiteral("Файл \"%1\" занят другой программой (блокировка "
                                          "\"%1.lock\").")
                               .arg(fileName));
        QThread::msleep(PollMs);
    }
}
