/*
 * Opens files only after checking what kind of file they are. On Unix, tryOpenChecked looks at the
 * name with stat or lstat, opens it without waiting, and looks again on the open handle; it
 * returns a FileCheck instead of throwing. fileCheckError turns a refusal into a box text, chosen
 * by outcome, by whether a folder on the way was refused, and by the rule's place; openChecked and
 * readChecked throw that text, except that readChecked returns nothing for a missing file.
 * requireOwnFolder and requireUsableLockFile look at a name without opening it and reuse the same
 * texts. Elsewhere the checks go through QFileInfo alone.
 */
#include "common/file_check.h"

#include "common/export_target.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// Builds a refused FileCheck; `error` stays 0 for kinds refused on sight, and `folder` marks a
// folder on the way rather than the file itself.
FileCheck refusal(FileCheck::Outcome outcome, const QString& name, int error = 0,
                  bool folder = false)
{
    FileCheck check;
    check.outcome = outcome;
    check.refused = name;
    check.error = error;
    check.folder = folder;
    return check;
}

FileCheck failure(int error, const QString& name)
{
    // ENOTDIR, a file where a folder should be on the way, counts as missing like ENOENT, so
    // readChecked returns nothing for it; any other errno is kept in a Failed check.
    if (error == ENOENT || error == ENOTDIR)
        return refusal(FileCheck::Missing, name, error);
    return refusal(FileCheck::Failed, name, error);
}

// A file of the data folder is named as the teacher sees it there: by its name in the
// folder (with the folders on the way, when it is in one of the program's own).
QString shownDataName(const QString& name)
{
    // An absolute name is cut to its last part; a relative one keeps its folders, in the system's
    // separators.
    return QDir::isAbsolutePath(name) ? QFileInfo(name).fileName() : QDir::toNativeSeparators(name);
}

QString sizeText(qint64 bytes)
{
    // Whole megabytes from 1 MB up, else kilobytes rounded down but never below 1: 3.5 MB shows "3
    // МБ", 300 bytes shows "1 КБ".
    constexpr qint64 MB = 1024 * 1024;
    if (bytes >= MB)
        return QStringLiteral("%1 МБ").arg(bytes / MB);
    return QStringLiteral("%1 КБ").arg(std::max<qint64>(1, bytes / 1024));
}

#ifdef Q_OS_UNIX

// The folders on the way to a file named relative to the data folder: each must be a
// folder of its own, not a link that leads out of the data folder.
FileCheck checkFoldersOnTheWay(const QString& fileName)
{
    // Only a relative name has folders of the data folder on its way; an absolute one passes here.
    if (QDir::isAbsolutePath(fileName))
        return {};
    const QStringList parts = fileName.split(u'/', Qt::SkipEmptyParts);
    QString way;
    // Every prefix except the last part, which is the file itself: for "a/b/c.dat" it checks "a",
    // then "a/b". lstat sees a link itself, not where it leads.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        way = way.isEmpty() ? parts[i] : way + u'/' + parts[i];
        struct stat st {
        };
        if (::lstat(QFile::encodeName(way).constData(), &st) != 0)
            return failure(errno, fileName);
        if (S_ISLNK(st.st_mode))
            return refusal(FileCheck::Link, way, 0, true);
        if (!S_ISDIR(st.st_mode))
            return refusal(FileCheck::NotRegular, way, 0, true);
    }
    return {};
}

// S_ISLNK can only be seen after lstat, since stat and fstat report what a link leads to; the
// default maxSize never refuses.
FileCheck checkKind(const struct stat& st, const QString& fileName, const FileRule& rule)
{
    if (S_ISLNK(st.st_mode))
        return refusal(FileCheck::Link, fileName);
    if (!S_ISREG(st.st_mode))
        return refusal(FileCheck::NotRegular, fileName);
    if (st.st_size > rule.maxSize)
        return refusal(FileCheck::TooLarge, fileName);
    return {};
}

