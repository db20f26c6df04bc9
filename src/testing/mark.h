#pragma once

#include <QString>

#include <array>
#include <optional>

struct IntervalText {
    QString lower;
    QString upper;
};
IntervalText ParseInterval(const QString& text);

// The mark for `correct` answers out of `asked` with the intervals for 5, 4, 3 and 2.
// A bound that is not a number fails with the conversion error.
QString computeMark(qint32 correct, qint32 asked, const std::array<QString, 4>& intervals);

// What is wrong with the mark intervals for 5, 4, 3 and 2, or nothing.
std::optional<QString> markIntervalsProblem(const std::array<QString, 4>& intervals);
