#pragma once

#include "settings/settings_records.h"

#include <QString>
#include <QStringList>

// The question count as stored: only the digits of the typed text, as typed (leading zeros
// stay). "0" when nothing was typed, or when the count exceeds the bank or 30; "0" can
// never be saved. A text without digits, or a count beyond 32 bits, fails the conversion.
QString NormalizeCount(const QString& typed, qint64 bankSize);

// One mark interval as stored: "low-high" from the digits and dashes typed (at most 10 of
// them), the smaller number first. Empty when nothing was typed, or when the high bound
// is not below `limit`. The four intervals are checked from the top mark down with one
// shared limit: the first limit is the question count + 1, and every call leaves the low
// bound of its interval in it, so each interval must lie wholly below the one above.
// Without a number on each side of the first dash the conversion fails.
QString NormalizeRange(const QString& typed, qint32& limit);

// What "OK" makes of the five fields: the normalised texts go into `settings` one by one,
// so that after a failed conversion the fields before it keep their new texts. True when
// the record may be saved.
bool normalizeSettings(nastroika& settings, const QString& count, const QString (&ranges)[4],
                       qint64 bankSize);

// The memo of the previous settings, line by line.
QStringList previousSettingsLines(const nastroika& settings);
inline const QString NoSettingsLine = QStringLiteral("Нет данных");
