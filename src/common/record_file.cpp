/*
 * Reads and writes files of fixed-size records through one QFile and keeps its own record
 * position. Each read, and each write to a seekable file, first seeks to that position, so the
 * file's offset never carries over between calls. Every member except close() needs open() first,
 * and requireOpen() throws AppError otherwise. Counts come from the file size, so a trailing
 * fragment is never seen. The free functions cover one-shot reads, build the Russian-language
 * messages, refuse links and non-regular files, and replace whole files through QSaveFile so that
 * a failure leaves the old contents in place.
 */
#include "common/record_file.h"

#include "common/errors.h"
#include "common/file_check.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

RecordFile::RecordFile(const QString& fileName, int recordSize)
    : fileName_(fileName), recordSize_(recordSize)
{
}

RecordFile::~RecordFile()
{
    file_.close();
}

void RecordFile::requireOpen() const
{
    if (!file_.isOpen())
        throw AppError(QStringLiteral("File not open"), fileName_);
}

void RecordFile::open()
{
    // Only an outcome of Failed is retried read-only; any other refusal is not retried and throws
    // below.
    FileCheck check =
        tryOpenChecked(file_, fileName_, QIODevice::ReadWrite | QIODevice::Unbuffered);
    // A file that may be read but not written is still good for the readers.
    if (check.outcome == FileCheck::Failed &&
        tryOpenChecked(file_, fileName_, QIODevice::ReadOnly | QIODevice::Unbuffered))
        check = {};
    if (!check)
        throw fileCheckError(check, fileName_, {});
    // Opening again starts at record 0, whatever position an earlier open left.
    position_ = 0;
}

void RecordFile::close()
{
    file_.close();
}

qint64 RecordFile::count() const
{
    requireOpen();
    // Integer division drops a trailing fragment: with 100-byte records, a 250-byte file counts 2.
    return file_.size() / recordSize_;
}

void RecordFile::requireCountAtMost(qint64 maxRecords, const QString& what) const
{
    if (count() > maxRecords)
        throw AppError(tooLargeFileMessage(QFileInfo(fileName_).fileName(), maxRecords, what));
}

void RecordFile::seek(qint64 index)
{
    requireOpen();
    // A negative index is refused before it is turned into a byte offset. If QFile accepts a seek
    // past the end, the next read there throws ReadBeyondEnd.
    if (index < 0 || !file_.seek(index * recordSize_))
        throw AppError(QStringLiteral("I/O error 131"), fileName_);
    position_ = index;
}

QByteArray RecordFile::read()
{
    // Left uninitialised, since read() fills all recordSize_ bytes or throws.
    QByteArray record(recordSize_, Qt::Uninitialized);
    read(record.data());
    return record;
}

void RecordFile::read(char* record)
{
    requireOpen();
    // A short final fragment makes the read come up short and throw, and position_ is not
    // advanced.
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    if (file_.read(record, recordSize_) != recordSize_)
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    ++position_;
}

QByteArray RecordFile::readAll()
{
    requireOpen();
    // With 5 records and position 3, two records are read, 2 × recordSize_ bytes. At or past the
    // end, nothing is read and the position stays where it was.
    const qint64 records = count() - position_;
    if (records <= 0)
        return {};
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    const qint64 size = records * recordSize_;
    QByteArray bytes = file_.read(size);
    if (bytes.size() != size)
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    position_ += records;
    return bytes;
}

qint64 RecordFile::readRecords(QByteArray& buffer, qint64 maxCount)
{
    requireOpen();
    // Clamped to between 0 and maxCount: with 10 records, position 8 and maxCount 5, this gives 2.
    // A negative maxCount gives 0.
    const qint64 records = std::max<qint64>(0, std::min(count() - position_, maxCount));
    // Resized before the empty check, so at the end the caller's buffer becomes empty rather than
    // keeping old bytes.
    buffer.resize(records * recordSize_);
    if (records == 0)
        return 0;
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    if (file_.read(buffer.data(), buffer.size()) != buffer.size())
        throw AppError(IoText::ReadBeyondEnd, fileName_);
    position_ += records;
    return records;
}

