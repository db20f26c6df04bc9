#pragma once

#include <QImage>
#include <QString>

// A QR code of the text, black modules on white with the quiet zone around them, each module
// `scale` pixels wide; a null image when the text does not fit a QR code.
QImage qrImage(const QString& text, int scale = 6);
