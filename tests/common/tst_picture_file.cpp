/*
 * Tests loadPicture against files written into a temporary folder. Well-formed BMP and PNG bytes
 * must load as the 7 by 5 red picture. Cut, fake or empty bytes, planted links and pipes, and a
 * missing file must raise the text that fileError builds from the message and the path. errorOf
 * captures the thrown text, empty when nothing was thrown, so a single comparison covers both
 * outcomes.
 */
#include "common/picture_file.h"
#include "support/error_of.h"
#include "support/planted_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestPictureFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Encodes a 7 by 5 all-red picture in memory in the named Qt format. The loading test checks
    // that size and a red pixel.
    static QByteArray encoded(const char* format)
    {
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    }

private Q_SLOTS:
    // BMP is read directly, other image formats through the plugins; anything else is no
    // picture.
    void aPictureFileIsReadWhateverItsFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray bmp = encoded("BMP");
        QTest::newRow("bmp") << bmp << QString();
        QTest::newRow("png") << encoded("PNG") << QString();
        // The first 40 bytes of a valid BMP: the header starts correctly, but the rest is cut off.
        QTest::newRow("cut bmp") << bmp.left(40) << PictureNotValid;
        QTest::newRow("text") << QByteArray("BM, but no picture") << PictureNotValid;
        QTest::newRow("empty") << QByteArray() << PictureNotValid;
    }

    void aPictureFileIsReadWhateverItsFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // Every row is written under a .bmp name, so the extension does not decide the format, and
        // PNG bytes must still load.
        const QString name = dir.filePath(QStringLiteral("picture.bmp"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QImage picture;
        QCOMPARE(errorOf([&] { picture = loadPicture(name); }),
                 error.isEmpty() ? QString() : fileError(error, name));
        if (error.isEmpty()) {
            QCOMPARE(picture.size(), QSize(7, 5));
            QCOMPARE(picture.pixelColor(3, 2), QColor(Qt::red));
        }
    }

    // A picture of the data folder is read as itself: a link (to a picture outside, or to
    // /dev/zero) or a pipe in its place is no picture, and nothing waits on it.
    void aPlantedPictureIsNoPicture_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : {planted::LinkOut, planted::LinkToZero, planted::Pipe})
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void aPlantedPictureIsNoPicture()
    {
        QFETCH(QString, kind);
        QTemporaryDir outside;
        const QString name = dir.filePath(QStringLiteral("planted.bmp"));
        // Turns name into the planted kind, with the real BMP bytes kept in a separate temporary
        // folder for the link to point at.
        planted::plant(kind, name, outside.filePath(QStringLiteral("real.bmp")), encoded("BMP"));
        QString error;
        // returnsInTime fails the check if the load does not come back in time, so a pipe or an
        // endless source cannot hang the test.
        QVERIFY(planted::returnsInTime([&] { error = errorOf([&] { loadPicture(name); }); }, name));
        QCOMPARE(error, fileError(PictureNotValid, name));
        // Removes the planted entry so that the next row can plant its own under the same name.
        QFile::remove(name);
    }

    void aMissingPictureIsNotFound()
    {
        const QString none = dir.filePath(QStringLiteral("none.bmp"));
        QCOMPARE(errorOf([&] { loadPicture(none); }), fileError(IoText::FileNotFound, none));
    }
};

QTEST_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
