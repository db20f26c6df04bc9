/*
 * Turns the texts typed in the settings dialog into the stored fields and lists a record for the
 * memo. normalizeSettings first normalises the question count, which fixes the first limit. It
 * then passes the four mark intervals, from the top mark down, through NormalizeRange, and each
 * call narrows the shared limit for the next one.
 */
#include "settings/normalize.h"

#include "common/convert.h"

namespace
{

// A side of an interval: digits only. A further dash (as in 1-2-3) is not a number.
qint32 boundValue(const QString& part)
{
    // An empty side throws. Typed "12" has no dash, so its low side is empty; "5-" has an empty
    // high side.
    if (part.isEmpty() || part.contains(u'-'))
        throwNotAnInteger(part);
    return strToInt(part);
}

} // namespace

QString NormalizeCount(const QString& typed, qint64 bankSize)
{
    QString digits;
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Only empty typed text counts as empty here. Other characters are simply dropped: "12a" gives
    // "12", and "abc" reaches strToInt with no digits.
    if (typed.isEmpty())
        return QStringLiteral("0");
    const qint32 value = strToInt(digits);
    // For example, 25 with a bank of 20 gives "0", and 25 with a bank of 40 gives "25".
    if (value > bankSize || value > MaxQuestionsPerTest)
        return QStringLiteral("0");
    return digits;
}

QString NormalizeRange(const QString& typed, qint32& limit)
{
    QString kept;
    for (const QChar c : typed) {
        // The cap counts only kept characters: "1a2-3" keeps "12-3".
        if (kept.size() == nastroika::FieldCapacity)
            break;
        if ((c >= u'0' && c <= u'9') || c == u'-')
            kept.append(c);
    }
    if (typed.isEmpty())
        return {};

    const qsizetype dash = kept.indexOf(u'-');
    const QString a = dash < 0 ? QString() : kept.left(dash);
    const QString c = dash < 0 ? kept : kept.mid(dash + 1);
    const qint32 aValue = boundValue(a);
    const qint32 cValue = boundValue(c);

    // Equal bounds are not ascending, so both sides come from c and "5-5" stays "5-5". "20-18"
    // comes out as "18-20".
    const bool ascending = aValue < cValue;
    const QString& low = ascending ? a : c;
    const QString& high = ascending ? c : a;
    const qint32 lowValue = ascending ? aValue : cValue;
    const qint32 highValue = ascending ? cValue : aValue;

    QString result;
    // With count 20 the limit starts at 21. "18-20" passes and leaves 18. Then "15-18" fails,
    // because 18 is not below 18, but it still leaves 15.
    if (highValue < limit)
        result = low + u'-' + high;
    // The limit is updated even when the interval is refused, so the intervals below are checked
    // against this low bound.
    limit = lowValue;
    return result;
}

bool normalizeSettings(nastroika& settings, const QString& count, const QString (&ranges)[4],
                       qint64 bankSize)
{
    settings.questionCount = NormalizeCount(count, bankSize).left(nastroika::FieldCapacity);
    // Count + 1, so the top interval's high bound may equal the question count.
    qint32 limit = strToInt(settings.questionCount) + 1;
    QString* fields[] = {&settings.range5, &settings.range4, &settings.range3, &settings.range2};
    for (int i = 0; i < 4; ++i)
        *fields[i] = NormalizeRange(ranges[i], limit).left(nastroika::FieldCapacity);
    // This check runs only after all five fields are written, so a refused record still leaves its
    // normalised texts in settings.
    if (settings.questionCount == u"0")
        return false;
    for (const QString* field : fields)
        if (field->isEmpty())
            return false;
    return true;
}

QStringList previousSettingsLines(const nastroika& settings)
{
    return {
        QString(),
        QStringLiteral("Количество вопросов в тесте - ") + settings.questionCount,
        QStringLiteral("Количество вопросов на отлично - ") + settings.range5,
        QStringLiteral("Количество вопросов на хорошо - ") + settings.range4,
        QStringLiteral("Количество вопросов на удовлетворительно - ") + settings.range3,
        QStringLiteral("Количество вопросов на неудовлетворительно - ") + settings.range2,
    };
}
