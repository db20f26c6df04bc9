#include "common/errors.h"

#include "common/handler.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace
{
QString shownPath(const QString& file)
{
    return file.isEmpty() ? QString()
                          : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}
} // namespace

AppError::AppError(QString reason, const QString& file)
    : reason_(std::move(reason)), file_(shownPath(file)),
      text_(file_.isEmpty() ? reason_ : reason_ + u'\n' + file_), utf8_(text_.toUtf8())
{
}

QString fileErrorText(const QString& reason, const QString& file)
{
    return AppError(reason, file).text();
}

AppError ioErrorFromErrno(int err, const QString& file)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return AppError(IoText::FileNotFound, file);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return AppError(IoText::AccessDenied, file);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return AppError(IoText::DiskFull, file);
    default:
        return AppError(QStringLiteral("I/O error %1").arg(err), file);
    }
}

void throwIo(const QString& text, const QString& file)
{
    throw AppError(text, file);
}

QString unexpectedFailureMessage(const char* what)
{
    const QString detail = what ? QString::fromUtf8(what).trimmed() : QString();
    if (detail.isEmpty())
        return QStringLiteral("Внутренняя ошибка программы.\n\rДействие прервано.");
    return QStringLiteral("Внутренняя ошибка программы: %1\n\rДействие прервано.").arg(detail);
}
