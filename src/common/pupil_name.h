#pragma once

#include <QString>

// One pupil, however the name was typed on the day: the journal, the answers log, the class
// lists and the reports tell pupils apart by the name as stored, trimmed and case-folded, so
// that "Иванов Иван" and " иванов иван" are one pupil and "Иваноа Иван" is another.
inline QString pupilKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}
