/*
 * Checks and writes files the user exports. requireExportTarget refuses an empty, unreadable or
 * over-long name, a folder, a pipe or device, a file of the data folder, and a target in a missing
 * or unwritable folder, each with a Russian message naming the file. ExportFile runs those checks,
 * then writes through QSaveFile to the file behind any symbolic link, so the target changes only
 * on commit. writeExportFile does these steps for one block of bytes, and fileFailureCause gives
 * the clause a message ends with for an errno value.
 */
#include "common/export_target.h"

#include "common/errors.h"
#include "common/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

namespace
{

// The longest name one folder entry may have on the file systems of school computers.
constexpr qsizetype MaxNameBytes = 255;

[[noreturn]] void refuse(const QString& target, const QString& cause)
{
    throw AppError(QStringLiteral("Файл «%1» не записан:\n\r%2").arg(shownFileName(target), cause));
}

} // namespace

QString shownFileName(const QString& path)
{
    QString shown = QDir::toNativeSeparators(path);
    // Control characters such as a newline or a tab become "?", so a name cannot split or hide the
    // lines of a message.
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return shown;
}

bool isUnreadableName(const QString& path)
{
    // Qt decodes bytes that are not valid UTF-8 into U+FFFD, so that character marks a name that
    // no longer maps back to the bytes on disk.
    return path.contains(QChar::ReplacementCharacter);
}

QString unreadableNameMessage(const QString& path)
{
    return QStringLiteral("Имя «%1» нельзя прочитать: в нём есть байты, которые не составляют "
                          "знаков в кодировке UTF-8 (здесь они показаны знаком «%2»).\n\r"
                          "Переименуйте файл или папку, например в файловом менеджере, и "
                          "повторите.")
        .arg(shownFileName(path), QChar(QChar::ReplacementCharacter));
}

QString fileFailureCause(int err)
{
    switch (err) {
    case ENOENT:
        return QStringLiteral("нет такого файла или папки.");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка.");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись или чтение.");
    case EROFS:
        return QStringLiteral("диск открыт только для чтения.");
    case EISDIR:
        return QStringLiteral("это папка, а не файл.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места.");
    case EFBIG:
        return QStringLiteral("файл слишком велик для этого диска.");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя.");
    case ELOOP:
        return QStringLiteral("символические ссылки ведут по кругу.");
    default:
        return QStringLiteral("ошибка ввода-вывода %1.").arg(err);
    }
}

bool isDataFolderFile(const QString& path)
{
    const QFileInfo info(path);
    // Canonical paths see through links and ".." on both sides; a folder that does not exist has
    // an empty canonical path and never matches.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || folder != QDir::current().canonicalPath())
        return false;
    // Besides the names Files::isProgramFile knows, any dannye file with digits and the .dat
    // extension, and any .bmp, .lock or .pending file, matched without regard to case.
    static const QRegularExpression ownFiles(
        QStringLiteral("^(dannye[0-9]+\\.dat|.*\\.bmp|.*\\.lock|.*\\.pending)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString name = info.fileName();
    return Files::isProgramFile(name) || ownFiles.match(name).hasMatch();
}

void requireExportTarget(const QString& target)
{
    if (target.isEmpty())
        refuse(target, QStringLiteral("не указано имя файла."));
    if (isUnreadableName(target))
        throw AppError(unreadableNameMessage(target));
    const QFileInfo info(target);
    // The bound is in bytes of the local encoding, not characters: where that is UTF-8, a name of
    // 128 Cyrillic letters takes 256 bytes and is refused.
    if (info.fileName().toLocal8Bit().size() > MaxNameBytes)
        refuse(target, fileFailureCause(ENAMETOOLONG));
    // The file a name leads to, through any links: the one that would be replaced.
    QString real = info.absoluteFilePath();
    // A dangling link has no canonical path and is refused; a link that resolves is checked as the
    // file it leads to.
    if (info.isSymLink()) {
        real = info.canonicalFilePath();
        if (real.isEmpty())
            refuse(target, QStringLiteral("это символическая ссылка, которая никуда не ведёт."));
    }
    const QFileInfo resolved(real);
    if (resolved.exists() && resolved.isDir())
        refuse(target, fileFailureCause(EISDIR));
    if (resolved.exists() && !resolved.isFile())
        refuse(target, QStringLiteral("это не обычный файл (канал или устройство)."));
    // Checked on the resolved path, so a link that points into the data folder is refused too.
    if (isDataFolderFile(real))
        refuse(target, QStringLiteral("это файл папки данных программы, его нельзя заменить. "
                                      "Выберите другое имя или другую папку."));
    // The folder is that of the resolved file, so for a link it is the folder where the write
    // actually lands.
    const QFileInfo folder(resolved.absolutePath());
    if (!folder.exists())
        refuse(target, QStringLiteral("нет папки «%1».").arg(shownFileName(folder.filePath())));
    if (!folder.isDir())
        refuse(target, fileFailureCause(ENOTDIR));
    if (!folder.isWritable())
        refuse(target, QStringLiteral("в папку «%1» нельзя записывать.")
                           .arg(shownFileName(folder.filePath())));
}

void writeExportFile(const QString& target, const QByteArray& contents)
{
    ExportFile file(target);
    file.write(contents);
    file.commit();
}

ExportFile::ExportFile(const QString& target) : target_(target)
{
    requireExportTarget(target);
    // The file behind any links is replaced, and the links keep pointing at it.
    const QFileInfo info(target);
    file_ = std::make_unique<QSaveFile>(info.isSymLink() ? info.canonicalFilePath() : target);
    // errno is cleared first, so a failure that sets none falls back to EACCES instead of showing
    // an old value.
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        refuse(target, fileFailureCause(errno ? errno : EACCES));
}

// The temporary file goes with the QSaveFile unless committed.
ExportFile::~ExportFile() = default;

void ExportFile::write(const QByteArray& bytes)
{
    errno = 0;
    // A short write and a failed flush both count as failures. cancelWriting keeps any later
    // commit from replacing the target, and errno is read before it so its own calls cannot change
    // the cause shown.
    if (file_->write(bytes) != bytes.size() || !file_->flush()) {
        const int err = errno ? errno : ENOSPC;
        file_->cancelWriting();
        refuse(target_, fileFailureCause(err));
    }
}

void ExportFile::commit()
{
    errno = 0;
    // The rename onto the target happens here; when it fails, the target keeps its old contents.
    if (!file_->commit())
        refuse(target_, fileFailureCause(errno ? errno : ENOSPC));
}

QString writtenFileLine(const QString& counted, qint64 count, const QString& file)
{
    // With counted "строк" and 12, this gives "Записано строк: 12 в файл «…»", with the file's
    // absolute path between the quotes.
    return QStringLiteral("Записано %1: %2 в файл «%3».")
        .arg(counted)
        .arg(count)
        .arg(shownFileName(QFileInfo(file).absoluteFilePath()));
}
