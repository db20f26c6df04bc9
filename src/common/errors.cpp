/*
 * Builds AppError and the messages around it. The error joins its reason with the file's absolute
 * path, in native form, on a second line, and keeps a UTF-8 copy for what(). ioErrorFromErrno maps
 * errno values onto the standard English texts. consoleText puts those texts and two patterned
 * messages into Russian for the command line, only where they begin the line or follow ": ".
 */
#include "common/errors.h"

#include "common/handler.h"
#include "common/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <iterator>
#include <utility>

namespace
{
QString shownPath(const QString& file)
{
    return file.isEmpty() ? QString()
                          : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}
} // namespace

// Members are initialized in declaration order, so text_ is built from reason_ and file_, and
// utf8_ from text_; what() points into utf8_, which lives as long as the error.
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
    // Several errno values share one text: ENOTDIR counts as not found, and EROFS and EISDIR as
    // access denied. Unlisted values keep their number: errno 5 gives "I/O error 5".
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
    // A null or blank what() gives the message without a colon.
    const QString detail = what ? QString::fromUtf8(what).trimmed() : QString();
    if (detail.isEmpty())
        return QStringLiteral("Внутренняя ошибка программы.\n\rДействие прервано.");
    return QStringLiteral("Внутренняя ошибка программы: %1\n\rДействие прервано.").arg(detail);
}

QString consoleText(const QString& line)
{
    static const std::pair<QString, QString> fixed[] = {
        {IoText::FileNotFound, QStringLiteral("Файл не найден")},
        {IoText::ReadBeyondEnd, QStringLiteral("Чтение за концом файла")},
        {IoText::AccessDenied, QStringLiteral("Нет доступа к файлу")},
        {IoText::DiskFull, QStringLiteral("Диск заполнен")},
        {QStringLiteral("File not open"), QStringLiteral("Файл не открыт")},
        {PictureNotValid, QStringLiteral("Рисунок BMP повреждён или не является рисунком")},
    };
    // The text follows the start of the line or a ": " of the message around it.
    const auto standsAlone = [&](qsizetype start) {
        // start >= 2 keeps the slice inside the line. "Ошибка: Disk full" ends in the text after
        // ": " and becomes "Ошибка: Диск заполнен", while "NoDisk full" has "No" before it and is
        // returned as it is.
        return start == 0 || (start >= 2 && QStringView(line).sliced(start - 2, 2) == u": ");
    };
    for (const auto& [english, russian] : fixed) {
        const qsizetype start = line.size() - english.size();
        if (line.endsWith(english) && standsAlone(start))
            return line.left(start) + russian;
    }
    // Static, so each pattern is compiled once. The $ ties each one to the end of the line, and
    // capturedStart() is where the whole match begins, so "I/O error 13" becomes "Ошибка
    // ввода-вывода 13".
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("I/O error (-?[0-9]+)$")),
        QRegularExpression(QStringLiteral("'(.*)' is not a valid integer value$")),
    };
    const QString russian[] = {QStringLiteral("Ошибка ввода-вывода %1"),
                               QStringLiteral("«%1» — не целое число")};
    for (size_t i = 0; i < std::size(patterns); ++i) {
        const QRegularExpressionMatch match = patterns[i].match(line);
        if (match.hasMatch() && standsAlone(match.capturedStart()))
            return line.left(match.capturedStart()) + russian[i].arg(match.captured(1));
    }
    return line;
}
