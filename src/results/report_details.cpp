/*
 * Stores the report heading in a small binary file: a four-byte marker, the class, the subject and
 * the teacher each as a little-endian 16-bit byte count followed by UTF-8, and the date as a
 * little-endian 64-bit Julian day. Loading accepts only a file that matches this layout exactly
 * and returns empty details otherwise; saving writes the same layout and leaves the title out.
 */
#include "results/report_details.h"

#include "common/errors.h"
#include "common/record_file.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>

namespace
{

constexpr char Marker[] = {'Z', 'R', 'D', '1'};
// Far more than a class, a subject or a name; a longer text is cut when saved.
constexpr int MaxTextLength = 100;
// Each UTF-16 unit of a cut text takes at most three UTF-8 bytes, so 100 units fit in 300 bytes.
constexpr int MaxTextBytes = 3 * MaxTextLength;
// 4 + 3 × (2 + 300) + 8 = 918 bytes.
constexpr qint64 MaxFileSize = 4 + 3 * (2 + MaxTextBytes) + 8;

void putText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.trimmed().left(MaxTextLength).toUtf8();
    char length[2];
    qToLittleEndian<quint16>(quint16(utf8.size()), length);
    out.append(length, 2);
    out.append(utf8);
}

bool takeText(const QByteArray& bytes, qsizetype& at, QString& text)
{
    if (bytes.size() - at < 2)
        return false;
    const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at);
    at += 2;
    if (length > MaxTextBytes || bytes.size() - at < length)
        return false;
    text = QString::fromUtf8(bytes.constData() + at, length);
    at += length;
    return true;
}

} // namespace

WorkDetails loadWorkDetails(const QString& fileName)
{
    requireRegularFile(fileName);
    QFile file(fileName);
    if (!file.exists())
        return {};
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : EACCES, fileName);
    // One byte past the limit is read, so a file longer than any valid one shows as oversize and
    // is rejected.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    WorkDetails read;
    qsizetype at = sizeof(Marker);
    if (bytes.size() > MaxFileSize || !bytes.startsWith(QByteArrayView(Marker, sizeof(Marker))) ||
        !takeText(bytes, at, read.className) || !takeText(bytes, at, read.subject) ||
        !takeText(bytes, at, read.teacher) || bytes.size() - at != 8)
        return {};
    const qint64 day = qFromLittleEndian<qint64>(bytes.constData() + at);
    // Zero is what saveWorkDetails writes for an invalid date.
    read.date = day ? QDate::fromJulianDay(day) : QDate();
    return read;
}

void saveWorkDetails(const WorkDetails& details, const QString& fileName)
{
    QByteArray bytes(Marker, sizeof(Marker));
    putText(bytes, details.className);
    putText(bytes, details.subject);
    putText(bytes, details.teacher);
    char day[8];
    qToLittleEndian<qint64>(details.date.isValid() ? details.date.toJulianDay() : 0, day);
    bytes.append(day, 8);
    replaceFileContents(fileName, bytes);
}
