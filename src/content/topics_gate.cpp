/*
 * Sets up the topics window's password gate through GateDialog's rules: no prompt, input not cut
 * to 20 characters, and no tone, hiding or emptying around a check.
 */
#include "content/topics_gate.h"

#include <QLineEdit>

TOkPasswordTemy::TOkPasswordTemy(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("OkPasswordTemy"),
              .caption = QStringLiteral("Темы"),
              .prompt = QString(),
              .cutTo20 = false,
              .toneOnMismatch = false,
              .hidesOnMismatch = false,
              .emptiesBeforeCheck = false,
          },
          parent)
{
    // The field is moved to a fixed spot inside the dialog.
    passwordField()->move(8, 19);
}