void RecordFile::write(const char* record)
{
    requireOpen();
    errno = 0;
    // A file that open() could only open read-only stops here with AccessDenied.
    if (!file_.isWritable())
        throw AppError(IoText::AccessDenied, fileName_);
    // Sequential devices cannot seek, so they are written wherever they stand.
    if (!file_.isSequential() && !file_.seek(position_ * recordSize_))
        throw AppError(QStringLiteral("I/O error 131"), fileName_);
    // Cleared right before the write so that a value left by the seek is not reported. A short
    // write with no errno set is reported as ENOSPC.
    errno = 0;
    if (file_.write(record, recordSize_) != recordSize_)
        throw ioErrorFromErrno(errno ? errno : ENOSPC, fileName_);
    ++position_;
}

void RecordFile::write(const QByteArray& record)
{
    // Checked only in debug builds; the pointer overload writes exactly recordSize_ bytes whatever
    // the array holds.
    Q_ASSERT(record.size() == recordSize_);
    write(record.constData());
}

QString tooLargeFileMessage(const QString& fileName, qint64 maxRecords, const QString& what)
{
    // %1 is the bare file name, %2 the limit and %3 the caller's genitive plural.
    return QStringLiteral("Файл \"%1\" слишком велик: в нём больше %2 %3.\n\r"
                          "Файл не прочитан: вероятно, он повреждён.")
        .arg(fileName)
        .arg(maxRecords)
        .arg(what);
}

qint64 countRecords(const QString& fileName, int recordSize)
{
    // The RecordFile destructor closes the file, also when open() or read() throws.
    RecordFile file(fileName, recordSize);
    file.open();
    return file.count();
}

QByteArray readFirstRecord(const QString& fileName, int recordSize)
{
    RecordFile file(fileName, recordSize);
    file.open();
    return file.read();
}

std::optional<QString> readOnlyFolderProblem(const QString& fileName)
{
    // Looks at the folder that holds the file, not at the file. A folder that does not exist, or
    // one that is writable, gives nothing.
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.isDir() || folder.isWritable())
        return std::nullopt;
    return QStringLiteral("Папка данных \"%1\" не разрешает запись: файл \"%2\" не сохранён.\n\r"
                          "Разрешите запись в эту папку.")
        .arg(QDir::toNativeSeparators(folder.absoluteFilePath()), QFileInfo(fileName).fileName());
}

void requireRegularFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    FileCheck check;
    check.refused = fileName;
    // Tested first because QFileInfo's exists() and isFile() follow links, so a link to a regular
    // file would otherwise pass.
    if (info.isSymLink())
        check.outcome = FileCheck::Link;
    else if (info.exists() && !info.isFile())
        check.outcome = FileCheck::NotRegular;
    else
        return;
    throw fileCheckError(check, fileName, {});
}

void replaceFileContents(const QString& fileName, const QByteArray& contents)
{
    // Runs before QSaveFile opens anything, so a refused path creates no temporary file.
    requireRegularFile(fileName);
    QSaveFile file(fileName);
    errno = 0;
    // Unbuffered, so that a short write (a full disk) shows here: through the buffer it
    // would only cut the file short, and commit() would still rename it over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Saved at once, because the QFileInfo calls in readOnlyFolderProblem() may change errno.
        const int err = errno;
        // The new contents go into a temporary file beside the old one: a folder that
        // refuses new files refuses every save, however writable the file itself is.
        if (const auto problem = readOnlyFolderProblem(fileName))
            throw AppError(*problem);
        throw ioErrorFromErrno(err ? err : EACCES, fileName);
    }
    if (file.write(contents) != contents.size()) {
        const int err = errno;
        // cancelWriting() makes QSaveFile discard the temporary file, so the old file stays as it
        // was.
        file.cancelWriting();
        throw ioErrorFromErrno(err ? err : ENOSPC, fileName);
    }
    // A disk that fills up takes part of the buffered bytes; commit() alone would then put
    // the cut file in place of the old one, so the flush is checked first.
    if (!file.flush()) {
        const int err = errno;
        file.cancelWriting();
        throw ioErrorFromErrno(err ? err : ENOSPC, fileName);
    }
    // commit() renames the temporary file over the old one. On failure, an unset errno is reported
    // as ENOSPC.
    if (!file.commit())
        throw ioErrorFromErrno(errno ? errno : ENOSPC, fileName);
}
