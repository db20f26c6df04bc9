/*
 * Sets up the class window's password gate with its own instance name, caption and prompt.
 */
#include "classroom/class_gate.h"

TPasswordDlgKlass::TPasswordDlgKlass(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlgKlass"),
              .caption = QStringLiteral("Занятие в браузере"),
              .prompt = QStringLiteral("Введите  пароль  и нажмите ОК"),
          },
          parent)
{
}