#endif

} // namespace

FileCheck tryOpenChecked(QFile& file, const QString& fileName, QIODevice::OpenMode mode,
                         const FileRule& rule)
{
    // Closed first, so a refusal leaves the file closed even if it was open before the call.
    file.close();
    // Files of the data folder are looked at without following links (lstat, O_NOFOLLOW); given
    // files follow theirs, and the target is checked.
    const bool own = rule.place == FilePlace::DataFolder;
    const bool write = mode & QIODevice::WriteOnly;
#ifdef Q_OS_UNIX
    if (own)
        if (FileCheck way = checkFoldersOnTheWay(fileName); !way)
            return way;
    const QByteArray path = QFile::encodeName(fileName);
    // The kind first: opening a device may itself do something, and a pipe opened for
    // reading waits for a writer.
    struct stat st {
    };
    if ((own ? ::lstat(path.constData(), &st) : ::stat(path.constData(), &st)) == 0) {
        if (FileCheck kind = checkKind(st, fileName, rule); !kind)
            return kind;
    } else if (errno != ENOENT || !(write && rule.create)) {
        return failure(errno, fileName);
    }
    // Then on the handle, in case another program put something else in its place since.
    int flags = O_CLOEXEC | O_NONBLOCK | (write ? O_RDWR : O_RDONLY);
    if (own)
        flags |= O_NOFOLLOW;
    if (write && rule.create)
        flags |= O_CREAT;
    // O_NONBLOCK keeps the open of a pipe from waiting for its other end; the 0666 mode of a new
    // file is trimmed by the umask.
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        // With O_NOFOLLOW, ELOOP means the last part is a link, one that appeared after the lstat
        // above.
        if (err == ELOOP && own)
            return refusal(FileCheck::Link, fileName);
        if (err == ENXIO)
            return refusal(FileCheck::NotRegular, fileName); // a socket
        return failure(err, fileName);
    }
    struct stat opened {
    };
    // fstat describes the object actually opened, so something swapped in since the stat is caught
    // here.
    if (::fstat(fd, &opened) != 0) {
        const int err = errno;
        ::close(fd);
        return failure(err, fileName);
    }
    if (FileCheck kind = checkKind(opened, fileName, rule); !kind) {
        ::close(fd);
        return kind;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Waiting is turned back on before Qt takes the handle; AutoCloseHandle makes the QFile close
    // it, so it is closed by hand only when this open fails. No errno is known then, hence EIO.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refusal(FileCheck::Failed, fileName, EIO);
    }
    return {};
#else
    // Here only the name is looked at, through QFileInfo, before the open; a failed open is
    // reported as EACCES.
    const QFileInfo info(fileName);
    if (own && info.isSymLink())
        return refusal(FileCheck::Link, fileName);
    if (info.exists() && !info.isFile())
        return refusal(FileCheck::NotRegular, fileName);
    if (!info.exists() && !(write && rule.create))
        return refusal(FileCheck::Missing, fileName, ENOENT);
    if (info.size() > rule.maxSize)
        return refusal(FileCheck::TooLarge, fileName);
    if (!file.open(mode))
        return refusal(FileCheck::Failed, fileName, EACCES);
    return {};
#endif
}

