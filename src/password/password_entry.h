#pragma once

#include <QString>

// What the create/correct gate kept of its last opening: the password as typed (at most 20
// characters), which "Создать" and "Корректировать " check again against the stored one,
// and whether it was accepted. The author dialog's gate accepts it too. The program keeps
// one, from start to end.
struct PasswordEntry {
    QString TypedPassword;
    bool PasswordAccepted = false;
};
