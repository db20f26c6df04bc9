#pragma once

#include <QImage>
#include <QString>

// The largest picture file the program opens. A BMP of a full screen is a few megabytes;
// anything far larger is not a picture a teacher put there for a question.
inline constexpr qint64 MaxPictureFileSize = 64 * 1024 * 1024;

// The error text of a picture that cannot be shown.
inline const QString PictureNotValid = QStringLiteral("Bitmap image is not valid");

// True for a regular file (after following links) of at most MaxPictureFileSize bytes:
// only such a file can be read without waiting on a pipe or a device.
bool isReadablePictureFile(const QString& fileName);

// Loads a picture of the data folder. A missing file fails with "File not found"; a link,
// a FIFO, a device, a folder, an oversized file or bytes that are no image fail with
// PictureNotValid. Never blocks.
QImage loadPicture(const QString& fileName);
