#include "password/password_gates.h"

#include "common/program_state.h"

TPasswordDlg1::TPasswordDlg1(ProgramState& program, QWidget* parent)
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
      program_(program)
{
}

void TPasswordDlg1::keepTypedPassword(const QString& typed)
{
    program_.TypedPassword = typed;
}

void TPasswordDlg1::prepareOpening()
{
    // Only a matching OK during this very opening may grant anything.
    program_.PasswordAccepted = false;
}

void TPasswordDlg1::successAction()
{
    program_.PasswordAccepted = true;
}

void TPasswordDlg1::cancelAction()
{
    program_.PasswordAccepted = false;
}
