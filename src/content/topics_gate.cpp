#include "content/topics_gate.h"

#include "app/main_window.h"
#include "content/topics_window.h"

#include <QLineEdit>

TOkPasswordTemy* OkPasswordTemy = nullptr;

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
    Password->move(8, 19);
}

void TOkPasswordTemy::successAction()
{
    FormTemy8->show();
}

void TOkPasswordTemy::beforeWrongPasswordNotice()
{
    Form1->setEnabled(true);
}

void TOkPasswordTemy::cancelAction()
{
    Form1->setEnabled(true);
}

void TOkPasswordTemy::closeBoxAction()
{
    Form1->setEnabled(true);
}
