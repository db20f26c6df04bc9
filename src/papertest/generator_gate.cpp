/*
 * Sets up the password gate in front of the generator entirely through the GateDialog rules: its
 * instance name, caption and prompt, and the flags that govern the check.
 */
#include "papertest/generator_gate.h"

TPasswordDlgTtxtRedak::TPasswordDlgTtxtRedak(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlgTtxtRedak"),
              .caption = QStringLiteral("Пароль -> Текстовый редактор"),
              .prompt = QStringLiteral("Введите пароль и нажмите ОК"),
              .cutTo20 = false,
              .toneOnMismatch = true,
              .hidesOnMismatch = false,
              .emptiesBeforeCheck = false,
          },
          parent)
{
}
