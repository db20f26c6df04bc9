#include "common/errors.h"
#include "common/record_file.h"
#include "support/error_of.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRecordFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString file(const QString& name) { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private Q_SLOTS:
    void aTrailingFragmentIsNeitherCountedNorRead()
    {
        write("f.dat", QByteArray(4 * 3 + 2, 'a'));
        RecordFile f(file("f.dat"), 4);
        f.open();
        QCOMPARE(f.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.read(), QByteArray(4, 'a'));
        QVERIFY(f.atEnd());
        QCOMPARE(errorOf([&] { f.read(); }), QStringLiteral("Read beyond end of file"));
    }

    void aMissingFileIsNotFound()
    {
        RecordFile f(file("missing.dat"), 4);
        QCOMPARE(errorOf([&] { f.open(); }), QStringLiteral("File not found"));
        QCOMPARE(errorOf([&] { countRecords(file("missing.dat"), 4); }),
                 QStringLiteral("File not found"));
        QCOMPARE(errorOf([&] { readFirstRecord(file("missing.dat"), 4); }),
                 QStringLiteral("File not found"));
    }

    void anEmptyFileHasNoFirstRecord()
    {
        write("empty.dat", {});
        QCOMPARE(countRecords(file("empty.dat"), 4), 0);
        QCOMPARE(errorOf([&] { readFirstRecord(file("empty.dat"), 4); }),
                 QStringLiteral("Read beyond end of file"));
    }

    // Records are written in place at the position, and past the end they extend the file.
    void seekAndWriteInPlace()
    {
        write("w.dat", "aabb");
        RecordFile f(file("w.dat"), 2);
        f.open();
        f.seek(2);
        f.write(QByteArray("cc"));
        f.seek(0);
        f.write(QByteArray("cc"));
        QCOMPARE(f.count(), 3);
        f.close();
        QFile check(file("w.dat"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("ccbbcc"));
    }

    void aFullDiskIsReported()
    {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full here");
        RecordFile f(QStringLiteral("/dev/full"), 4);
        f.open();
        QCOMPARE(errorOf([&] { f.write(QByteArray("abcd")); }), QStringLiteral("Disk full"));
    }

    void replacingAFileIsAllOrNothing()
    {
        write("r.dat", "old");
        replaceFileContents(file("r.dat"), "new contents");
        QFile check(file("r.dat"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("new contents"));

        // A target that cannot be written leaves nothing half done.
        QVERIFY(!errorOf([&] { replaceFileContents(file("no/such/dir.dat"), "x"); }).isEmpty());
        QVERIFY(!QFile::exists(file("no/such/dir.dat")));

        // A disk that fills up half-way: the old file stays whole.
        QString error;
        {
            const FullDisk full(4);
            error = errorOf([&] { replaceFileContents(file("r.dat"), "longer than four"); });
        }
        QCOMPARE(error, QStringLiteral("Disk full"));
        QFile after(file("r.dat"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("new contents"));
    }
};

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_record_file.moc"
