#pragma once

#include "common/errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>
#include <optional>

// Every file the program opens in the data folder, or is handed by name, is opened here.
// Whoever may write in a shared data folder can put a symbolic link, a pipe or a device in
// a file's place: a link would lead reads and writes out of the folder, a pipe would keep
// the program waiting for a writer and a device (a link to /dev/zero) would never end. So
// the kind of file is looked at before it is opened, it is opened without waiting and
// looked at again on the open handle, and a file larger than any real use is not read.

enum class FilePlace {
    // A file of the data folder: a link in its place, or in place of a folder on the way
    // to it (for a name relative to the folder), is refused.
    DataFolder,
    // A file the user named, on the command line or in a dialog: its links lead where the
    // user meant, but what they lead to must still be a regular file.
    Given,
};

struct FileRule {
    qint64 maxSize = std::numeric_limits<qint64>::max();
    FilePlace place = FilePlace::DataFolder;
    // Opening for writing makes a missing file.
    bool create = false;
};

// How an opening went; true when the file is open.
struct FileCheck {
    enum Outcome { Opened, Missing, Link, NotRegular, TooLarge, Failed };
    Outcome outcome = Opened;
    // What was refused: the file, or a folder on the way to it (`folder` then).
    QString refused;
    bool folder = false;
    int error = 0; // the errno of a failed opening

    explicit operator bool() const { return outcome == Opened; }
};

// Opens `file` (ReadOnly, or ReadWrite) as `fileName` under `rule`; on any refusal the
// file stays closed. Needs nothing but Qt Core, so that the scanning module uses it too.
FileCheck tryOpenChecked(QFile& file, const QString& fileName, QIODevice::OpenMode mode,
                         const FileRule& rule = {});

// The refusal as the box or the terminal shows it: the runtime's "File not found" and
// input/output errors for a missing or unopenable file, a sentence naming the file for the
// others.
AppError fileCheckError(const FileCheck& check, const QString& fileName, const FileRule& rule);

// As tryOpenChecked, throwing the refusal.
void openChecked(QFile& file, const QString& fileName, QIODevice::OpenMode mode,
                 const FileRule& rule = {});

// The whole file as it was when opened, or nothing when it is missing; any other refusal
// throws. A file that grows while it is read is read up to its size at the opening.
std::optional<QByteArray> readChecked(const QString& fileName, const FileRule& rule);

// Refuses, naming it, a link, a pipe or a device in place of a lock file: a lock that is
// held is read to tell whether it is stale, and such a file would hold whoever takes the
// lock. A missing lock, a lock file and a folder (a lock held for good) pass.
void requireUsableLockFile(const QString& lockFileName);

// Refuses a folder of the data folder that is a link or not a folder at all, naming it:
// the program writes into it and removes it with everything in it. A missing folder
// passes.
void requireOwnFolder(const QString& folderName);
