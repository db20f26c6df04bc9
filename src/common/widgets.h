#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QPixmap;
class QWidget;

// The colours the windows were designed with.
namespace Colors
{
inline const QColor SkyBlue{166, 202, 240}; // clSkyBlue: window and panel colour
inline const QColor InfoBk{255, 255, 225};  // clInfoBk: a panel under the mouse
inline const QColor Window{255, 255, 255};  // clWindow
inline const QColor MenuBar{240, 240, 240}; // clMenuBar
inline const QColor Red{255, 0, 0};         // clRed
inline const QColor Black{0, 0, 0};         // clBlack
} // namespace Colors

// Tahoma at a character height in pixels; a close sans-serif stands in where Tahoma is
// not installed.
QFont tahoma(int pixelHeight, bool bold = false);

// Designer forms name a control's font by two dynamic properties, "tahomaPixels" (the
// character height) and "tahomaBold", since a form's own font property knows neither pixel
// heights nor the fallbacks of tahoma(). Sets those fonts on the window and its controls.
void applyDesignedFonts(QWidget* window);

// Sets a hint. Hints that span lines separate them with CR; the tooltip shows each on a
// line of its own.
void setHint(QWidget* widget, const QString& hint);

// Gives a dialog its designed frame: a fixed client size, the caption, the window colour
// and the program's font. The object name is the window's instance name.
void designDialog(QDialog* dialog, const QString& objectName, const QString& caption, int width,
                  int height, const QColor& color = Colors::SkyBlue);

// Places a top-level window in the middle of the primary screen.
void centerOnScreen(QWidget* window);

// Paints a widget's background in a solid colour.
void setBackground(QWidget* widget, const QColor& color);

// How long a shown hint stays up.
inline constexpr int HintHidePauseMs = 8000;
