/*
 * Sets up the teacher's password prompt for the class lists as a GateDialog with its own instance
 * name, caption and prompt.
 */
#include "pupils/classes_gate.h"

TPasswordDlgKlassy::TPasswordDlgKlassy(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlgKlassy"),
              .caption = QStringLiteral("Классы"),
              .prompt = QStringLiteral("Введите  пароль  и нажмите ОК"),
          },
          parent)
{
}
