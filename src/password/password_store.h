#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

// The teacher's password in "par.dat": one 22-byte record, a short text of capacity 20
// whose character codes are shifted by passwordShift(), then a reserved byte.
struct parol {
    static constexpr int Size = 22;
    static constexpr int Capacity = 20;

    QByteArray password; // the stored (shifted) bytes, at most 20
    quint8 reserved = 0;

    QByteArray encode() const;
    static parol decode(const char* record);
};

// Set at build time (ZACHET_PASSWORD_SHIFT): storing and every comparison use it.
int passwordShift();

// Every character code plus (minus) the amount, modulo 256.
QByteArray ShiftText(const QByteArray& text, int amount);
QByteArray UnshiftText(const QByteArray& text, int amount);

// Reads the first record of "par.dat" and gives the password in clear, as Windows-1251 bytes.
// A record whose length byte exceeds its field fails as a damaged file.
QByteArray readStoredPassword();

// The box of a damaged "par.dat": it tells the owner of the data folder how to recover.
QString damagedPasswordFileMessage();

// Rewrites "par.dat" with the password (its first 20 characters) as the only record.
void storePassword(const QString& password);

// A typed text matches when it equals the stored password byte for byte.
bool passwordMatches(const QString& typed, const QByteArray& stored);

// What one attempt to change the password found.
struct PasswordChange {
    bool currentRight = false; // the current password, cut to 20 characters, matched
    bool entriesAgree = false; // the new password and its confirmation are the same text
};

// Sets a new password when the current one is right and both new entries agree over their
// whole length; with a right current password and differing entries the old record is
// written back unchanged. Every write replaces "par.dat" as a whole, so a failed write
// leaves the old password in force.
PasswordChange changePassword(const QString& current, const QString& newPassword,
                              const QString& confirmation);

// `zachet --reset-password`, run in the data folder by its owner: asks on the terminal and,
// on "да" or "yes", rewrites "par.dat" with an empty password. Returns the exit code.
int resetPasswordCommand(QTextStream& in, QTextStream& out, QTextStream& err);
