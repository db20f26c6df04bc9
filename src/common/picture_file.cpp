#include "common/picture_file.h"

#include "common/errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

bool isReadablePictureFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.size() <= MaxPictureFileSize;
}

QImage loadPicture(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw AppError(IoText::FileNotFound, fileName);
    if (!isReadablePictureFile(fileName))
        throw AppError(PictureNotValid, fileName);
    // Read through the checked name, and no further than the limit, in case the file was
    // swapped since the check.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(PictureNotValid, fileName);
    if (file.isSequential())
        throw AppError(PictureNotValid, fileName);
    const QByteArray bytes = file.read(MaxPictureFileSize + 1);
    if (bytes.size() > MaxPictureFileSize)
        throw AppError(PictureNotValid, fileName);
    // BMP, the pictures' designed format, is read without asking the image plugins, whose
    // loading would cost more than the picture; any other format is recognised by them.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader bmp(&buffer, "bmp");
    bmp.setAutoDetectImageFormat(false);
    QImage picture = bmp.read();
    if (picture.isNull() && !picture.loadFromData(bytes))
        throw AppError(PictureNotValid, fileName);
    return picture;
}
