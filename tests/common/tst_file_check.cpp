#include "common/file_check.h"
#include "common/file_lock.h"
#include "support/data_folder.h"
#include "support/error_of.h"
#include "support/planted_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace planted;

class TestFileCheck : public QObject
{
    Q_OBJECT

    static constexpr qint64 Limit = 1024 * 1024;

private Q_SLOTS:
    // What may be planted in a file's place: refused by name before anything is read, and
    // nothing waits. A file the user named may be a link, but only to a regular file.
    void plantedFilesAreRefusedByName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("refusal"); // DIR stands for the folder; empty: read

        const QString link = QStringLiteral("Файл \"x.dat\" — символическая ссылка");
        const QString notRegular = QStringLiteral("\"x.dat\" в папке данных — не обычный файл");
        const QString givenNotRegular =
            QStringLiteral("«DIR/x.dat» — не обычный файл (папка, канал или устройство)");
        QTest::newRow("data folder, link out") << LinkOut << false << link;
        QTest::newRow("data folder, link to /dev/zero") << LinkToZero << false << link;
        QTest::newRow("data folder, pipe") << Pipe << false << notRegular;
        QTest::newRow("data folder, folder") << Folder << false << notRegular;
        QTest::newRow("data folder, sparse 3 GB")
            << Sparse << false
            << QStringLiteral("Файл \"x.dat\" слишком велик: больше 1 МБ.\n\r"
                              "Файл не прочитан: вероятно, он повреждён.");
        QTest::newRow("given, link out") << LinkOut << true << QString();
        QTest::newRow("given, link to /dev/zero") << LinkToZero << true << givenNotRegular;
        QTest::newRow("given, pipe") << Pipe << true << givenNotRegular;
        QTest::newRow("given, sparse 3 GB")
            << Sparse << true
            << QStringLiteral("Файл «DIR/x.dat» слишком велик: больше 1 МБ. Он не прочитан.");
    }
    void plantedFilesAreRefusedByName()
    {
        QFETCH(QString, kind);
        QFETCH(bool, given);
        QFETCH(QString, refusal);
        DataFolder folder;
        QTemporaryDir outside;
        const QString out = outside.filePath(QStringLiteral("private.txt"));
        plant(kind, folder.path(QStringLiteral("x.dat")), out);
        // The data folder's files go by their names in it, given ones by their full path.
        const QString name = given ? folder.path(QStringLiteral("x.dat")) : QStringLiteral("x.dat");
        const FileRule rule{.maxSize = Limit,
                            .place = given ? FilePlace::Given : FilePlace::DataFolder};

        QString error;
        std::optional<QByteArray> read;
        QVERIFY(returnsInTime([&] { error = errorOf([&] { read = readChecked(name, rule); }); },
                              folder.path(QStringLiteral("x.dat"))));
        refusal.replace(QStringLiteral("DIR"),
                        QFileInfo(folder.path(QStringLiteral("x.dat"))).absolutePath());
        if (refusal.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(read.value_or(QByteArray()), QByteArray("outside, not the program's"));
        } else {
            QVERIFY2(error.startsWith(refusal), qPrintable(error));
        }
        // Writing is refused alike, and nothing reaches the file outside.
        if (!given) {
            QFile file;
            QCOMPARE(bool(tryOpenChecked(file, name, QIODevice::ReadWrite,
                                         {.maxSize = Limit, .create = true})),
                     false);
            QVERIFY(!file.isOpen());
        }
        if (kind == LinkOut)
            QCOMPARE(contents(out), QByteArray("outside, not the program's"));
    }

    // A folder of the data folder on the way to a file, replaced by a link to another
    // folder: neither read nor written through.
    void aFolderOnTheWayMayNotBeALink()
    {
        DataFolder folder;
        QTemporaryDir outside;
        write(outside.filePath(QStringLiteral("class.json")), "{}");
        QVERIFY(QFile::link(outside.path(), folder.path(QStringLiteral("klass"))));

        const QString refusal = QStringLiteral("Папка \"klass\" — символическая ссылка");
        const QString read = errorOf([] { readChecked(QStringLiteral("klass/class.json"), {}); });
        QVERIFY2(read.startsWith(refusal), qPrintable(read));
        QFile file;
        const FileCheck made = tryOpenChecked(file, QStringLiteral("klass/run-1.json"),
                                              QIODevice::ReadWrite, {.create = true});
        QCOMPARE(made.outcome, FileCheck::Link);
        QCOMPARE(made.refused, QStringLiteral("klass"));
        QVERIFY(!QFile::exists(outside.filePath(QStringLiteral("run-1.json"))));
        const QString own = errorOf([] { requireOwnFolder(QStringLiteral("klass")); });
        QVERIFY2(own.startsWith(refusal), qPrintable(own));

        // A file in the folder's place is no folder; a missing folder is no refusal.
        write(folder.path(QStringLiteral("plain")), "x");
        QVERIFY(errorOf([] {
                    requireOwnFolder(QStringLiteral("plain"));
                }).startsWith(QStringLiteral("\"plain\" в папке данных — не папка")));
        QCOMPARE(errorOf([] { requireOwnFolder(QStringLiteral("none")); }), QString());
    }

    // A held lock is read to tell whether it is stale: a pipe planted as the lock would
    // hold whoever takes it. It is named instead.
    void aPipeAsALockIsNamed()
    {
        DataFolder folder;
        plant(Pipe, QStringLiteral("temy.dat.lock"));
        QString error;
        QVERIFY(returnsInTime(
            [&] { error = errorOf([] { FileLock lock(QStringLiteral("temy.dat"), 100); }); },
            QStringLiteral("temy.dat.lock")));
        QVERIFY2(
            error.startsWith(QStringLiteral("\"temy.dat.lock\" в папке данных — не обычный файл")),
            qPrintable(error));
    }

    void missingFiles_nothingToReadOrMadeForWriting()
    {
        DataFolder folder;
        QVERIFY(!readChecked(QStringLiteral("none.dat"), {}));
        QFile file;
        const FileCheck check =
            tryOpenChecked(file, QStringLiteral("none.dat"), QIODevice::ReadOnly);
        QCOMPARE(check.outcome, FileCheck::Missing);
        QCOMPARE(fileCheckError(check, QStringLiteral("none.dat"), {}).text(),
                 fileError(IoText::FileNotFound, folder.path(QStringLiteral("none.dat"))));

        openChecked(file, QStringLiteral("new.dat"), QIODevice::ReadWrite, {.create = true});
        QCOMPARE(file.write("made"), 4);
        file.close();
        QCOMPARE(readChecked(QStringLiteral("new.dat"), {}).value_or(QByteArray()),
                 QByteArray("made"));
    }
};

QTEST_GUILESS_MAIN(TestFileCheck)
#include "tst_file_check.moc"
