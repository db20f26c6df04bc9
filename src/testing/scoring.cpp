/*
 * Turns a count of right answers into a mark from "5" down to "2" using four interval texts, one
 * per mark in that order, each written as lower bound, dash, upper bound. computeMark and
 * markIntervalsProblem both split the texts with ParseInterval and convert the bounds with
 * strToInt. The check returns a message for the first interval whose bounds do not convert, or
 * nothing when all of them do.
 */
#include "testing/mark.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_names.h"

// Leading spaces are skipped, and the upper bound ends at the first space after the dash, so "
// 7-8 баллов" gives "7" and "8".
IntervalText ParseInterval(const QString& text)
{
    IntervalText bounds;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype dash = text.indexOf(u'-', i);
    if (dash < 0) {
        // No upper bound at all: the empty text fails its conversion.
        bounds.lower = text.mid(i);
        return bounds;
    }
    bounds.lower = text.mid(i, dash - i);
    qsizetype end = text.indexOf(u' ', dash + 1);
    if (end < 0)
        end = text.size();
    bounds.upper = text.mid(dash + 1, end - dash - 1);
    return bounds;
}

QString computeMark(qint32 correct, qint32 asked, const std::array<QString, 4>& intervals)
{
    static const QString Marks[4] = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                                     QStringLiteral("2")};
    QString mark;
    // Without an interval covering the count, the nearest one below it decides.
    QString below = QStringLiteral("2");
    qint32 belowTop = -1;
    for (int i = 0; i < 4; ++i) {
        const IntervalText bounds = ParseInterval(intervals[size_t(i)]);
        const qint32 lo = strToInt(bounds.lower);
        const qint32 hi = strToInt(bounds.upper);
        // Later rules overwrite earlier ones: with overlapping intervals the lowest mark wins.
        if ((lo <= correct && correct <= hi) || (i == 0 && correct == asked))
            mark = Marks[i];
        // max(lo, hi) takes the top of an interval whose bounds are written either way round.
        // Example with "9-10", "7-8", "4-5", "0-3" and 6 right: no interval covers 6, the tops
        // below 6 are 5 and 3, and the higher one, 5, gives "3". When every top is at or above the
        // count, the default "2" stays.
        const qint32 top = std::max(lo, hi);
        if (top < correct && top >= belowTop) {
            belowTop = top;
            below = Marks[i];
        }
    }
    return mark.isEmpty() ? below : mark;
}

std::optional<QString> markIntervalsProblem(const std::array<QString, 4>& intervals)
{
    static const char16_t* const Marks[4] = {u"5", u"4", u"3", u"2"};
    for (size_t i = 0; i < intervals.size(); ++i) {
        const IntervalText bounds = ParseInterval(intervals[i]);
        try {
            strToInt(bounds.lower);
            strToInt(bounds.upper);
        } catch (const AppError&) {
            return QStringLiteral("Интервал для оценки \"%1\" в \"%2\" задан неверно: \"%3\".\n\r"
                                  "Оценку выставить нельзя, тестирование не начато.\n\r"
                                  "Задайте интервалы в меню \"Настройка\".")
                .arg(QString::fromUtf16(Marks[i]), Files::Settings, intervals[i]);
        }
    }
    return std::nullopt;
}