AppError fileCheckError(const FileCheck& check, const QString& fileName, const FileRule& rule)
{
    const bool own = rule.place == FilePlace::DataFolder;
    // `refused` may name a folder on the way rather than the file; the given-file form replaces
    // control characters.
    const QString shown = own ? shownDataName(check.refused) : shownFileName(check.refused);
    switch (check.outcome) {
    case FileCheck::Opened:
        break;
    case FileCheck::Missing:
        // Missing and Failed use `fileName`, the name asked for, with the runtime's texts.
        return AppError(IoText::FileNotFound, fileName);
    case FileCheck::Failed:
        return ioErrorFromErrno(check.error, fileName);
    case FileCheck::Link:
        if (check.folder)
            return AppError(QStringLiteral("Папка \"%1\" — символическая ссылка, а файлы папки "
                                           "данных читаются и пишутся только сами.\n\r"
                                           "Замените ссылку настоящей папкой.")
                                .arg(shown));
        return AppError(QStringLiteral("Файл \"%1\" — символическая ссылка, а файлы папки данных "
                                       "читаются и пишутся только сами.\n\r"
                                       "Замените ссылку настоящим файлом.")
                            .arg(shown));
    case FileCheck::NotRegular:
        if (check.folder)
            return AppError(QStringLiteral("\"%1\" в папке данных — не папка.\n\r"
                                           "Удалите или переименуйте этот файл.")
                                .arg(shown));
        if (!own)
            return AppError(
                QStringLiteral("«%1» — не обычный файл (папка, канал или устройство): он не "
                               "прочитан.")
                    .arg(shown));
        return AppError(QStringLiteral("\"%1\" в папке данных — не обычный файл (папка, канал или "
                                       "устройство).\n\rЗамените его настоящим файлом.")
                            .arg(shown));
    case FileCheck::TooLarge:
        if (!own)
            return AppError(QStringLiteral("Файл «%1» слишком велик: больше %2. Он не прочитан.")
                                .arg(shown, sizeText(rule.maxSize)));
        return AppError(QStringLiteral("Файл \"%1\" слишком велик: больше %2.\n\r"
                                       "Файл не прочитан: вероятно, он повреждён.")
                            .arg(shown, sizeText(rule.maxSize)));
    }
    // Opened breaks out of the switch to this access-denied text.
    return AppError(IoText::AccessDenied, fileName);
}

void openChecked(QFile& file, const QString& fileName, QIODevice::OpenMode mode,
                 const FileRule& rule)
{
    if (const FileCheck check = tryOpenChecked(file, fileName, mode, rule); !check)
        throw fileCheckError(check, fileName, rule);
}

std::optional<QByteArray> readChecked(const QString& fileName, const FileRule& rule)
{
    QFile file(fileName);
    const FileCheck check = tryOpenChecked(file, fileName, QIODevice::ReadOnly, rule);
    // Missing is the one refusal that is not an error here.
    if (check.outcome == FileCheck::Missing)
        return std::nullopt;
    if (!check)
        throw fileCheckError(check, fileName, rule);
    // The size is taken on the open handle and capped by maxSize. If the file grew past the limit
    // after the check, only the limit is read; if it shrank, reading stops at the first empty read
    // and the buffer is cut to what came.
    const qint64 size = std::min(file.size(), rule.maxSize);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        // A negative read leaves no errno to keep, so EIO is reported.
        if (n < 0)
            throw ioErrorFromErrno(EIO, fileName);
        if (n == 0)
            break; // cut short since the opening
        done += n;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

void requireOwnFolder(const QString& folderName)
{
    // Looks at the name only; the default FileRule gives the data-folder wording, and `folder`
    // picks the folder sentences.
    const QFileInfo info(folderName);
    FileCheck check;
    check.refused = folderName;
    check.folder = true;
    if (info.isSymLink())
        check.outcome = FileCheck::Link;
    else if (info.exists() && !info.isDir())
        check.outcome = FileCheck::NotRegular;
    else
        return;
    throw fileCheckError(check, folderName, {});
}

void requireUsableLockFile(const QString& lockFileName)
{
    // A link is refused even when it leads to a regular file; `folder` stays unset, so the file
    // sentences are used.
    const QFileInfo info(lockFileName);
    FileCheck check;
    check.refused = lockFileName;
    if (info.isSymLink())
        check.outcome = FileCheck::Link;
    else if (info.exists() && !info.isFile() && !info.isDir())
        check.outcome = FileCheck::NotRegular;
    else
        return;
    throw fileCheckError(check, lockFileName, {});
}
