/*
 * Keeps the teacher's password in par.dat as one fixed-size record: a length byte, up to 20 bytes
 * of Windows-1251 text with each code shifted by a build-time amount, and a trailing reserved
 * byte. readStoredPassword reads the first record, rejects a length byte over the capacity and
 * unshifts the text. storePassword and changePassword shift the text and replace the whole file.
 * Matching is done on bytes, so typed text is converted to Windows-1251 before it is compared.
 * resetPasswordCommand is the terminal path that writes an empty password after asking for
 * confirmation.
 */
#include "password/password_store.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"

#include <QDir>

#include <algorithm>

int passwordShift()
{
    return ZACHET_PASSWORD_SHIFT;
}

QByteArray parol::encode() const
{
    QByteArray record(Size, '\0');
    const QByteArray bytes = password.left(Capacity);
    // Example: a 5-byte password gives byte 0 = 5, bytes 1 to 5 the text, bytes 6 to 20 zero, and
    // byte 21 the reserved value.
    record[0] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
    record[Size - 1] = char(reserved);
    return record;
}

parol parol::decode(const char* record)
{
    parol p;
    // The length byte is read unsigned and clamped to 20, so decode never reads past the text
    // field even when the byte is larger.
    const int length = std::min<int>(static_cast<unsigned char>(record[0]), Capacity);
    p.password = QByteArray(record + 1, length);
    p.reserved = static_cast<quint8>(record[Size - 1]);
    return p;
}

QByteArray ShiftText(const QByteArray& text, int amount)
{
    QByteArray out = text;
    for (char& c : out)
        c = char((static_cast<unsigned char>(c) + amount) & 0xFF);
    return out;
}

QByteArray UnshiftText(const QByteArray& text, int amount)
{
    QByteArray out = text;
    for (char& c : out)
        c = char((static_cast<unsigned char>(c) - amount) & 0xFF);
    return out;
}

QString damagedPasswordFileMessage()
{
    return QStringLiteral("Файл \"%1\" повреждён: пароль прочитать нельзя.\n\r"
                          "Владелец папки данных может записать пустой пароль командой\n\r"
                          "zachet --reset-password\n\r"
                          "запущенной в папке данных.")
        .arg(Files::Password);
}

QByteArray readStoredPassword()
{
    const QByteArray record = readFirstRecord(Files::Password, parol::Size);
    // This check runs before decode's clamp, so an oversized length byte is reported as damage
    // instead of being cut down quietly.
    if (static_cast<unsigned char>(record[0]) > parol::Capacity)
        throw AppError(damagedPasswordFileMessage());
    return UnshiftText(parol::decode(record.constData()).password, passwordShift());
}

void storePassword(const QString& password)
{
    parol p;
    p.password = ShiftText(toCp1251(password).left(parol::Capacity), passwordShift());
    p.reserved = 0;
    replaceFileContents(Files::Password, p.encode());
}

bool passwordMatches(const QString& typed, const QByteArray& stored)
{
    return toCp1251(typed) == stored;
}

PasswordChange changePassword(const QString& current, const QString& newPassword,
                              const QString& confirmation)
{
    const QByteArray stored = readStoredPassword();

    PasswordChange change;
    // The current entry is cut to 20 characters before the comparison, the most the stored text
    // can hold.
    change.currentRight = passwordMatches(shortText(current, parol::Capacity), stored);
    change.entriesAgree = newPassword == confirmation;
    if (change.currentRight) {
        parol record;
        // With differing entries, the unshifted stored bytes are shifted again and written back,
        // which leaves the same password in force.
        record.password =
            ShiftText(change.entriesAgree ? toCp1251(newPassword).left(parol::Capacity) : stored,
                      passwordShift());
        replaceFileContents(Files::Password, record.encode());
    }
    return change;
}

int resetPasswordCommand(QTextStream& in, QTextStream& out, QTextStream& err)
{
    const QString folder = QDir::currentPath();
    out << "Пароль учителя будет удалён: в файл \"" << Files::Password << "\" папки\n"
        << "  " << folder << "\n"
        << "запишется пустой пароль. Продолжить? (да/нет): " << Qt::flush;
    // Read no further than an answer can be: a line without end, from a pipe or a device,
    // would otherwise keep the command reading for ever. Anything longer means "нет".
    constexpr qint64 LongestAnswer = 64;
    // Reads at most 65 characters; a line that fills all 65 is longer than any answer and counts
    // as a refusal.
    const QString line = in.readLine(LongestAnswer + 1);
    const QString answer = line.size() > LongestAnswer ? QString() : line.trimmed().toLower();
    if (answer != u"да" && answer != u"yes") {
        out << "Отменено, файл не изменён.\n" << Qt::flush;
        return 1;
    }
    try {
        storePassword(QString());
    } catch (const AppError& e) {
        err << "Пароль не сброшен: " << e.text() << '\n' << Qt::flush;
        return 1;
    }
    out << "Пароль сброшен. Войдите с пустым паролем и задайте новый кнопкой \"Пароль\".\n"
        << Qt::flush;
    return 0;
}
