#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

// Files the program writes for the teacher to take elsewhere: topic exports, CSV tables,
// RTF and PDF papers, diagram pictures. They go wherever the teacher says, except over a
// file of the data folder.

// A file name as a box or the terminal shows it: control characters, which could drive
// the terminal that echoes them, are shown as "?".
QString shownFileName(const QString& path);

// True for a name whose bytes on the disk are not UTF-8 text: the system gave it to the
// program with a replacement character in place of each bad byte, so it names no file
// there is, and a file written under it would be another one.
bool isUnreadableName(const QString& path);

// The box that refuses such a name: it shows the name as far as it can be read.
QString unreadableNameMessage(const QString& path);

// What went wrong with a file, in Russian, from the errno value of the failed call.
QString fileFailureCause(int err);

// True for a file the data folder (the current directory) keeps: its record files, the
// topics' question files, the pictures, and the lock and pending files beside them.
bool isDataFolderFile(const QString& path);

// Refuses, naming the file and the cause, a target that is a folder, a pipe or a device,
// a file of the data folder (also when reached through symbolic links), a link that
// leads nowhere, a name too long for the file system, or a folder that is missing or takes
// no new files.
void requireExportTarget(const QString& target);

// Checks the target as above, then replaces it as a whole through a temporary file and a
// rename; a failure leaves the old file and names the file and the cause.
void writeExportFile(const QString& target, const QByteArray& contents);

// A file written piece by piece, for exports too large to build in memory first: checked
// as above when made, written to a temporary file, and put in place of the target by
// commit(). Destroyed without commit, it leaves the old file as it was. Failures throw
// AppError naming the file and the cause.
class ExportFile
{
public:
    explicit ExportFile(const QString& target);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void write(const QByteArray& bytes);
    void commit();

private:
    QString target_;
    std::unique_ptr<QSaveFile> file_;
};

// What a command prints for a file it wrote, the same for every command: "Записано строк:
// 12 в файл «/home/teacher/journal.csv»." `counted` names what was counted.
namespace Written
{
inline const QString Rows = QStringLiteral("строк");
inline const QString Variants = QStringLiteral("вариантов");
inline const QString Pupils = QStringLiteral("учеников");
} // namespace Written
QString writtenFileLine(const QString& counted, qint64 count, const QString& file);
