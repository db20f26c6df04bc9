#pragma once

#include <QLockFile>
#include <QString>

// Holds "<file>.lock" beside a file of the data folder while one program changes the file,
// so that programs on several computers sharing the folder take turns. A lock left by a
// program that died is taken over once it is old; a lock held longer than `waitMs` fails
// with a box naming the file.
class FileLock
{
public:
    FileLock(const QString& fileName, int waitMs);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QLockFile lock_;
};
