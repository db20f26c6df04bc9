#include "password/password_gates.h"

#include "common/program_state.h"

TPasswordDlg1::TPasswordDlg1(QWidget* parent)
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
          parent)
{
}

void TPasswordDlg1::prepareOpening()
{
    // Only a matching OK during this very opening may grant anything.
    Program.PasswordAccepted = false;
}

void TPasswordDlg1::successAction()
{
    Program.PasswordAccepted = true;
}

void TPasswordDlg1::cancelAction()
{
    Program.PasswordAccepted = false;
}
