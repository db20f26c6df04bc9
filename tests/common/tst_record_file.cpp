/*
 * Tests RecordFile and the free functions countRecords, readFirstRecord and replaceFileContents on
 * files in a temporary folder. Records have the fixed size given at construction. A RecordFile is
 * opened before count, read, seek or write. Failures are caught by errorOf and compared as the
 * full text that fileError builds from the message and the path. The cases cover trailing
 * fragments, missing and empty files, writes in place and past the end, a disk that fills up,
 * all-or-nothing replacement, and refusing anything that is not a regular file.
 */
#include "common/errors.h"
#include "common/record_file.h"
#include "support/error_of.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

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
        // 14 bytes with 4-byte records make three whole records plus 2 bytes left over, which
        // count ignores.
        write("f.dat", QByteArray(4 * 3 + 2, 'a'));
        RecordFile f(file("f.dat"), 4);
        f.open();
        QCOMPARE(f.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.read(), QByteArray(4, 'a'));
        QVERIFY(f.atEnd());
        // After the third record only the 2-byte fragment remains, which is no record, so a fourth
        // read fails.
        QCOMPARE(errorOf([&] { f.read(); }), fileError(IoText::ReadBeyondEnd, file("f.dat")));
    }

    void aMissingFileIsNotFound()
    {
        RecordFile f(file("missing.dat"), 4);
        const QString missing = fileError(IoText::FileNotFound, file("missing.dat"));
        QCOMPARE(errorOf([&] { f.open(); }), missing);
        QCOMPARE(errorOf([&] { countRecords(file("missing.dat"), 4); }), missing);
        QCOMPARE(errorOf([&] { readFirstRecord(file("missing.dat"), 4); }), missing);
    }

    void anEmptyFileHasNoFirstRecord()
    {
        write("empty.dat", {});
        // An empty file counts 0 records without any error. Only reading a record from it fails.
        QCOMPARE(countRecords(file("empty.dat"), 4), 0);
        QCOMPARE(errorOf([&] { readFirstRecord(file("empty.dat"), 4); }),
                 fileError(IoText::ReadBeyondEnd, file("empty.dat")));
    }

    // Records are written in place at the position, and past the end they extend the file.
    void seekAndWriteInPlace()
    {
        write("w.dat", "aabb");
        RecordFile f(file("w.dat"), 2);
        f.open();
        // seek counts records, not bytes. seek(2) with 2-byte records lands at byte 4, the end of
        // aabb, so the write extends the file to 6 bytes. The result ccbbcc also shows that
        // seek(0) overwrote only the first record.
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

    // A record file is a regular file, so the full disk is one that fills up half-way.
    void aFullDiskIsReported()
    {
        write("full.dat", "");
        RecordFile f(file(QStringLiteral("full.dat")), 4);
        f.open();
        QString error;
        {
            // There is room for 4 bytes, so the first record fits and the second does not. Only
            // the second write throws.
            const FullDisk full(4);
            f.write(QByteArray("abcd"));
            error = errorOf([&] { f.write(QByteArray("efgh")); });
        }
        QCOMPARE(error, fileError(IoText::DiskFull, file("full.dat")));
    }

    void replacingAFileIsAllOrNothing()
    {
        write("r.dat", "old");
        // The old 3-byte content is replaced by the 12 new bytes.
        replaceFileContents(file("r.dat"), "new contents");
        QFile check(file("r.dat"));
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("new contents"));

        // A target that cannot be written leaves nothing half done.
        QCOMPARE(errorOf([&] { replaceFileContents(file("no/such/dir.dat"), "x"); }),
                 fileError(IoText::FileNotFound, file("no/such/dir.dat")));
        QVERIFY(!QFile::exists(file("no/such/dir.dat")));

        // A disk that fills up half-way: the old file stays whole.
        QString error;
        {
            // The 16-byte replacement cannot fit in 4 bytes, and afterwards the file must still
            // hold the 12 bytes written before.
            const FullDisk full(4);
            error = errorOf([&] { replaceFileContents(file("r.dat"), "longer than four"); });
        }
        QCOMPARE(error, fileError(IoText::DiskFull, file("r.dat")));
        QFile after(file("r.dat"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("new contents"));
    }

    // A planted link, a pipe or a folder in a record file's place is refused by name before
    // it is opened: nothing outside is read or written, and nothing waits for a writer.
    void onlyRegularFilesAreOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        // These are the expected beginnings of the error: one text for links, whether they point
        // somewhere or nowhere, and another for pipes and folders. Both name the file by its bare
        // name.
        const QString link = QStringLiteral("Файл \"x.dat\" — символическая ссылка");
        const QString other = QStringLiteral("\"x.dat\" в папке данных — не обычный файл");
        QTest::newRow("link to a file outside") << "link" << link;
        QTest::newRow("link leading nowhere") << "dangling" << link;
        QTest::newRow("read-only pipe") << "fifo" << other;
        QTest::newRow("folder") << "folder" << other;
    }
    void onlyRegularFilesAreOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir outside;
        // A file outside the data folder with known content, which must read back unchanged after
        // all four actions.
        const QString secret = outside.filePath(QStringLiteral("private.txt"));
        {
            QFile f(secret);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("private, 24 bytes long..");
        }
        const QString x = file(QStringLiteral("x.dat"));
        if (kind == u"link")
            QVERIFY(QFile::link(secret, x));
        else if (kind == u"dangling")
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("new.txt")), x));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(x).constData(), 0444), 0);
        else
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.dat")));

        RecordFile f(x, 4);
        // All four entry points are tried on the same planted entry, and each error must begin
        // with the row's refusal text.
        for (const auto& action : std::initializer_list<std::function<void()>>{
                 [&] { f.open(); }, [&] { countRecords(x, 4); }, [&] { readFirstRecord(x, 4); },
                 [&] { replaceFileContents(x, "new"); }}) {
            const QString error = errorOf(action);
            QVERIFY2(error.startsWith(refusal), qPrintable(error));
        }
        QFile check(secret);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("private, 24 bytes long.."));
        // For the dangling link, writing through it would create its target, so the target must
        // still be absent.
        QVERIFY(!QFile::exists(outside.filePath(QStringLiteral("new.txt"))));
        // The planted entry is still in place and is still not a regular file.
        QVERIFY(QFileInfo(x).isSymLink() || !QFileInfo(x).isFile());
        // Clears whichever kind was planted: remove deletes a link or a pipe, rmdir deletes the
        // folder, and the call that does not fit the kind just fails.
        QFile::remove(x);
        QDir(dir.path()).rmdir(QStringLiteral("x.dat"));
    }
};

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_record_file.moc"
