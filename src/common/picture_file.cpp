#include "common/picture_file.h"

#include "common/errors.h"
#include "common/file_check.h"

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
    // A link is not followed out of the data folder, and a pipe or a device is refused
    // before it is opened; the file is read no further than the limit, in case it grew
    // since the check.
    QFile file(fileName);
    const FileCheck check =
        tryOpenChecked(file, fileName, QIODevice::ReadOnly, {MaxPictureFileSize});
    if (check.outcome == FileCheck::Missing)
        throw AppError(IoText::FileNotFound, fileName);
    if (!check)
        throw AppError(PictureNotValid, fileName);
    const QByteArray bytes = file.read(file.size());
    file.close();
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
