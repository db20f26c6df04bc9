/*
 * Tests the platform layer. SystemDateSource must give dd.mm.yyyy dates under the C locale.
 * SystemFileOps::copyOver must replace the target whole when it succeeds, and leave it untouched
 * when the source is missing or the disk fills during the copy. The write and read helpers work
 * inside the temporary folder, and read gives empty bytes for any file it cannot open.
 */
#include "common/platform.h"
#include "support/full_disk.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void aMachineWithoutALanguageGetsRussianDates()
    {
        // The check only applies when the system locale has no language, and any other locale
        // skips it.
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the tests run with LC_ALL=C.UTF-8 under CTest");
        const QString date = SystemDateSource().shortDate();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(date).hasMatch(),
            qPrintable(date));
        QVERIFY(date.endsWith(QString::number(QDate::currentDate().year())));
    }

    void copyingReplacesTheTargetWhole()
    {
        SystemFileOps files;
        write(QStringLiteral("a.dat"), "new");
        write(QStringLiteral("b.dat"), "old and longer");
        // The target is longer than the source, so a copy that wrote over it in place would leave
        // a tail behind. The exact bytes prove that none remains.
        QVERIFY(files.copyOver(dir.filePath(QStringLiteral("a.dat")),
                               dir.filePath(QStringLiteral("b.dat"))));
        QCOMPARE(read(QStringLiteral("b.dat")), QByteArray("new"));
    }

    void aMissingSourceLeavesTheTargetAlone()
    {
        SystemFileOps files;
        write(QStringLiteral("c.dat"), "keep");
        QVERIFY(!files.copyOver(dir.filePath(QStringLiteral("none.dat")),
                                dir.filePath(QStringLiteral("c.dat"))));
        QCOMPARE(read(QStringLiteral("c.dat")), QByteArray("keep"));

        // A disk that fills up half-way through the copy.
        write(QStringLiteral("long.dat"), "longer than four");
        bool copied = true;
        {
            // The 16-byte source cannot fit in the 4 bytes allowed while FullDisk is alive. The
            // block ends it before the checks.
            const FullDisk full(4);
            copied = files.copyOver(dir.filePath(QStringLiteral("long.dat")),
                                    dir.filePath(QStringLiteral("c.dat")));
        }
        QVERIFY(!copied);
        QCOMPARE(read(QStringLiteral("c.dat")), QByteArray("keep"));
        // remove succeeds once, then reports failure because the file is already gone.
        QVERIFY(files.remove(dir.filePath(QStringLiteral("c.dat"))));
        QVERIFY(!files.remove(dir.filePath(QStringLiteral("c.dat"))));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
