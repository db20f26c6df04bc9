#include "support/controls.h"

#include <QTest>

void press(const QWidget* window, const QString& name)
{
    QWidget* widget = control(window, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}
