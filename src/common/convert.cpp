/*
 * Parses strict decimal 32-bit integers. parse walks the text once and yields nothing on any
 * fault, and strToInt and isValidInt both go through it, so they accept exactly the same texts.
 */
#include "common/convert.h"

#include "common/errors.h"

#include <limits>
#include <optional>

namespace
{

std::optional<qint32> parse(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // An empty text or a bare sign has no digit.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    // The negative bound is one larger, so "-2147483648" passes while "+2147483648" fails; the sum
    // is kept in 64 bits, so one more digit cannot overflow before the check.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return qint32(negative ? -value : value);
}

} // namespace

void throwNotAnInteger(const QString& text)
{
    throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

qint32 strToInt(const QString& text)
{
    const auto value = parse(text);
    if (!value)
        throwNotAnInteger(text);
    return *value;
}

bool isValidInt(const QString& text)
{
    return parse(text).has_value();
}
