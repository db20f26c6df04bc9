// The teacher's phone as the scanner, on a loopback server: the photo route's limits and
// refusals, the photos kept and read off the server's thread, each made a review's row.
#include "classroom/class_http_server.h"
#include "classroom/http_client.h"
#include "phone_photos.h"
#include "sheets/phone_scan.h"
#include "sheets/sheet_reader.h"
#include "sheets/sheet_review.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

// The reader the sessions are given. It appends every page read from *path to *pages and leaves
// the entries already there.
void readPhoto(const QString* path, std::vector<PageReading>* pages)
{
    for (PageReading& page : readSheetFile(*path))
        pages->push_back(std::move(page));
}

// A reader that holds the photo until the test lets it go.
std::atomic<bool> slowStarted{false};
// Atomics, because the reader spins on a thread other than the test's while the test's event loop
// keeps running. The test resets both flags before each use.
std::atomic<bool> slowRelease{false};
// Raises slowStarted, then yields until slowRelease is set, and only then reads as readPhoto does.
// Without a release it spins for good, which is why the test sets the flag through a scope guard.
void slowReadPhoto(const QString* path, std::vector<PageReading>* pages)
{
    slowStarted = true;
    while (!slowRelease)
        std::this_thread::yield();
    readPhoto(path, pages);
}

// A raw HTTP/1.1 POST to /api/scan carrying the code in an X-Zachet-Code header. The extra header
// line ends with its own CRLF.
QByteArray photoRequest(const QByteArray& photo, const QByteArray& code,
                        const QByteArray& type = "image/jpeg")
{
    return rawRequest("POST", "/api/scan", photo, type, "HTTP/1.1",
                      "X-Zachet-Code: " + code + "\r\n");
}

} // namespace

// Every test runs with the temporary folder as the current directory, so the relative "foto"
// folder where photos are kept lands inside it.
class TestPhoneScan : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;
    // The starting directory, restored in cleanupTestCase.
    QString home_;
    PaperTest test_ = scans::samplePaperTest(2, 10, 3);
    std::vector<QImage> pages_;
    QByteArray photo_; // variant 2, 7 of 10 right

    // A session with its review and server, as the review window makes them.
    struct Phone {
        // Members are built in declaration order: session, then review, then server, which is
        // given the session. review reads the paper tests, so addPaperTest in initTestCase must
        // run before any Phone is made.
        explicit Phone(ReadSheetFile reader, PhoneScanSession::Options options = {})
            : session(reader, withoutDelays(std::move(options))), review(readPaperTests(), {}),
              server(session)
        {
            // Each read photo adds its pages to the review. The reply is made from the last row,
            // so a photo's answer describes the row it has just added.
            session.photoRead = [this](const std::vector<PageReading>& pages) {
                review.addReadings(pages);
                return phoneRowReply(review, review.rowCount() - 1);
            };
            // Port 0 lets the system choose; send and the tests later ask server.port() for it.
            server.listen(QStringLiteral("127.0.0.1"), 0);
        }
        // Sets no wait after a wrong code and a clock fixed at 0, so these tests never pause. The
        // lockout test builds its own session without this so that it can move time.
        static PhoneScanSession::Options withoutDelays(PhoneScanSession::Options options)
        {
            options.wrongCodeDelayMs = 0;
            options.nowMs = [] { return qint64(0); };
            return options;
        }
        // Sends the session's current code, so every request made this way passes the code check.
        HttpAnswer send(const QByteArray& photo, const QByteArray& type = "image/jpeg")
        {
            return exchange(server.port(), photoRequest(photo, session.code().toLatin1(), type),
                            30000);
        }

        PhoneScanSession session;
        SheetReview review;
        ClassHttpServer server;
    };

