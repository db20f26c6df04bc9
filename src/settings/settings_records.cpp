/*
 * Encodes, decodes, reads and writes the two fixed-size records, each the single record of its
 * file. nastroika is five short texts in equal slots. vremya is a 32-bit minute count followed by
 * four one-byte switches. Writing replaces the whole file with one record.
 */
#include "settings/settings_records.h"

#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"

namespace
{
// Each text takes its capacity plus one byte, so five fields of 11 bytes fill the 55-byte record
// exactly.
constexpr int FieldSize = nastroika::FieldCapacity + 1;
} // namespace

QByteArray nastroika::encode() const
{
    // The record starts zeroed before the texts are put into their slots.
    QByteArray record(Size, '\0');
    const QString* fields[] = {&questionCount, &range5, &range4, &range3, &range2};
    for (int i = 0; i < 5; ++i)
        putShortText(record.data() + i * FieldSize, FieldCapacity, *fields[i]);
    return record;
}

nastroika nastroika::decode(const char* record)
{
    nastroika n;
    QString* fields[] = {&n.questionCount, &n.range5, &n.range4, &n.range3, &n.range2};
    for (int i = 0; i < 5; ++i)
        *fields[i] = getShortText(record + i * FieldSize, FieldCapacity);
    return n;
}

QByteArray vremya::encode() const
{
    QByteArray record(Size, '\0');
    // The minutes take bytes 0 to 3, and the switches take bytes 4 to 7 in declaration order.
    putInt32(record.data(), minutes);
    record[4] = char(limitSwitch);
    record[5] = char(limitOn);
    record[6] = char(showClock);
    record[7] = char(fill);
    return record;
}

vremya vremya::decode(const char* record)
{
    vremya v;
    v.minutes = getInt32(record);
    // The cast through quint8 keeps bytes above 127 as values up to 255 rather than negative ones.
    v.limitSwitch = static_cast<quint8>(record[4]);
    v.limitOn = static_cast<quint8>(record[5]);
    v.showClock = static_cast<quint8>(record[6]);
    v.fill = static_cast<quint8>(record[7]);
    return v;
}

// The count uses the 55-byte record size, so the dialog treats any count above zero as a stored
// record.
qint64 countSettingsRecords()
{
    return countRecords(Files::Settings, nastroika::Size);
}

nastroika readSettingsRecord()
{
    return nastroika::decode(readFirstRecord(Files::Settings, nastroika::Size).constData());
}

void writeSettingsRecord(const nastroika& record)
{
    replaceFileContents(Files::Settings, record.encode());
}

vremya readTimeLimitRecord()
{
    return vremya::decode(readFirstRecord(Files::TimeLimit, vremya::Size).constData());
}

void writeTimeLimitRecord(const vremya& record)
{
    replaceFileContents(Files::TimeLimit, record.encode());
}
