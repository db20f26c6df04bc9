/*
 * Gives windows their designed look. It builds a font preference list headed by Tahoma at a pixel
 * height, sets fonts on controls from their dynamic properties, and sets tooltips with a fixed
 * display time and solid backgrounds. designDialog() gives a dialog a fixed size before centring
 * it, so that centring uses the final size.
 */
#include "common/widgets.h"

#include "common/errors.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QVariant>
#include <QWidget>

QFont tahoma(int pixelHeight, bool bold)
{
    QFont font;
    // Liberation Sans keeps Tahoma's narrow widths best of the free fonts, so the designed
    // control sizes still hold their captions.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void applyDesignedFonts(QWidget* window)
{
    // findChildren() searches recursively, so nested controls are covered too. The window itself
    // is added to the front of the list.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        const QVariant pixels = widget->property("tahomaPixels");
        // A widget without tahomaPixels keeps its font; a missing tahomaBold reads as false.
        if (pixels.isValid())
            widget->setFont(tahoma(pixels.toInt(), widget->property("tahomaBold").toBool()));
    }
}

void setHint(QWidget* widget, const QString& hint)
{
    QString shown = hint;
    // Each CR becomes a line feed; line feeds already present stay as they are.
    shown.replace(u'\r', u'\n');
    widget->setToolTip(shown);
    widget->setToolTipDuration(HintHidePauseMs);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without autoFillBackground, a child widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void designDialog(QDialog* dialog, const QString& objectName, const QString& caption, int width,
                  int height, const QColor& color)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(width, height);
    setBackground(dialog, color);
    dialog->setFont(tahoma(11));
    centerOnScreen(dialog);
}

void centerOnScreen(QWidget* window)
{
    // With no primary screen, the window stays where it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
