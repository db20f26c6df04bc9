#include "common/widgets.h"

#include <QPalette>
#include <QWidget>

QFont tahoma(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setHint(QWidget* widget, const QString& hint)
{
    QString shown = hint;
    shown.replace(u'\r', u'\n');
    widget->setToolTip(shown);
    widget->setToolTipDuration(HintHidePauseMs);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
