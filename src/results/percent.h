#pragma once

#include <QString>
#include <QtGlobal>

// The share of `part` in `whole` in whole percent, as the program has always shown it:
// the quotient and then its hundredfold are each rounded to a 64-bit significand, halves to
// even, and the result goes to the nearest integer, halves to even. So 1 of 8 gives 12,
// 3 of 8 gives 38, 2 of 3 gives 67 and 59 of 200 gives 29 (the product lands just below
// 29.5). Carried out in integers, so that every compiler gives the same figures, whatever
// its long double is. Needs 0 <= part <= whole and whole > 0.
qint32 percentRule(qint64 part, qint64 whole);

// The average mark `sum` / `count` in the general format with 15 significant digits, cut
// (not rounded) to its first four characters: 13/3 gives "4,33", 14/3 "4,66", 3.5 "3,5"
// and 5 "5" where the decimal separator is a comma. Needs count > 0.
QString averageMarkText(qint64 sum, qint64 count, const QString& decimalPoint);

// The decimal separator of the user's locale; on a machine with no language set, the
// Russian one, as for dates.
QString localeDecimalPoint();
