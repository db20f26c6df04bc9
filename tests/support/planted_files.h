#pragma once

// What someone who may write in a shared data folder can put in a file's place, and a guard
// that keeps a test of it from hanging: a reader that opened a pipe waits for a writer, and
// one that reads a link to /dev/zero never ends.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace planted
{

// The kinds, as rows of a test table name them.
inline const QString LinkOut = QStringLiteral("link to a file outside");
inline const QString Pipe = QStringLiteral("pipe");
inline const QString LinkToZero = QStringLiteral("link to /dev/zero");
inline const QString Folder = QStringLiteral("folder");
inline const QString Sparse = QStringLiteral("sparse 3 GB");

inline QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Puts a thing of `kind` at `path`, replacing what was there. A link out leads to
// `outside`, which it makes with `outsideBytes` when missing.
inline void plant(const QString& kind, const QString& path, const QString& outside = {},
                  const QByteArray& outsideBytes = "outside, not the program's")
{
    QFile::remove(path);
    QDir().rmdir(path);
    if (kind == LinkOut) {
        if (!QFileInfo::exists(outside))
            write(outside, outsideBytes);
        QVERIFY(QFile::link(outside, path));
    } else if (kind == LinkToZero) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
#ifdef Q_OS_UNIX
    } else if (kind == Pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
#endif
    } else if (kind == Folder) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == Sparse) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(3) << 30));
    } else {
        QFAIL(qPrintable(kind));
    }
}

// Runs `action` and fails the test when it has not returned within `seconds`. A reader
// stuck on opening a pipe is let go by opening its other end, as often as it opens the pipe
// again, so that a fault shows as a failure, not as a suite that never ends; one that cannot
// be let go ends the suite.
inline bool returnsInTime(const std::function<void()>& action, const QString& pipe = {},
                          int seconds = 20)
{
    auto done = std::async(std::launch::async, action);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    for (int tries = 0; done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++tries) {
#ifdef Q_OS_UNIX
        if (!pipe.isEmpty()) {
            const QByteArray name = QFile::encodeName(pipe);
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            if (reader >= 0)
                ::close(reader);
        }
#endif
        if (tries > 3000)
            qFatal("an action on a planted file never returns");
    }
    return false;
}

} // namespace planted
