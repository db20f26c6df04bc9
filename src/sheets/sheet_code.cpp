#include "sheets/sheet_code.h"

#include "common/short_text.h"
#include "sheets/sheet_layout.h"

#include <QByteArray>
#include <QRegularExpression>

namespace
{

constexpr char Prefix[] = "ZS1";

QString checksum(const QString& body)
{
    const QByteArray bytes = body.toLatin1();
    return QStringLiteral("%1")
        .arg(qChecksum(QByteArrayView(bytes)), 4, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

QString encodeSheetCode(const SheetCode& code)
{
    // Upper case, digits and "-" only: the QR code's alphanumeric mode keeps the code small
    // and its modules large, which a poor scan needs.
    QString body = QStringLiteral("%1-%2-%3-%4-%5")
                       .arg(QLatin1StringView(Prefix), code.testId)
                       .arg(code.variant)
                       .arg(code.page)
                       .arg(code.tasks);
    // The name in the journal's code page, as hexadecimal digits: the code stays in the
    // alphanumeric mode, and a reader never has to guess the text's encoding.
    if (!code.pupil.isEmpty())
        body += QLatin1Char('-') + QString::fromLatin1(toCp1251(code.pupil).toHex().toUpper());
    return body + QLatin1Char('-') + checksum(body);
}

std::optional<SheetCode> decodeSheetCode(const QString& text)
{
    static const QRegularExpression Pattern(
        QStringLiteral("^ZS1-([0-9A-F]{8})-([0-9]{1,5})-([0-9]{1,3})-([0-9]{1,2})"
                       "(?:-((?:[0-9A-F]{2}){1,100}))?-([0-9A-F]{4})$"));
    const auto match = Pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString body = text.left(text.size() - 5);
    if (checksum(body) != match.captured(6))
        return std::nullopt;
    SheetCode code;
    code.testId = match.captured(1);
    code.variant = match.captured(2).toInt();
    code.page = match.captured(3).toInt();
    code.tasks = match.captured(4).toInt();
    code.pupil = fromCp1251(QByteArray::fromHex(match.captured(5).toLatin1()));
    if (code.variant < 1 || code.page < 1 || code.tasks > SheetLayout::TasksPerPage)
        return std::nullopt;
    return code;
}
