/*
 * Specialises the shared gate for creating and correcting tests. It cuts entries to 20 characters,
 * empties the field before the check and hides itself on a mismatch. It records each opening's
 * outcome and typed text in the referenced PasswordEntry.
 */
#include "password/password_gates.h"

TPasswordDlg1::TPasswordDlg1(PasswordEntry& entry, QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlg1"),
              .caption = QStringLiteral("Создание и корректировка теста"),
              .prompt = QStringLiteral("Введите  пароль  и нажмите ОК"),
              .cutTo20 = true,
              .toneOnMismatch = true,
              .hidesOnMismatch = true,
              .emptiesBeforeCheck = true,
          },
          parent),
      entry_(entry)
{
}

void TPasswordDlg1::keepTypedPassword(const QString& typed)
{
    entry_.TypedPassword = typed;
}

void TPasswordDlg1::prepareOpening()
{
    // Only a matching OK during this very opening may grant anything.
    entry_.PasswordAccepted = false;
}

void TPasswordDlg1::successAction()
{
    entry_.PasswordAccepted = true;
}

void TPasswordDlg1::cancelAction()
{
    entry_.PasswordAccepted = false;
}
