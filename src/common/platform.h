#pragma once

#include <QString>

// Small seams to the operating system, so that the logic stays portable and testable.

// A tone of the given frequency and duration. Must not block the caller.
class TonePlayer
{
public:
    virtual ~TonePlayer() = default;
    virtual void play(int hertz, int milliseconds) = 0;
};

// Today's date in the user's short date format, without the time of day.
class DateSource
{
public:
    virtual ~DateSource() = default;
    virtual QString shortDate() = 0;
};

// Whole-file operations on the data folder.
class FileOps
{
public:
    virtual ~FileOps() = default;
    // Copies source over target as a whole, through a temporary file and a rename.
    virtual bool copyOver(const QString& source, const QString& target) = 0;
    virtual bool remove(const QString& fileName) = 0;
};

struct Platform {
    TonePlayer* tone = nullptr;
    DateSource* dates = nullptr;
    FileOps* files = nullptr;
};

// The installed implementations. Start-up installs the real ones; tests install fakes.
Platform& platform();

// The 1000 Hz, 200 ms warning tone of wrong passwords and expired time.
void warningTone();

QString currentShortDate();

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
