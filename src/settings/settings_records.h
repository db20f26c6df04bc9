#pragma once

#include <QByteArray>
#include <QString>

// The question count and the four mark intervals: the one record of "fn.dat", five short
// texts of capacity 10.
// The most questions one test run may ask.
inline constexpr qint32 MaxQuestionsPerTest = 30;

struct nastroika {
    static constexpr int Size = 55;
    static constexpr int FieldCapacity = 10;

    QString questionCount; // digits as typed: 20, 05
    QString range5;        // low-high, for example 18-20
    QString range4;
    QString range3;
    QString range2;

    QByteArray encode() const;
    static nastroika decode(const char* record);
    bool operator==(const nastroika&) const = default;
};

// The time limit: the one record of "timdat.dat".
struct vremya {
    static constexpr int Size = 8;

    qint32 minutes = 0;
    quint8 limitSwitch = 0; // written, never read
    quint8 limitOn = 0;
    quint8 showClock = 0;
    quint8 fill = 0; // never set; written back as read

    QByteArray encode() const;
    static vremya decode(const char* record);
    bool operator==(const vremya&) const = default;
};

// Number of records of "fn.dat".
qint64 countSettingsRecords();
// The first record of "fn.dat"; fails when the file is missing or empty.
nastroika readSettingsRecord();
// Replaces "fn.dat" with one record; a failure keeps the old file.
void writeSettingsRecord(const nastroika& record);

vremya readTimeLimitRecord();
void writeTimeLimitRecord(const vremya& record);
