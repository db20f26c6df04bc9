/*
 * Routes tone, dates and program starting through the installed Platform implementations, falling
 * back to system ones when a slot is empty. It also holds the Qt-based implementations: a
 * locale-aware short date, a whole-file copy through QSaveFile, and thin wrappers over
 * QStandardPaths, QProcess and QDesktopServices.
 */
#include "common/platform.h"

#include "common/record_file.h"

#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

Platform& platform()
{
    static Platform current;
    return current;
}

void warningTone()
{
    // With no tone player installed, the warning is silent.
    if (platform().tone)
        platform().tone->play(1000, 200);
}

QString currentShortDate()
{
    if (platform().dates)
        return platform().dates->shortDate();
    return SystemDateSource().shortDate();
}

QDateTime currentDateTime()
{
    if (platform().dates)
        return platform().dates->now();
    return QDateTime::currentDateTime();
}

ProgramLauncher& programLauncher()
{
    static SystemProgramLauncher system;
    // The fallback is a function-local static, so the returned reference stays valid for the whole
    // run.
    return platform().programs ? *platform().programs : system;
}

QString SystemDateSource::shortDate()
{
    QLocale locale = QLocale::system();
    // A machine with no language set has only the C locale, whose dates read "16 Dec 2026";
    // the program speaks Russian, so its dates do too.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat);
}

bool SystemFileOps::copyOver(const QString& source, const QString& target)
{
    // Both ends are checked before either file is opened.
    requireRegularFile(source);
    requireRegularFile(target);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // Unbuffered for the same reason as replaceFileContents(): a short write must fail.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A read error discards the temporary file and leaves the target as it was.
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        // A zero read is the end of the source; an empty source yields an empty target.
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // A partly flushed file would otherwise be committed over the target.
    if (!out.flush()) {
        out.cancelWriting();
        return false;
    }
    // The target is replaced only by commit(); every failure before it leaves the target
    // untouched.
    return out.commit();
}

bool SystemFileOps::remove(const QString& fileName)
{
    return QFile::remove(fileName);
}

QString SystemProgramLauncher::find(const QString& program)
{
    return QStandardPaths::findExecutable(program);
}

bool SystemProgramLauncher::start(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool SystemProgramLauncher::openWithDesktop(const QString& fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
