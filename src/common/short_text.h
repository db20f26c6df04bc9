#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Texts on disk are Windows-1251. Characters the code page lacks are written as "?".
QByteArray toCp1251(QStringView text);
QString fromCp1251(QByteArrayView bytes);

// The characters of a text that Windows-1251 cannot hold, each once, in the order they
// first appear (a character outside the basic plane counts as one). Empty when the whole
// text can be stored as typed.
QString unstorableCharacters(QStringView text);

// The question put before a name is stored with characters Windows-1251 cannot hold (they
// would become "?", and two names differing only there would be the same name): `where`
// says which name, such as "имени темы". Nothing when the whole name can be stored.
std::optional<QString> unstorableNameQuestion(const QString& name, const QString& where);

// Control characters (a tab, a line feed, NUL and the like) have no place in a name: pasted
// or sent with one, a name would break the lines of the journal's exports and of the files
// read by other programs. `where` says which name, such as "фамилии и имени"; nothing when
// the name has none.
bool hasControlCharacters(QStringView text);
std::optional<QString> controlCharactersRefusal(const QString& name, const QString& where);
// The name with every control character as "?", which is how a name that got past the
// questions is stored.
QString withoutControlCharacters(QString text);

// What a text becomes once stored in a short text of the given capacity and read back:
// its first `capacity` characters, with characters outside Windows-1251 turned into "?".
// Program-wide texts are kept in this form so that comparing them compares stored bytes.
QString shortText(const QString& text, int capacity);

// A short text field of capacity C is C + 1 bytes: the length byte, then the characters.
// Storing writes the length and the characters and leaves the rest of the field as it was.
void putShortText(char* field, int capacity, const QString& text);

// Reading trusts the length byte only up to the capacity: a damaged byte never makes a
// reader step outside its field.
QString getShortText(const char* field, int capacity);

// 32-bit little-endian integers.
void putInt32(char* at, qint32 value);
qint32 getInt32(const char* at);
