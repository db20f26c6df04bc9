/*
 * Exercises the sheet code, the paper tests' file and the marking of scanned pages. The sheet code
 * is checked by a round trip and by single-character changes. The paper tests' file is checked by
 * appending, reading back, recovering from damage, refusing oversized or planted content and
 * reading fast. Mark intervals are checked from settings or in proportion. markPages turns page
 * readings into answers, marks, refusals and suspected repeats, and markedPageNote turns them into
 * notes. Each test builds its own input with the sheetFixtures helpers, and the data slots feed
 * their same-named tests row by row.
 */
#include "common/errors.h"
#include "sheet_fixtures.h"
#include "sheets/paper_test_file.h"
#include "sheets/sheet_code.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_marking.h"
#include "sheets/sheet_notes.h"
#include "sheets/sheet_review.h"
#include "support/data_folder.h"
#include "support/error_of.h"
#include "support/planted_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace
{

using sheetFixtures::page;
using sheetFixtures::paperTest;

// One-letter circle states, so each task row of a page reads as four circles in a line.
constexpr auto E = CircleState::Empty;
constexpr auto F = CircleState::Filled;
constexpr auto U = CircleState::Unsure;

// Settings with the given task count and four fixed intervals, in the order markIntervalsFor
// returns them. A count that does not parse, such as "x", makes them unusable.
nastroika settings(const QString& count)
{
    return {count, QStringLiteral("4-4"), QStringLiteral("3-3"), QStringLiteral("2-2"),
            QStringLiteral("0-1")};
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetCode_roundTripAndTampering_data()
    {
        QTest::addColumn<QString>("pupil");
        QTest::addColumn<QString>("text");
        // A sheet for anyone keeps the code sheets were always printed with.
        QTest::newRow("for anyone") << QString() << QStringLiteral("ZS1-0A1B2C3D-17-2-45-");
        QTest::newRow("for a pupil of a list")
            << QStringLiteral("Ёлкина Анна-Мария")
            << QStringLiteral("ZS1-0A1B2C3D-17-2-45-A8EBEAE8EDE020C0EDEDE02DCCE0F0E8FF-");
    }

    void sheetCode_roundTripAndTampering()
    {
        QFETCH(QString, pupil);
        QFETCH(QString, text);
        const SheetCode code{QStringLiteral("0A1B2C3D"), 17, 2, 45, pupil};
        // Only the start is compared; the full encoded text is then taken as it is for the round
        // trip and the tampering loop.
        QVERIFY2(encodeSheetCode(code).startsWith(text), qPrintable(encodeSheetCode(code)));
        text = encodeSheetCode(code);
        QCOMPARE(decodeSheetCode(text), std::optional<SheetCode>(code));
        // Any one character changed is caught by the checksum or the form.
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString changed = text;
            // A '7' becomes '8' and anything else becomes '7', so every position really changes.
            changed[i] = changed[i] == u'7' ? u'8' : u'7';
            QVERIFY2(!decodeSheetCode(changed), qPrintable(changed));
        }
        // A text that is not in the form at all, and an empty one, both decode to nothing.
        QVERIFY(!decodeSheetCode(QStringLiteral("https://example.org/")));
        QVERIFY(!decodeSheetCode(QString()));
    }

    void paperTests_keptAndReadBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("blanki.dat"));
        // The file does not exist yet in the fresh directory; reading it gives no tests rather
        // than an error.
        QVERIFY(readPaperTests(file).empty());
        const PaperTest first = paperTest(QStringLiteral("11111111"), {{1, 23, 4}, {2, 2, 134}});
        PaperTest second = paperTest(QStringLiteral("22222222"), {{3}});
        second.className = QStringLiteral("7А");
        second.pupils = QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Анна")};
        addPaperTest(first, file);
        addPaperTest(second, file);
        const auto read = readPaperTests(file);
        QCOMPARE(read.size(), size_t(2));
        // Tests come back in the order they were added, and with the class and pupil list of the
        // second.
        QVERIFY(read[0] == first);
        QVERIFY(read[1] == second);
        // A new id must avoid the ids already read and have the same eight-character length.
        QVERIFY(newPaperTestId(read) != first.id);
        QCOMPARE(newPaperTestId(read).size(), 8);
    }

    void damagedFile_keepsTheSoundTests_data()
    {
        QTest::addColumn<int>("cut");    // bytes cut off the end
        QTest::addColumn<int>("flipAt"); // a byte changed, -1 for none; from the start
        QTest::addColumn<int>("sound");  // tests still read
        QTest::newRow("whole") << 0 << -1 << 3;
        QTest::newRow("last test cut short") << 5 << -1 << 2;
        // Both changed bytes fall inside the first test, as the row names say, so only that one is
        // lost and the reader goes on to the next two.
        QTest::newRow("a byte of the first test changed") << 0 << 30 << 2;
        QTest::newRow("the first test's header changed") << 0 << 1 << 2;
        QTest::newRow("everything but a few bytes gone") << 100000 << -1 << 0;
    }
    void damagedFile_keepsTheSoundTests()
    {
        QFETCH(int, cut);
        QFETCH(int, flipAt);
        QFETCH(int, sound);
        QByteArray bytes = encodePaperTests({paperTest(QStringLiteral("11111111"), {{1, 2}}),
                                             paperTest(QStringLiteral("22222222"), {{3, 4}}),
                                             paperTest(QStringLiteral("33333333"), {{12}})});
        // The cut is capped at the size minus three, so the last row leaves exactly three bytes:
        // too few for any test.
        bytes.chop(std::min<qsizetype>(cut, bytes.size() - 3));
        if (flipAt >= 0)
            bytes[flipAt] = char(bytes[flipAt] ^ 0x5A);
        QCOMPARE(decodePaperTests(bytes).size(), size_t(sound));
    }

    // A block whose checksum holds but whose text claims four gigabytes: refused unread.
    void hugeTextLength_refusedUnread()
    {
        // A payload built by hand: a version byte, a length field that reads little-endian as
        // 0xFFFFFFFE, then only 64 bytes of text.
        QByteArray payload;
        payload.append(char(1));                         // version
        payload.append(QByteArray::fromHex("FEFFFFFF")); // the identity's length
        payload.append(QByteArray(64, 'A'));
        // The ten-byte block header used throughout these tests: a four-byte marker, a four-byte
        // length and a two-byte checksum, all low byte first.
        QByteArray block = QByteArray::fromHex("5A424C4B");
        const quint32 length = quint32(payload.size());
        for (int i = 0; i < 4; ++i)
            block.append(char((length >> (8 * i)) & 0xFF));
        // The checksum covers the payload, so the block passes that check and only the claimed
        // text length can make the reader refuse it.
        const quint16 sum = qChecksum(QByteArrayView(payload));
        block.append(char(sum & 0xFF));
        block.append(char(sum >> 8));
        block.append(payload);
        QVERIFY(decodePaperTests(block).empty());
    }

    void garbage_readsAsNoTests()
    {
        QByteArray junk(5000, '\0');
        // A fixed pseudo-random pattern, the same on every run.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        // A block header claiming more than the file holds.
        junk.prepend(QByteArray::fromHex("5A424C4BFFFFFF7F0000"));
        QVERIFY(decodePaperTests(junk).empty());
    }

    // Headers planted every ten bytes, each claiming a block of a megabyte: each claim
    // checked on its own would copy and sum the megabyte again. The sound test after them
    // still reads.
    void headersClaimingMegabytesCostNoRereading()
    {
        QByteArray header = QByteArray::fromHex("5A424C4B000000000000");
        // The length field at offset 4 is set to 1 << 20, that is 1,048,576 bytes.
        qToLittleEndian<quint32>(1u << 20, header.data() + 4);
        // 52,428 headers of ten bytes make 524,280 bytes, followed by a megabyte of zeros, so
        // every header's claimed block lies within the input. Checking each claim separately would
        // sum about 52,428 megabytes.
        QByteArray bytes = header.repeated(512 * 1024 / 10) + QByteArray(1 << 20, '\0');
        const PaperTest sound = paperTest(QStringLiteral("11111111"), {{1, 2}});
        bytes += encodePaperTests({sound});

        QElapsedTimer timer;
        timer.start();
        const auto read = decodePaperTests(bytes);
        // Generous, for the sanitized build: the linear reading takes milliseconds.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(read.size(), size_t(1));
        QVERIFY(read[0] == sound);
    }

    // What a pupil account can plant as the paper tests' files in a shared folder: refused
    // by name, never read through nor waited on.
    void plantedFiles_refusedByName_data()
    {
        using namespace planted;
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        // Each of the two file names gets the same four planted kinds; the expected texts are
        // prefixes of the error.
        for (const QString& file : {Files::PaperTests, Files::WrittenSheets}) {
            // A link pointing outside and a link to /dev/zero share one refusal text.
            const QString link = QStringLiteral("Файл \"%1\" — символическая ссылка").arg(file);
            QTest::addRow("%s, link out", qPrintable(file)) << file << LinkOut << link;
            QTest::addRow("%s, link to /dev/zero", qPrintable(file)) << file << LinkToZero << link;
            QTest::addRow("%s, pipe", qPrintable(file))
                << file << Pipe
                << QStringLiteral("\"%1\" в папке данных — не обычный файл").arg(file);
            QTest::addRow("%s, sparse 3 GB", qPrintable(file))
                << file << Sparse << QStringLiteral("Файл \"%1\" слишком велик").arg(file);
        }
    }
    // Plants the given kind under the file's name, pointing at a path in another temporary
    // directory, with a real encoded paper test as content. The operation must then fail with the
    // expected error before returnsInTime gives up, since a pipe or /dev/zero would block or never
    // end if read.
    void plantedFiles_refusedByName()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        DataFolder folder;
        QTemporaryDir outside;
        const QString out = outside.filePath(QStringLiteral("elsewhere"));
        planted::plant(kind, file, out, encodePaperTests({paperTest(QStringLiteral("0"), {{1}})}));
        QString error;
        QVERIFY(planted::returnsInTime(
            [&] {
                error = errorOf([&] {
                    // Adding a test is what touches the paper tests' file; the other file is
                    // reached by reading the written sheets.
                    if (file == Files::PaperTests)
                        addPaperTest(paperTest(QStringLiteral("22222222"), {{2}}));
                    else
                        readWrittenSheets();
                });
            },
            file));
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
        // Removes the planted entry by its name.
        QFile::remove(file);
    }

    void markIntervals_theSettingsOrInProportion_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("intervals");
        const nastroika own = settings(QStringLiteral("4"));
        QTest::newRow("the settings' own count")
            << 4 << QStringLiteral("4")
            << QStringList{QStringLiteral("4-4"), QStringLiteral("3-3"), QStringLiteral("2-2"),
                           QStringLiteral("0-1")};
        // Eight tasks with settings for four: each bound scales by two, and each lower bound
        // follows the interval above it, so 3-3 becomes 6-7.
        QTest::newRow("twice as many tasks")
            << 8 << QStringLiteral("4")
            << QStringList{QStringLiteral("8-8"), QStringLiteral("6-7"), QStringLiteral("4-5"),
                           QStringLiteral("0-3")};
        // With no usable count, ten tasks are split by fixed shares instead.
        QTest::newRow("no usable settings: the usual shares")
            << 10 << QStringLiteral("x")
            << QStringList{QStringLiteral("9-10"), QStringLiteral("7-8"), QStringLiteral("5-6"),
                           QStringLiteral("0-4")};
    }
    void markIntervals_theSettingsOrInProportion()
    {
        QFETCH(int, tasks);
        QFETCH(QString, count);
        QFETCH(QStringList, intervals);
        // markIntervalsFor gives its intervals in some container; they are copied into a
        // QStringList to compare.
        const auto got = markIntervalsFor(tasks, settings(count));
        QCOMPARE(QStringList(got.begin(), got.end()), intervals);
    }

    void markPages_rightMarkAndRefusals()
    {
        // Variant 1: 1, 23, 4, 2; variant 2: 3, 3, 3, 3.
        const std::vector<PaperTest> tests = {
            paperTest(QStringLiteral("11111111"), {{1, 23, 4, 2}, {3, 3, 3, 3}})};
        const QString id = tests[0].id;
        // Page 0 answers all four tasks rightly. Page 1 has one right, one wrong, one empty and
        // one unsure task. Pages 6 and 2 differ only in the last argument, which sets them apart
        // as another name or a like one, as the comments below have it. The last four are refused
        // or repeated.
        std::vector<PageReading> pages = {
            page(id, 1, 1, {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}, 0.1f),
            page(id, 1, 1, {{F, E, E, E}, {E, F, E, E}, {E, E, E, E}, {E, U, E, E}}, 0.3f),
            page(id, 1, 1, {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}, 0.1f),
            page(QStringLiteral("99999999"), 1, 1, {{F, E, E, E}}),
            page(id, 3, 1, {{F, E, E, E}}),
            page(id, 2, 1, {{F, E, E, E}}),
            page(id, 1, 1, {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}, 0.6f),
            page(id, 1, 1, {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}, 0.1f),
        };
        // Each page gets its own scan bytes, the index as text, so only the last page repeats a
        // scan.
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i].scan = QByteArray::number(qulonglong(i));
        // The last page is the first one's scan read again.
        pages.back().scan = pages.front().scan;
        // One result per page, in the pages' order.
        const auto marked = markPages(pages, tests, settings(QStringLiteral("4")));
        QCOMPARE(marked.size(), pages.size());
        QCOMPARE(marked[0].answers, QStringLiteral("1 23 4 2"));
        QCOMPARE(marked[0].right, 4);
        QCOMPARE(marked[0].mark, QStringLiteral("5"));
        // An unsure circle: the certain tasks are counted, the mark waits for the teacher.
        QCOMPARE(marked[1].answers, QStringLiteral("1 2 - ?"));
        QCOMPARE(marked[1].right, 1);
        QCOMPARE(marked[1].unsure, QStringList{QStringLiteral("4: 2")});
        QVERIFY(!marked[1].marked());
        // The same answers and a name box like the first's: marked, the teacher asked.
        QVERIFY(marked[2].refusal.isEmpty());
        QCOMPARE(marked[2].mark, QStringLiteral("5"));
        QCOMPARE(marked[2].suspectedRepeat,
                 QStringLiteral("возможно, тот же лист, что scan.pdf, страница 1: те же ответы "
                                "и похожее поле имени"));
        QVERIFY(!marked[3].refusal.isEmpty()); // unknown paper test
        QVERIFY(!marked[4].refusal.isEmpty()); // no variant 3
        QVERIFY(!marked[5].refusal.isEmpty()); // one row where the variant has four
        // The same answers by another name: another pupil's sheet.
        QVERIFY(marked[6].refusal.isEmpty() && marked[6].suspectedRepeat.isEmpty());
        QCOMPARE(marked[6].mark, QStringLiteral("5"));
        // The same scan again is refused.
        QVERIFY(marked[7].repeat);
        QVERIFY(marked[7].refusal.contains(QStringLiteral("второй раз")));
        QVERIFY(!marked[0].repeat && !marked[2].repeat);
    }

    void markPages_aSheetOfTwoPagesIsMarkedOnItsLast()
    {
        // By the comment below, 61 of 62, this makes two tasks on a second page after a full first
        // page of 60.
        const int tasks = SheetLayout::TasksPerPage + 2;
        const PaperTest test =
            paperTest(QStringLiteral("ABCDEF12"), {std::vector<qint32>(size_t(tasks), 2)});
        // The whole first page fills circle 2, the right answer of every task.
        std::vector<std::array<CircleState, 4>> first(SheetLayout::TasksPerPage, {E, F, E, E});
        const auto marked = markPages(
            {page(test.id, 1, 1, first), page(test.id, 1, 2, {{E, F, E, E}, {F, E, E, E}})}, {test},
            settings(QStringLiteral("4")));
        QVERIFY(marked[0].refusal.isEmpty());
        QVERIFY(!marked[0].marked());
        // A second page's tasks start where the first page's end.
        QCOMPARE(marked[1].firstTask, SheetLayout::TasksPerPage);
        // right counts only this page's tasks, one right and one wrong, while asked and the mark
        // cover the whole variant.
        QCOMPARE(marked[1].right, 1);
        QCOMPARE(marked[1].asked, tasks);
        // 61 right of 62: a 5 takes all of them by these settings, a 4 three quarters.
        QCOMPARE(marked[1].mark, QStringLiteral("4"));
    }

    // The note a page gets in the review and the report: its unsure circles task by task,
    // numbered in the variant (a second page's tasks go on from the first's), the task
    // first; a page that waits for the sheet's last one says so; a marked page says nothing.
    void pageNote_taskFirst_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("note");
        QTest::newRow("page 1: two tasks unsure, one of them twice")
            << 0 << QStringLiteral("задача 2: неясен кружок 3; задача 4: неясны кружки 1, 4");
        QTest::newRow("page 2: numbered in the variant")
            << 1 << QStringLiteral("задача 62: неясен кружок 2");
        QTest::newRow("page 1 of two, read without doubt")
            << 2 << QStringLiteral("оценка на последнем листе варианта");
        QTest::newRow("page 2 of two, marked") << 3 << QString();
    }
    void pageNote_taskFirst()
    {
        QFETCH(int, which);
        QFETCH(QString, note);
        const int tasks = SheetLayout::TasksPerPage + 2;
        const PaperTest test =
            paperTest(QStringLiteral("ABCDEF12"), {std::vector<qint32>(size_t(tasks), 2)});
        std::vector<std::array<CircleState, 4>> unsure(SheetLayout::TasksPerPage, {E, F, E, E});
        // Task 2 has circle 3 unsure, and task 4 has circles 1 and 4 unsure.
        unsure[1] = {E, F, U, E};
        unsure[3] = {U, E, E, U};
        const std::vector<std::array<CircleState, 4>> sure(SheetLayout::TasksPerPage, {E, F, E, E});
        // Two sheets of two pages each: the first with unsure circles on both pages, the second
        // read with no doubt.
        const auto marked = markPages({page(test.id, 1, 1, unsure, 0.1f),
                                       page(test.id, 1, 2, {{E, F, E, E}, {E, U, E, E}}, 0.1f),
                                       page(test.id, 1, 1, sure, 0.5f),
                                       page(test.id, 1, 2, {{E, F, E, E}, {E, F, E, E}}, 0.5f)},
                                      {test}, settings(QStringLiteral("4")));
        QCOMPARE(marked.size(), size_t(4));
        QVERIFY(marked[size_t(which)].refusal.isEmpty());
        QCOMPARE(markedPageNote(marked[size_t(which)]), note);
    }
};

// Builds the application object and runs every private slot as a test, each row of a _data slot in
// turn.
QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
