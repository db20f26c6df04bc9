/*
 * Tests the fixed-size records of the journal (ocenka, 70 bytes) and the statistics (statistika,
 * 284 bytes). It covers their byte layout, ordered appends, the pending file used when the target
 * file is missing, and clearing. It also covers appends from several helper processes at once,
 * with and without clearings running alongside. All file names are relative, and the test case
 * runs with a temporary directory as the current one, where init empties both files before every
 * test. checkWholeBatches reports torn data as warnings, which the concurrent tests turn into
 * failures with failOnWarning.
 */
#include "common/short_text.h"
#include "results/result_records.h"
#include "support/error_of.h"
#include "support/record_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

ocenka journalEntry(const QString& name, const QString& mark)
{
    ocenka entry;
    entry.date = QStringLiteral("16.12.2026");
    entry.pupilName = name;
    entry.mark = mark;
    return entry;
}

// Starts one APPEND_HELPER process per index, passing the folder, a tag p0, p1, … and the run
// count. Their stderr is forwarded, and the callers wait for them.
std::vector<std::unique_ptr<QProcess>> startHelpers(const QString& folder, int processes, int runs)
{
    std::vector<std::unique_ptr<QProcess>> started;
    for (int p = 0; p < processes; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(APPEND_HELPER),
                       {folder, QStringLiteral("p%1").arg(p), QString::number(runs)});
        started.push_back(std::move(process));
    }
    return started;
}

// The journal entries all whole and tagged as the helpers write them; the statistics in
// whole batches of five that belong together. Gives the tags found.
QSet<QString> checkWholeBatches()
{
    QSet<QString> tags;
    const QRegularExpression tagPattern(QStringLiteral("^p[0-9]+-[0-9]+$"));
    const QByteArray journalBytes = readAll(QStringLiteral("ocenka2.dat"));
    if (journalBytes.size() % ocenka::Size != 0)
        qWarning() << "journal of" << journalBytes.size() << "bytes";
    for (const ocenka& e : records<ocenka>(QStringLiteral("ocenka2.dat"))) {
        if (!tagPattern.match(e.pupilName).hasMatch() || e.mark != u"4")
            qWarning() << "torn journal entry" << e.pupilName;
        tags.insert(e.pupilName);
    }
    const auto stats = records<statistika>(QStringLiteral("statistika2.dat"));
    if (stats.size() % 5 != 0)
        qWarning() << "statistics of" << stats.size() << "entries";
    for (size_t at = 0; at + 5 <= stats.size(); at += 5) {
        // section(u'-', 0, 1) keeps the first two fields, so "p3-17-2" gives "p3-17", and the
        // batch must read -0 to -4 in order.
        const QString tag = stats[at].questionText.section(u'-', 0, 1);
        for (int k = 0; k < 5; ++k)
            if (stats[at + size_t(k)].questionText != tag + u'-' + QString::number(k))
                qWarning() << "torn statistics batch at" << at;
    }
    return tags;
}

} // namespace

