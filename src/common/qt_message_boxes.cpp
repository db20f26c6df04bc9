#include "common/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

// The program's texts break lines with LF followed by CR; a label needs only the LF.
QString shown(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

int run(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    // The boxes carry the program's name; windows show only their own captions.
    QMessageBox box(icon, QStringLiteral("Зачёт"), shown(text), buttons,
                    QApplication::activeWindow());
    return box.exec();
}

} // namespace

void QtMessageBoxes::error(const QString& text)
{
    run(QMessageBox::Critical, text, QMessageBox::Ok);
}

void QtMessageBoxes::information(const QString& text)
{
    run(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool QtMessageBoxes::confirm(const QString& text)
{
    return run(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageBoxes::questionYesOnly(const QString& text)
{
    run(QMessageBox::Question, text, QMessageBox::Yes);
}
