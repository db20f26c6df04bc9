#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Small seams to the operating system, so that the logic stays portable and testable.

// A tone of the given frequency and duration. Must not block the caller.
class TonePlayer
{
public:
    virtual ~TonePlayer() = default;
    virtual void play(int hertz, int milliseconds) = 0;
};

// Today's date in the user's short date format, without the time of day; and the moment
// itself, which times the answers of a test run.
class DateSource
{
public:
    virtual ~DateSource() = default;
    virtual QString shortDate() = 0;
    virtual QDateTime now() { return QDateTime::currentDateTime(); }
};

// Whole-file operations on the data folder.
class FileOps
{
public:
    virtual ~FileOps() = default;
    // Copies source over target as a whole, through a temporary file and a rename. A link or
    // anything but a regular file in place of either is refused with AppError naming it.
    virtual bool copyOver(const QString& source, const QString& target) = 0;
    virtual bool remove(const QString& fileName) = 0;
};

// Starting other programs, such as the word processor that opens a saved document.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;
    // The full path of an installed program found on the search path, or an empty text.
    virtual QString find(const QString& program) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
    // Hands a file to the desktop's handler for its type; false when there is none.
    virtual bool openWithDesktop(const QString& fileName) = 0;
};

struct Platform {
    TonePlayer* tone = nullptr;
    DateSource* dates = nullptr;
    FileOps* files = nullptr;
    ProgramLauncher* programs = nullptr;
};

// The installed implementations. Start-up installs the real ones; tests install fakes.
Platform& platform();

// The 1000 Hz, 200 ms warning tone of wrong passwords and expired time.
void warningTone();

QString currentShortDate();
QDateTime currentDateTime();

// The installed launcher, or the system's own when none was installed.
ProgramLauncher& programLauncher();

// Implementations that need only Qt Core.
class SystemDateSource : public DateSource
{
public:
    QString shortDate() override;
};

class SystemFileOps : public FileOps
{
public:
    bool copyOver(const QString& source, const QString& target) override;
    bool remove(const QString& fileName) override;
};

class SystemProgramLauncher : public ProgramLauncher
{
public:
    QString find(const QString& program) override;
    bool start(const QString& program, const QStringList& arguments) override;
    bool openWithDesktop(const QString& fileName) override;
};
