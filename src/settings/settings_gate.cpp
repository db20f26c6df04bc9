/*
 * Sets up the password gate of "Настройка" only through the GateRules handed to GateDialog; the
 * class adds no behaviour of its own.
 */
#include "settings/settings_gate.h"

TPasswordDlg1234::TPasswordDlg1234(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlg1234"),
              .caption = QStringLiteral("Настройка"),
              .prompt = QStringLiteral("Введите пароль и нажмите Ок."),
              .cutTo20 = false,
              .toneOnMismatch = true,
              .hidesOnMismatch = false,
              .emptiesBeforeCheck = false,
          },
          parent)
{
}
