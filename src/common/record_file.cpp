#include "common/record_file.h"

#include "common/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

RecordFile::RecordFile(const QString& fileName, int recordSize)
    : file_(fileName), recordSize_(recordSize)
{
}

RecordFile::~RecordFile()
{
    file_.close();
}

void RecordFile::requireOpen() const
{
    if (!file_.isOpen())
        throw AppError(QStringLiteral("File not open"), file_.fileName());
}

void RecordFile::open()
{
    file_.close();
    requireRegularFile(file_.fileName());
    errno = 0;
    if (!QFile::exists(file_.fileName()))
        throw AppError(IoText::FileNotFound, file_.fileName());
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int err = errno;
        // A file that may be read but not written is still good for the readers.
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw ioErrorFromErrno(err ? err : EACCES, file_.fileName());
    }
    position_ = 0;
}

void RecordFile::close()
{
    file_.close();
}

qint64 RecordFile::count() const
{
    requireOpen();
    return file_.size() / recordSize_;
}

void RecordFile::requireCountAtMost(qint64 maxRecords, const QString& what) const
{
    if (count() > maxRecords)
        throw AppError(
            tooLargeFileMessage(QFileInfo(file_.fileName()).fileName(), maxRecords, what));
}

void RecordFile::seek(qint64 index)
{
    requireOpen();
    if (index < 0 || !file_.seek(index * recordSize_))
        throw AppError(QStringLiteral("I/O error 131"), file_.fileName());
    position_ = index;
}

QByteArray RecordFile::read()
{
    QByteArray record(recordSize_, Qt::Uninitialized);
    read(record.data());
    return record;
}

void RecordFile::read(char* record)
{
    requireOpen();
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    if (file_.read(record, recordSize_) != recordSize_)
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    ++position_;
}

QByteArray RecordFile::readAll()
{
    requireOpen();
    const qint64 records = count() - position_;
    if (records <= 0)
        return {};
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    const qint64 size = records * recordSize_;
    QByteArray bytes = file_.read(size);
    if (bytes.size() != size)
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    position_ += records;
    return bytes;
}

qint64 RecordFile::readRecords(QByteArray& buffer, qint64 maxCount)
{
    requireOpen();
    const qint64 records = std::max<qint64>(0, std::min(count() - position_, maxCount));
    buffer.resize(records * recordSize_);
    if (records == 0)
        return 0;
    if (!file_.seek(position_ * recordSize_))
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    if (file_.read(buffer.data(), buffer.size()) != buffer.size())
        throw AppError(IoText::ReadBeyondEnd, file_.fileName());
    position_ += records;
    return records;
}

void RecordFile::write(const char* record)
{
    requireOpen();
    errno = 0;
    if (!file_.isWritable())
        throw AppError(IoText::AccessDenied, file_.fileName());
    if (!file_.isSequential() && !file_.seek(position_ * recordSize_))
        throw AppError(QStringLiteral("I/O error 131"), file_.fileName());
    errno = 0;
    if (file_.write(record, recordSize_) != recordSize_)
        throw ioErrorFromErrno(errno ? errno : ENOSPC, file_.fileName());
    ++position_;
}

void RecordFile::write(const QByteArray& record)
{
    Q_ASSERT(record.size() == recordSize_);
    write(record.constData());
}

QString tooLargeFileMessage(const QString& fileName, qint64 maxRecords, const QString& what)
{
    return QStringLiteral("Файл \"%1\" слишком велик: в нём больше %2 %3.\n\r"
                          "Файл не прочитан: вероятно, он повреждён.")
        .arg(fileName)
        .arg(maxRecords)
        .arg(what);
}

qint64 countRecords(const QString& fileName, int recordSize)
{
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
    if (info.isSymLink())
        throw AppError(QStringLiteral("Файл \"%1\" — символическая ссылка, а файлы папки данных "
                                      "читаются и пишутся только сами.\n\r"
                                      "Замените ссылку настоящим файлом.")
                           .arg(info.fileName()));
    if (info.exists() && !info.isFile())
        throw AppError(QStringLiteral("\"%1\" в папке данных — не обычный файл (папка, канал или "
                                      "устройство).\n\rЗамените его настоящим файлом.")
                           .arg(info.fileName()));
}

void replaceFileContents(const QString& fileName, const QByteArray& contents)
{
    requireRegularFile(fileName);
    QSaveFile file(fileName);
    errno = 0;
    // Unbuffered, so that a short write (a full disk) shows here: through the buffer it
    // would only cut the file short, and commit() would still rename it over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int err = errno;
        // The new contents go into a temporary file beside the old one: a folder that
        // refuses new files refuses every save, however writable the file itself is.
        if (const auto problem = readOnlyFolderProblem(fileName))
            throw AppError(*problem);
        throw ioErrorFromErrno(err ? err : EACCES, fileName);
    }
    if (file.write(contents) != contents.size()) {
        const int err = errno;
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
    if (!file.commit())
        throw ioErrorFromErrno(errno ? errno : ENOSPC, fileName);
}