class TestResultRecords : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Restored in cleanupTestCase so the temporary directory is no longer current when it is
    // removed.
    QString previousDir;

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    void init()
    {
        // Writing empty content leaves both files present and empty before each test.
        writeAll(QStringLiteral("ocenka2.dat"), {});
        writeAll(QStringLiteral("statistika2.dat"), {});
    }

    void recordsHaveTheirStoredLayout()
    {
        ocenka j = journalEntry(QStringLiteral("Иванов Пётр"), QStringLiteral("4"));
        const QByteArray jb = j.encode();
        // Each text is a length byte followed by its characters: the date's byte at 0, the name's
        // at 16 in Windows-1251 with one byte per letter, and the mark's at 67.
        QCOMPARE(jb.size(), 70);
        QCOMPARE(jb.at(0), char(10));
        QCOMPARE(jb.mid(1, 10), QByteArray("16.12.2026"));
        QCOMPARE(jb.at(16), char(11));
        QCOMPARE(jb.mid(17, 11), toCp1251(u"Иванов Пётр"));
        QCOMPARE(jb.mid(67, 2), QByteArray("\x01"
                                           "4"));
        QCOMPARE(ocenka::decode(jb.constData()), j);

        statistika s;
        s.questionText = QStringLiteral("Сколько?");
        s.outcome = QStringLiteral("n");
        s.date = QStringLiteral("16.12.2026");
        const QByteArray sb = s.encode();
        // The question text's length byte is at 1, the outcome's at 257 and the date's at 263.
        QCOMPARE(sb.size(), 284);
        QCOMPARE(sb.at(0), char(1));
        QCOMPARE(sb.mid(1, 9), QByteArray("\x08") + toCp1251(u"Сколько?"));
        QCOMPARE(sb.mid(257, 2), QByteArray("\x01n"));
        QCOMPARE(sb.mid(263, 11), QByteArray("\x0a"
                                             "16.12.2026"));
        QCOMPARE(statistika::decode(sb.constData()), s);

        ocenka empty;
        // An empty name stores a length of 0.
        QCOMPARE(empty.encode().at(16), char(0));
    }

    void appendsGoToTheEndAndReadBackInOrder()
    {
        appendJournalEntry(journalEntry(QStringLiteral("Первый"), QStringLiteral("5")));
        appendJournalEntry(journalEntry(QString(), QStringLiteral("2")));
        const auto journal = readJournal(QStringLiteral("ocenka2.dat"));
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Первый"));
        QCOMPARE(journal[1].mark, QStringLiteral("2"));
        // Appending leaves no lock file behind.
        QVERIFY(!QFile::exists(QStringLiteral("ocenka2.dat.lock")));
    }

    void aMissingFileIsNeitherAppendedToNorRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("statistics") << "statistika2.dat";
        QTest::newRow("journal") << "ocenka2.dat";
    }
    void aMissingFileIsNeitherAppendedToNorRead()
    {
        QFETCH(QString, file);
        QFile::remove(file);
        const auto append = [&] {
            if (file.startsWith(u's'))
                appendStatisticsEntries({statistika{}});
            else
                appendJournalEntry(ocenka{});
        };
        // The entry waits in the pending file for the next append.
        QCOMPARE(errorOf(append),
                 QStringLiteral("%1\n\rРезультат сохранён в файле \"%2.pending\" и будет "
                                "дописан в \"%2\" при следующем тестировании.")
                     .arg(fileError(IoText::FileNotFound, file), file));
        // The failed append creates neither the file nor a lock, only the pending file, whose
        // removal must succeed.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
        QVERIFY(QFile::remove(file + QStringLiteral(".pending")));
        // readJournal always reads the journal, so only the journal row expects the missing-file
        // error.
        QCOMPARE(errorOf([] { readJournal(QStringLiteral("ocenka2.dat")); }),
                 file.startsWith(u'o') ? fileError(IoText::FileNotFound, file) : QString());
    }

    // A clearing empties the file, creates it when it is missing, and leaves no lock behind.
    void clearingEmptiesOrCreates()
    {
        appendJournalEntry(journalEntry(QStringLiteral("x"), QStringLiteral("3")));
        appendStatisticsEntries({statistika{}, statistika{}});
        clearJournal();
        clearStatistics();
        QCOMPARE(readAll(QStringLiteral("ocenka2.dat")).size(), 0);
        QCOMPARE(readAll(QStringLiteral("statistika2.dat")).size(), 0);
        QFile::remove(QStringLiteral("ocenka2.dat"));
        clearJournal();
        // Clearing a missing journal creates it.
        QVERIFY(QFile::exists(QStringLiteral("ocenka2.dat")));
        QVERIFY(!QFile::exists(QStringLiteral("ocenka2.dat.lock")));
        QVERIFY(!QFile::exists(QStringLiteral("statistika2.dat.lock")));
    }

    // Several programs finishing at once on one data folder: every entry arrives whole, and
    // the entries of one finish stay together.
    void concurrentAppendsLoseAndMixNothing()
    {
        constexpr int Processes = 6;
        constexpr int Runs = 40;
        auto processes = startHelpers(dir.path(), Processes, Runs);
        for (auto& process : processes) {
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
        // 6 × 40 entries of 70 bytes is 16800 bytes.
        QCOMPARE(readAll(QStringLiteral("ocenka2.dat")).size(), qsizetype(Processes * Runs * 70));
        // From here on any warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QSet<QString> tags = checkWholeBatches();
        // 240 distinct tags, so no finish was lost or written twice.
        QCOMPARE(tags.size(), Processes * Runs);
        // 240 batches of five 284-byte records is 340800 bytes.
        QCOMPARE(readAll(QStringLiteral("statistika2.dat")).size(),
                 qsizetype(Processes * Runs * 5 * 284));
    }

    // Clearings in the middle of other programs' appends: what is left afterwards is whole
    // entries and whole batches, and appends after the clearings all arrive.
    void clearingDuringAppendsTearsNothing()
    {
        constexpr int Processes = 4;
        constexpr int Runs = 60;
        auto processes = startHelpers(dir.path(), Processes, Runs);
        // Twenty clearings about 5 ms apart while the helpers append; qWait runs the event loop
        // meanwhile.
        for (int i = 0; i < 20; ++i) {
            clearJournal();
            clearStatistics();
            QTest::qWait(5);
        }
        for (auto& process : processes) {
            // The clearings' waits may already have seen it finish.
            if (process->state() != QProcess::NotRunning)
                QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        // The tags are not counted, because clearings removed an unknown share of them.
        checkWholeBatches();
        // One more round after every clearing: all of it arrives.
        init();
        processes = startHelpers(dir.path(), 2, 5);
        for (auto& process : processes)
            QVERIFY(process->waitForFinished(120000));
        // 2 processes × 5 runs gives 10 tags.
        QCOMPARE(checkWholeBatches().size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestResultRecords)
#include "tst_result_records.moc"