private Q_SLOTS:
    // The switch to the temporary folder comes first, so files written by relative path stay
    // inside that folder.
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        home_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        addPaperTest(test_);
        pages_ = scans::renderSheets(test_, phonePhotos::Dpi);
        photo_ = phonePhotos::photo(pages_, test_, 2, 7);
    }

    void cleanupTestCase() { QDir::setCurrent(home_); }

    // Removes the kept photos after each test, so the file counts in photo_refused start from
    // none.
    void cleanup() { QDir(QStringLiteral("foto")).removeRecursively(); }

    void photo_isKeptReadAndAnsweredAsTheReviewMarksIt()
    {
        Phone phone(readPhoto);
        const HttpAnswer answer = phone.send(photo_);
        QCOMPARE(answer.status, 200);
        const QJsonObject body = answer.json();
        QCOMPARE(body.value("variant").toInt(), 2);
        QCOMPARE(body.value("correct").toInt(), 7);
        QCOMPARE(body.value("tasks").toInt(), 10);
        // The mark must match the review's own marking of row 0, and it must not be empty.
        QCOMPARE(body.value("mark").toString(), phone.review.marked(0).mark);
        QVERIFY(!body.value("mark").toString().isEmpty());
        QCOMPARE(body.value("answers").toString(), phone.review.marked(0).answers);
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));

        QCOMPARE(phone.review.rowCount(), 1);
        // The kept copy has a relative path under foto/, and its bytes must equal the upload byte
        // for byte.
        const QString kept = phone.review.reading(0).file;
        QVERIFY(kept.startsWith(QStringLiteral("foto/")));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), photo_);
    }

    // Columns: the declared Content-Type, the body, the expected status and the expected "kind" in
    // the JSON error.
    void photo_refused_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        // A body that begins like a HEIC file, padded with filler bytes.
        const QByteArray heic = QByteArray("\0\0\0\x18", 4) + "ftypheic" + QByteArray(64, 'x');
        QTest::newRow("HEIC named") << QByteArray("image/heic") << heic << 415 << "heic";
        // The kind follows the bytes, not the declared type: HEIC sent as image/jpeg still gets
        // "heic".
        QTest::newRow("HEIC sent as JPEG") << QByteArray("image/jpeg") << heic << 415 << "heic";
        QTest::newRow("text") << QByteArray("text/plain") << QByteArray("not a photo") << 415
                              << "not-image";
        // A declared image type does not get text through; it is refused as not-image.
        QTest::newRow("text named JPEG")
            << QByteArray("image/jpeg") << QByteArray("not a photo") << 415 << "not-image";
        QTest::newRow("GIF") << QByteArray("image/gif") << QByteArray("GIF89a....") << 415
                             << "not-image";
        // An empty body gets the same 415 not-image as text does.
        QTest::newRow("empty") << QByteArray("image/png") << QByteArray() << 415 << "not-image";
        // A real PNG passes the type check and reaches the reader. It is refused with 422 only
        // after reading, because it is no sheet.
        QTest::newRow("a page that is no sheet")
            << QByteArray("image/png")
            << phonePhotos::png(QImage(600, 800, QImage::Format_Grayscale8)) << 422 << "unread";
    }

    void photo_refused()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, kind);
        Phone phone(readPhoto);
        const HttpAnswer answer = phone.send(bytes, type);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json().value("kind").toString(), kind);
        QVERIFY(!answer.json().value("error").toString().isEmpty());
        // Only a photo read gets a row, refused or not; nothing else is kept.
        QCOMPARE(phone.review.rowCount(), status == 422 ? 1 : 0);
        // A 422 photo is kept on disk, exactly one file. Photos refused by type leave the folder
        // empty.
        QCOMPARE(QDir(QStringLiteral("foto")).entryList(QDir::Files).size(), status == 422 ? 1 : 0);
    }

    // Uses a bare session with the default wrong-code delay and a clock the test controls, and
    // calls scanPhoto directly without a server.
    void wrongCodes_refusedThenLockedOutForAMinute()
    {
        qint64 now = 0;
        PhoneScanSession::Options options;
        // The clock reads now by reference, so moving now moves the session's time.
        options.nowMs = [&] { return now; };
        PhoneScanSession session(readPhoto, options);
        int read = 0;
        session.photoRead = [&](const std::vector<PageReading>&) {
            ++read;
            return ClassReply{};
        };
        std::vector<ClassReply> replies;
        const auto send = [&](const QByteArray& code) {
            // The request carries the code, the type, the bytes and the sender's address. Replies
            // are collected through the callback in the order they come.
            session.scanPhoto({code, "image/jpeg", photo_, QStringLiteral("10.0.0.7")},
                              [&](const ClassReply& reply) { replies.push_back(reply); });
        };
        // Five wrong tries: each gets 403 wrong-code and a 1000 ms delay.
        for (int i = 0; i < 5; ++i)
            send("12345678x");
        for (const ClassReply& reply : replies) {
            QCOMPARE(reply.status, 403);
            QCOMPARE(reply.body.value("kind").toString(), QStringLiteral("wrong-code"));
            QCOMPARE(reply.delayMs, 1000);
        }
        // The sixth try in the minute is refused even with the right code.
        send(session.code().toLatin1());
        QCOMPARE(replies.back().status, 429);
        QCOMPARE(replies.back().delayMs, 1000);
        // Moving the clock on by exactly 60 000 ms ends the lockout, and the right code is then
        // accepted.
        now += 60 * 1000;
        send(session.code().toLatin1());
        // Reading is asynchronous, so the test waits for the callback to count one read.
        QVERIFY(QTest::qWaitFor([&] { return read == 1; }, 30000));
        // Seven replies: five 403s, one 429 and one for the accepted photo.
        QCOMPARE(replies.size(), size_t(7));
    }

    // With a limit of 2 photos per session, the third is refused with 409 and adds no row.
    void photos_limitedPerSession()
    {
        PhoneScanSession::Options options;
        options.maxPhotos = 2;
        Phone phone(readPhoto, options);
        QCOMPARE(phone.send(photo_).status, 200);
        QCOMPARE(phone.send(photo_).status, 200);
        const HttpAnswer third = phone.send(photo_);
        QCOMPARE(third.status, 409);
        QCOMPARE(third.json().value("kind").toString(), QStringLiteral("too-many-photos"));
        QCOMPARE(phone.review.rowCount(), 2);
    }

    // One byte over MaxPhotoBytes gets a JSON 413. 512 KiB over, no answer comes at all, which
    // exchange reports as status 0.
    void oversizedPhoto_refusedOrCutOff()
    {
        Phone phone(readPhoto);
        QByteArray large = photo_;
        large.resize(ClassHttpServer::MaxPhotoBytes + 1, 'x');
        const HttpAnswer over = phone.send(large);
        QCOMPARE(over.status, 413);
        QCOMPARE(over.json().value("kind").toString(), QStringLiteral("too-large"));
        // Far beyond the bound the connection is dropped before the body is read.
        large.resize(ClassHttpServer::MaxPhotoBytes + 512 * 1024, 'x');
        QCOMPARE(phone.send(large).status, 0);
        // Another route still takes no large body.
        QCOMPARE(exchange(phone.server.port(),
                          rawRequest("POST", "/api/join", QByteArray(100 * 1024, ' ')))
                     .status,
                 0);
        QCOMPARE(phone.review.rowCount(), 0);
    }

    // Each connection announces a 10 000 000-byte body and sends 200 KiB of it. The loop runs to
    // <= the limit, so with a limit of N it opens N+1 uploads and one must be dropped.
    void largeBodies_fewAtOnce()
    {
        Phone phone(readPhoto);
        const QByteArray head = "POST /api/scan HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: image/jpeg\r\nContent-Length: 10000000\r\n\r\n";
        std::vector<std::unique_ptr<KeptConnection>> uploads;
        for (int i = 0; i <= ClassHttpServer::MaxLargeRequests; ++i) {
            uploads.push_back(std::make_unique<KeptConnection>(phone.server.port()));
            QVERIFY(uploads.back()->connected());
            uploads.back()->send(head + QByteArray(200 * 1024, 'x'));
        }
        // One is dropped; the others go on being read.
        const auto open = [&] {
            return std::count_if(uploads.begin(), uploads.end(),
                                 [](const auto& upload) { return upload->open(); });
        };
        // Within 5 s, exactly MaxLargeRequests uploads must still be open.
        QVERIFY(QTest::qWaitFor([&] { return open() == ClassHttpServer::MaxLargeRequests; }, 5000));
    }

    // The phone server serves only the phone's page and its script. The class page script and the
    // join route give 404, and GET on the photo route gives 405.
    void phoneServer_servesThePhonesPageAndNoClass()
    {
        Phone phone(readPhoto);
        const HttpAnswer page = get(phone.server.port(), "/");
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("/phone.js"));
        QCOMPARE(get(phone.server.port(), "/phone.js").status, 200);
        QCOMPARE(get(phone.server.port(), "/zachet.js").status, 404);
        QCOMPARE(post(phone.server.port(), "/api/join", {{"code", "1"}, {"name", "A"}}).status,
                 404);
        QCOMPARE(get(phone.server.port(), "/api/scan").status, 405);
        // A path that names a file names nothing here.
        const QByteArray code = phone.session.code().toLatin1();
        // Each path is made by replacing /api/scan in an otherwise valid photo request, so only
        // the path differs, including a ../ path. Every one gets 404.
        for (const QByteArray path : {"/api/scan/x.jpg", "/api/scan/../../blanki.dat", "/x.jpg"})
            QCOMPARE(
                exchange(phone.server.port(),
                         photoRequest(phonePhotos::png(QImage(8, 8, QImage::Format_RGB32)), code)
                             .replace("/api/scan", path))
                    .status,
                404);
    }

    void slowReading_leavesTheServersThreadFree()
    {
        slowStarted = false;
        slowRelease = false;
        Phone phone(slowReadPhoto);
        // A failed check must not leave the reader holding the session's end.
        const auto release = qScopeGuard([] { slowRelease = true; });
        // The connection stays open so the answer can be read once the reader is released.
        KeptConnection upload(phone.server.port());
        QVERIFY(upload.connected());
        upload.send(photoRequest(photo_, phone.session.code().toLatin1()));
        QVERIFY(QTest::qWaitFor([] { return slowStarted.load(); }, 10000));

        // While the photo is held, timers fire and the server answers another request.
        int ticks = 0;
        // A 5 ms timer that must tick at least three times shows the event loop runs while the
        // reader is blocked.
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(5);
        QCOMPARE(get(phone.server.port(), "/").status, 200);
        QVERIFY(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
        // No row exists until the read finishes.
        QCOMPARE(phone.review.rowCount(), 0);

        slowRelease = true;
        const HttpAnswer answer = upload.next(false, 30000);
        QCOMPARE(answer.status, 200);
        QCOMPARE(phone.review.rowCount(), 1);
    }

    // "foto" is made a symbolic link to another temporary folder before the session exists. The
    // server must answer 503 and write nothing through the link.
    void plantedPhotoFolder_isRefusedAndNothingWrittenThroughIt()
    {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), QStringLiteral("foto")));
        Phone phone(readPhoto);
        const HttpAnswer answer = phone.send(photo_);
        // The link is removed before the checks, so a failing check cannot leave it behind for the
        // tests that follow.
        QFile::remove(QStringLiteral("foto"));
        QCOMPARE(answer.status, 503);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QCOMPARE(phone.review.rowCount(), 0);
    }
};

QTEST_MAIN(TestPhoneScan)
#include "tst_phone_scan.moc"
