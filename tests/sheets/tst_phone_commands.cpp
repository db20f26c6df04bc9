// The phone's command lines as a lab runs them: `--scan-server` reads the photos sent into
// its report until a SIGTERM, and `--read-sheets … --marked` writes the marked sheets.
#include "classroom/class_fixture.h"
#include "classroom/http_client.h"
#include "phone_photos.h"
#include "results/csv.h"
#include "sheets/sheet_reader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace
{

// Listens on port 0 so the system picks a free loopback port, then returns that number; the probe
// closes it on return so the program under test can bind it. Gives 0 if listening fails.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Reads the whole file, or gives an empty array if it cannot be opened, so a missing output file
// shows up as a failed comparison and not as an error.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs the built program as a child process with real command lines. Each test makes its own
// ClassFolder and registers the same sample paper test in it.
class TestPhoneCommands : public QObject
{
    Q_OBJECT

    PaperTest test_ = scans::samplePaperTest(2, 10, 3);
    // Built once in initTestCase and used by both tests; the arguments 1 and 8 are the variant and
    // the number right that the checks below expect.
    QByteArray photo_;

private Q_SLOTS:
    // Renders the test's sheets at the photo resolution and makes one phone photo of them before
    // any test runs.
    void initTestCase()
    {
        photo_ = phonePhotos::photo(scans::renderSheets(test_, phonePhotos::Dpi), test_, 1, 8);
    }

    // The server prints an eight-digit check code. The test must read it from standard output and
    // send it back in the X-Zachet-Code header, or the photo is refused.
    void scanServer_readsEachPhotoIntoTheReport_andEndsOnSigterm()
    {
        ClassFolder folder;
        addPaperTest(test_);
        const QString report = folder.folder.path(QStringLiteral("report.csv"));
        // The port is chosen beforehand so the address the program prints can be checked against
        // it.
        const quint16 port = freePort();
        QProcess program;
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--scan-server"), QStringLiteral("--port"),
                       QString::number(port), QStringLiteral("--address"),
                       QStringLiteral("127.0.0.1"), QStringLiteral("--report"), report});
        QVERIFY(program.waitForStarted());
        QString printed;
        static const QRegularExpression code(QStringLiteral("Код проверки: (\\d{8})"));
        // Output comes in pieces, so each poll appends the new bytes and searches the whole text.
        // The test fails if no code appears within 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            (printed += QString::fromUtf8(program.readAllStandardOutput())).contains(code), 20000);
        const QByteArray given = code.match(printed).captured(1).toLatin1();
        // The printed address must carry both the port and, after '#', the same code; on failure
        // the whole output is shown.
        QVERIFY2(printed.contains(QStringLiteral("Адрес: http://127.0.0.1:%1/#%2")
                                      .arg(port)
                                      .arg(QString::fromLatin1(given))),
                 qPrintable(printed));

        const HttpAnswer read = exchange(port,
                                         rawRequest("POST", "/api/scan", photo_, "image/jpeg",
                                                    "HTTP/1.1", "X-Zachet-Code: " + given + "\r\n"),
                                         30000);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.json().value("correct").toInt(), 8);

        // On Unix terminate() sends SIGTERM. NormalExit with code 0 shows that the program handled
        // the signal and was not killed by it.
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Heading, then the photo: variant 1, 8 of 10 right.
        const CsvRows rows = parseCsv(fileBytes(report));
        // QStringList::value gives an empty string past the end, so a short row fails these
        // comparisons without an out-of-range access.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value(2), QStringLiteral("1"));
        QCOMPARE(rows[1].value(4), QStringLiteral("8"));
        QCOMPARE(rows[1].value(5), QStringLiteral("10"));
        // Nothing went into the journal.
        QVERIFY(folder.journal().empty());
    }

    void readSheets_marked_writesASheetPageAndTheSummary()
    {
        ClassFolder folder;
        addPaperTest(test_);
        const QString photo = folder.folder.path(QStringLiteral("photo.jpg"));
        // The photo is written into the data folder so that --read-sheets reads it as an ordinary
        // file path.
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(photo_);
        file.close();
        const QString marked = folder.folder.path(QStringLiteral("marked.pdf"));
        QProcess program;
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--read-sheets"), photo, QStringLiteral("--report"),
                       folder.folder.path(QStringLiteral("report.csv")), QStringLiteral("--marked"),
                       marked});
        // A one-shot command: the test only waits, up to 60 s, for it to finish.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        // The marked PDF must render to exactly two pages, one for the sheet and one for the
        // summary.
        QCOMPARE(renderPdfPages(fileBytes(marked), 10).size(), size_t(2));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot in order.
QTEST_MAIN(TestPhoneCommands)
#include "tst_phone_commands.moc"
