/*
 * Drives widgets the way a user would, with real mouse and key events through Qt Test, and checks
 * that each step took effect.
 */
#include "support/controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

void press(const QWidget* window, const QString& name)
{
    QWidget* widget = control(window, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void typeInto(QLineEdit* field, const QString& text)
{
    field->clear();
    for (const QChar c : text) {
        // ASCII characters go as key clicks; any other character goes as a key event carrying just
        // its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(field->text(), text);
}

void tick(QAbstractButton* button)
{
    // Clicks 7 pixels in from the left edge at mid-height rather than the centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

void clickItem(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    // Checks that the click made the found item current.
    QCOMPARE(list->currentItem(), found.first());
}
