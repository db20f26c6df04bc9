#include "common/errors.h"

#include "common/handler.h"

#include <cerrno>

AppError::AppError(QString text) : text_(std::move(text)), utf8_(text_.toUtf8())
{
}

AppError ioErrorFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return AppError(IoText::FileNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return AppError(IoText::AccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return AppError(IoText::DiskFull);
    default:
        return AppError(QStringLiteral("I/O error %1").arg(err));
    }
}

void throwIo(const QString& text)
{
    throw AppError(text);
}

QString unexpectedFailureMessage(const char* what)
{
    const QString detail = what ? QString::fromUtf8(what).trimmed() : QString();
    if (detail.isEmpty())
        return QStringLiteral("Внутренняя ошибка программы.\n\rДействие прервано.");
    return QStringLiteral("Внутренняя ошибка программы: %1\n\rДействие прервано.").arg(detail);
}
