#pragma once

#include <QString>

// Strict decimal conversion: an optional sign and at least one digit, nothing else, within
// 32 bits. Anything else fails with "'<text>' is not a valid integer value".
qint32 strToInt(const QString& text);

// True when strToInt would accept the text.
bool isValidInt(const QString& text);

[[noreturn]] void throwNotAnInteger(const QString& text);
