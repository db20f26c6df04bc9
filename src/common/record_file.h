#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Which primitive serves which case:
// - reading: RecordFile (open, read, count) or readFirstRecord/countRecords;
// - appending to the shared result files: RecordFile opened under the result files' lock,
//   so that a clearing or an append from another computer never cuts in;
// - every rewrite of a file, whole or emptied, however small: replaceFileContents(), a
//   temporary file renamed over the old one, so that a failed write leaves the old file.
//
// A file of fixed-size records with no header: n records are n times the record size
// long, and a trailing fragment is neither counted nor read. Every failure throws the
// runtime's input/output error (errors.h).
class RecordFile
{
public:
    RecordFile(const QString& fileName, int recordSize);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens an existing file for reading and writing, positioned at record 0.
    void open();
    void close();

    qint64 count() const;
    // Refuses, before anything is read, a file holding more records than any real use of it
    // makes: `what` names its records in the genitive plural ("вопросов", "тем").
    void requireCountAtMost(qint64 maxRecords, const QString& what) const;
    qint64 position() const { return position_; }
    bool atEnd() const { return position_ >= count(); }
    void seek(qint64 index);

    // Reads the next whole record; past the last one it fails with "Read beyond end of file".
    QByteArray read();
    void read(char* record);
    // Reads every whole record from the current position to the end.
    QByteArray readAll();
    // Reads the next whole records, at most maxCount of them, into `buffer` (resized to
    // them; empty at the end) and gives their number. Lets a reader walk a file of any size
    // in steps of bounded memory, reusing one buffer.
    qint64 readRecords(QByteArray& buffer, qint64 maxCount);
    void write(const char* record);
    void write(const QByteArray& record);

    int recordSize() const { return recordSize_; }

private:
    void requireOpen() const;

    // Kept apart: a file opened through its checked handle no longer knows its name.
    QString fileName_;
    QFile file_;
    int recordSize_;
    qint64 position_ = 0;
};

// The box of a file refused for its size: it names the file and the largest count of its
// records that is read.
QString tooLargeFileMessage(const QString& fileName, qint64 maxRecords, const QString& what);

// A file of the data folder is read and written as itself: a symbolic link, which anyone
// who may write in a shared folder can plant in a record file's place, is refused, and so
// is a folder, a pipe or a device, whose opening could wait for ever. The refusal names the
// file. A missing file passes.
void requireRegularFile(const QString& fileName);

// Record file helpers for the common "one action, one file" uses.
qint64 countRecords(const QString& fileName, int recordSize);
QByteArray readFirstRecord(const QString& fileName, int recordSize);

// When a file cannot be written because its folder takes no new files: the box that names
// the folder. Nothing when the folder is writable.
std::optional<QString> readOnlyFolderProblem(const QString& fileName);

// Replaces a whole file with the given bytes through a temporary file and a rename, so
// that a failure half way leaves the old file as it was.
void replaceFileContents(const QString& fileName, const QByteArray& contents);
