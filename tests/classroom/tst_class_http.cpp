/*
 * Exercises the class HTTP server over real loopback sockets. Each test gets a fresh folder,
 * session and server from init(), torn down by cleanup(). Requests go through the get, post,
 * exchange and KeptConnection helpers, so tests can send raw, malformed, split or pipelined bytes
 * and check statuses, headers and whether the connection stays open. Several tests hand the server
 * the ManualClock through setClock, so idle timeouts are stepped instead of waited for.
 */
#include "class_fixture.h"
#include "classroom/class_http_server.h"
#include "http_client.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <memory>

class TestClassHttp : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClassFolder> folder;
    // Unlike the pointers it is never recreated between tests, so its time keeps whatever earlier
    // tests advanced it by. The clock lambdas capture `this` and read clock.now.
    ManualClock clock;
    std::unique_ptr<ClassSession> session;
    std::unique_ptr<ClassHttpServer> server;
    // Set by init() from the listening server; tests address every request to it.
    quint16 port = 0;

    // A join with the session's current code, which must succeed unless the server refuses it for
    // another reason.
    QJsonObject joinBody(const QString& name = QStringLiteral("Иванов Иван")) const
    {
        return {{"code", session->code()}, {"name", name}};
    }

    // Both headers are expected on every kind of answer: page, API, picture and each refusal.
    static void verifyHardened(const HttpAnswer& answer)
    {
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(answer.header("Content-Security-Policy"), QByteArray("default-src 'self'"));
    }

private Q_SLOTS:
    void init()
    {
        std::vector<vopros> bank = makeQuestions(6);
        // Only the first question has a picture; its bytes are written into the class folder under
        // that name.
        bank[0].pictureFile = QStringLiteral("one.bmp");
        folder = std::make_unique<ClassFolder>(0, 3, 0, bank);
        folder->folder.writeFile(QStringLiteral("one.bmp"), "BM picture bytes");
        session = std::make_unique<ClassSession>(
            clock, ClassSession::Options{QStringLiteral("klass"), 50, 3, 100});
        session->start();
        server = std::make_unique<ClassHttpServer>(*session);
        // Listening on loopback with port 0, so parallel runs never clash; an empty string means
        // success.
        QCOMPARE(server->listen(QStringLiteral("127.0.0.1"), 0), QString());
        port = server->port();
        QVERIFY(port != 0);
    }

    void cleanup()
    {
        // The server is built on *session, so it goes before the session, and the session before
        // the folder.
        server.reset();
        session.reset();
        folder.reset();
    }

    void page_isServedWithItsTypeAndNoInlineCode_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("type");
        // Each row is a path and the exact Content-Type it must be served with.
        QTest::newRow("page") << QByteArray("/") << QByteArray("text/html; charset=utf-8");
        QTest::newRow("script") << QByteArray("/zachet.js")
                                << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("style") << QByteArray("/zachet.css")
                               << QByteArray("text/css; charset=utf-8");
    }

    void page_isServedWithItsTypeAndNoInlineCode()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, type);
        const HttpAnswer answer = get(port, path);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), type);
        verifyHardened(answer);
        QVERIFY(!answer.body.isEmpty());
        if (path == "/") {
            const QString html = QString::fromUtf8(answer.body);
            // Scripts only by their own file; no handler or style in an attribute; nothing
            // from another host.
            QCOMPARE(html.count(QStringLiteral("<script")),
                     html.count(QStringLiteral("<script src=\"/zachet.js\" defer></script>")));
            // Any attribute such as onclick= preceded by whitespace counts as an inline handler.
            QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\son[a-z]+="))));
            QVERIFY(!html.contains(QStringLiteral("style=")));
            // No "http" anywhere in the page, so it links nothing by absolute URL.
            QVERIFY(!html.contains(QStringLiteral("http")));
        }
    }

    // Walks join, state, answer and next to the end, then result, answering every question
    // wrongly. The run has three questions (the review holds three entries), so 0 of 3 gives mark
    // "2".
    void everyRoute_walksOneRun()
    {
        HttpAnswer answer = post(port, "/api/join", joinBody());
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        verifyHardened(answer);
        const QJsonObject token{{"token", answer.json().value("token")}};
        // Tokens are 32 characters long; the refusal rows reuse that length for a well-formed
        // foreign token.
        QCOMPARE(token.value("token").toString().size(), 32);

        // Asking for the result before finishing is a conflict (409), not an error in the request.
        QCOMPARE(post(port, "/api/result", token).status, 409);
        QJsonObject state = post(port, "/api/state", token).json();
        QCOMPARE(state.value("number").toInt(), 1);
        // k is the 1-based number sent with each answer and starts equal to the state's first
        // number, 1. The loop ends when the status stops being "question".
        for (int k = 1; state.value("status").toString() == QStringLiteral("question"); ++k) {
            // The picture is fetched by the id the state hands out, never by its file name, which
            // the refusals show answers 404.
            if (state.value("question").toString() == QStringLiteral("Вопрос 1")) {
                const HttpAnswer picture =
                    get(port, "/api/picture/" + state.value("picture").toString().toLatin1());
                QCOMPARE(picture.status, 200);
                QCOMPARE(picture.header("Content-Type"), QByteArray("image/bmp"));
                QCOMPARE(picture.body, QByteArray("BM picture bytes"));
                verifyHardened(picture);
            }
            QJsonObject request = token;
            request.insert("number", k);
            request.insert("choice", QJsonArray{wrongSlot(state)});
            QCOMPARE(post(port, "/api/answer", request).status, 200);
            request.remove("choice");
            // next is sent the token and the number only; its answer is the next state, or the
            // finished one carrying the mark.
            state = post(port, "/api/next", request).json();
        }
        QCOMPARE(state.value("mark").toString(), QStringLiteral("2"));
        const HttpAnswer result = post(port, "/api/result", token);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.json().value("review").toArray().size(), 3);
        // The journal is written as disk work outside the request, so it is awaited before
        // counting entries.
        session->waitForDiskWork();
        QCOMPARE(folder->journal().size(), size_t(1));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // A well-formed 32-character token that no pupil was given, for the rows expecting 403.
        const QByteArray token = R"({"token":"0123456789abcdef0123456789abcdef"})";
        QTest::newRow("record file") << rawRequest("GET", "/fn.dat") << 404;
        QTest::newRow("climbing out") << rawRequest("GET", "/../fn.dat") << 404;
        // Percent-encoded dots must not climb out either; every path outside the known routes ends
        // in 404.
        QTest::newRow("encoded climb") << rawRequest("GET", "/%2e%2e/%2e%2e/etc/passwd") << 404;
        QTest::newRow("picture by name") << rawRequest("GET", "/api/picture/one.bmp") << 404;
        QTest::newRow("picture climb") << rawRequest("GET", "/api/picture/../../danye.dat") << 404;
        QTest::newRow("unknown picture id")
            << rawRequest("GET", "/api/picture/0123456789abcdef0123456789abcdef") << 404;
        QTest::newRow("page by file name") << rawRequest("GET", "/index.html") << 404;
        QTest::newRow("folder listing") << rawRequest("GET", "/api/") << 404;
        QTest::newRow("resource path") << rawRequest("GET", "/:/classroom/page/zachet.js") << 404;
        QTest::newRow("teacher's end") << rawRequest("POST", "/api/end", "{}") << 404;
        // A known route with the wrong method answers 405, while an unknown one answers 404.
        QTest::newRow("state by GET") << rawRequest("GET", "/api/state") << 405;
        QTest::newRow("page by POST") << rawRequest("POST", "/", "{}") << 405;
        // The body is valid JSON, but the form Content-Type alone earns 415.
        QTest::newRow("form post")
            << rawRequest("POST", "/api/state", token, "application/x-www-form-urlencoded") << 415;
        QTest::newRow("not JSON") << rawRequest("POST", "/api/state", "token=1") << 400;
        QTest::newRow("JSON array") << rawRequest("POST", "/api/state", "[1]") << 400;
        QTest::newRow("unknown field")
            << rawRequest("POST", "/api/state", R"({"token":"x","file":"fn.dat"})") << 400;
        // 65 characters is refused as malformed (400), not as a foreign token.
        QTest::newRow("token too long")
            << rawRequest("POST", "/api/state", "{\"token\":\"" + QByteArray(65, 'a') + "\"}")
            << 400;
        QTest::newRow("nested object")
            << rawRequest("POST", "/api/state", R"({"token":{"a":1}})") << 400;
        QTest::newRow("foreign token") << rawRequest("POST", "/api/state", token) << 403;
        QTest::newRow("foreign token answers")
            << rawRequest("POST", "/api/answer",
                          R"({"token":"0123456789abcdef0123456789abcdef","number":1,"choice":[1]})")
            << 403;
        // A body of about 9 kB gets a 413 answer. The test below shows that a far larger one gets
        // no answer at all.
        QTest::newRow("body over the bound")
            << rawRequest("POST", "/api/state",
                          "{\"token\":\"a\",\"name\":\"" + QByteArray(9000, 'a') + "\"}")
            << 413;
        QTest::newRow("wrong code")
            << rawRequest("POST", "/api/join", R"({"code":"abc","name":"Петров"})") << 403;
    }

    // Every refusal must still be a JSON answer with a non-empty "error" and the hardening
    // headers.
    void refusals()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const HttpAnswer answer = exchange(port, request);
        QCOMPARE(answer.status, status);
        verifyHardened(answer);
        QVERIFY(answer.header("Content-Type").startsWith("application/json"));
        QVERIFY(!answer.json().value("error").toString().isEmpty());
        // No refusal lets anybody in.
        QVERIFY(session->progress().empty());
    }

    // Three wrong codes are answered late, together at least 3 × 50 ms. After them even a correct
    // join is refused with 429.
    void wrongCodes_answerLateAndRunOut()
    {
        const QJsonObject wrong{{"code", "000000x"}, {"name", "Петров"}};
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(post(port, "/api/join", wrong).status, 403);
        QVERIFY(timer.elapsed() >= 3 * 50);
        QCOMPARE(post(port, "/api/join", joinBody()).status, 429);
    }

    void requestBeyondTheBound_dropsTheConnection()
    {
        // A body announced and sent far beyond any request: no answer, the connection ends.
        const QByteArray huge(ClassHttpServer::MaxRequestBytes * 4, 'x');
        const HttpAnswer answer = exchange(port, rawRequest("POST", "/api/state", huge));
        // Status 0 is what the helper reports when no answer came back before the connection
        // ended.
        QCOMPARE(answer.status, 0);
        // The server still serves others.
        QCOMPARE(post(port, "/api/join", joinBody()).status, 200);
    }

    void head_answersTheHeadAlone_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("page") << QByteArray("/") << 200;
        QTest::newRow("script") << QByteArray("/zachet.js") << 200;
        QTest::newRow("refused call") << QByteArray("/api/state") << 405;
        QTest::newRow("nothing there") << QByteArray("/fn.dat") << 404;
    }

    void head_answersTheHeadAlone()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        // The full GET supplies the length and type that the HEAD answer must repeat.
        const HttpAnswer whole = get(port, path);
        // A body after the head would be read as the start of the next answer.
        KeptConnection connection(port);
        QVERIFY(connection.connected());
        // Both requests go in one write. If the HEAD answer carried a body, those bytes would be
        // read as the start of the CSS answer.
        connection.send(rawRequest("HEAD", path) + rawRequest("GET", "/zachet.css"));
        const HttpAnswer head = connection.next(true);
        QCOMPARE(head.status, status);
        QCOMPARE(head.header("Content-Length"), QByteArray::number(whole.body.size()));
        QCOMPARE(head.header("Content-Type"), whole.header("Content-Type"));
        const HttpAnswer after = connection.next();
        QCOMPARE(after.status, 200);
        QCOMPARE(after.header("Content-Type"), QByteArray("text/css; charset=utf-8"));
        // Nothing left over after both answers, so the HEAD answer carried no body.
        QVERIFY(connection.received.isEmpty());
    }

    // HTTP/1.1 stays open unless Connection lists close, case-insensitively and among other
    // tokens. HTTP/1.0 closes unless it asks for keep-alive.
    void connection_staysOrClosesAsHttpSays_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<bool>("closes");
        QTest::newRow("1.1") << QByteArray("HTTP/1.1") << QByteArray() << false << false;
        QTest::newRow("1.1, close")
            << QByteArray("HTTP/1.1") << QByteArray("Connection: close\r\n") << false << true;
        QTest::newRow("1.1, close among others")
            << QByteArray("HTTP/1.1") << QByteArray("Connection: TE, Close\r\n") << false << true;
        QTest::newRow("1.0") << QByteArray("HTTP/1.0") << QByteArray() << false << true;
        QTest::newRow("1.0, request line in pieces")
            << QByteArray("HTTP/1.0") << QByteArray() << true << true;
        QTest::newRow("1.0, keep-alive")
            << QByteArray("HTTP/1.0") << QByteArray("Connection: Keep-Alive\r\n") << false << false;
    }

    void connection_staysOrClosesAsHttpSays()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, headers);
        QFETCH(bool, inPieces);
        QFETCH(bool, closes);
        const QByteArray body = QJsonDocument(joinBody()).toJson();
        const QByteArray request =
            rawRequest("POST", "/api/join", body, "application/json", version, headers);
        KeptConnection connection(port);
        QVERIFY(connection.connected());
        if (inPieces) {
            // The server reads each piece as it comes, the first ending inside the version.
            for (const QByteArray& piece : {request.left(3), request.mid(3, 16), request.mid(19)}) {
                connection.send(piece);
                // Several event turns let the server read each piece before the next one arrives.
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
            }
        } else {
            connection.send(request);
        }
        const HttpAnswer answer = connection.next();
        QCOMPARE(answer.status, 200);
        // The server's Connection header must state its decision either way.
        QCOMPARE(answer.header("Connection"), QByteArray(closes ? "close" : "keep-alive"));
        if (closes) {
            QVERIFY(connection.closedByServer());
            return;
        }
        // A second request with the same version and headers on the same connection proves it
        // stayed open.
        connection.send(rawRequest("GET", "/zachet.css", {}, {}, version, headers));
        QCOMPARE(connection.next().status, 200);
        QVERIFY(connection.open());
    }

    void pipelined_answeredInTheOrderOfTheRequests_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("closes");
        // The wrong code is answered late, yet its 403 must still come before the join's 200 sent
        // after it.
        QTest::newRow("after a late refusal")
            << rawRequest("POST", "/api/join", R"({"code":"000000x","name":"Петров"})")
            << QList<int>{403, 200} << false;
        // Nothing after the request that closes the connection is served.
        QTest::newRow("after a closing request")
            << rawRequest("GET", "/zachet.js", {}, {}, "HTTP/1.1", "Connection: close\r\n")
            << QList<int>{200} << true;
    }

    void pipelined_answeredInTheOrderOfTheRequests()
    {
        QFETCH(QByteArray, first);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, closes);
        KeptConnection connection(port);
        QVERIFY(connection.connected());
        // The two requests go in one write, so their answers must come back in request order.
        connection.send(first +
                        rawRequest("POST", "/api/join", QJsonDocument(joinBody()).toJson()));
        QList<int> answered;
        for (qsizetype i = 0; i < statuses.size(); ++i)
            answered.append(connection.next().status);
        QCOMPARE(answered, statuses);
        if (closes)
            QVERIFY(connection.closedByServer());
        QCOMPARE(connection.open(), !closes);
        // No extra bytes remain, so nothing was answered beyond the expected statuses.
        QVERIFY(connection.received.isEmpty());
        // The join after the closing request was never served.
        QCOMPARE(session->progress().size(), size_t(closes ? 0 : 1));
    }

    void idleConnections_areClosedAfterHalfAMinute()
    {
        // From here on the server's idle times are measured on the manual clock.
        server->setClock([this] { return clock.now; });
        KeptConnection idle(port);
        KeptConnection active(port);
        KeptConnection trickling(port);
        QVERIFY(idle.connected() && active.connected() && trickling.connected());
        // Connections are accepted on the event loop, so the count is retried until all three are
        // seen.
        QTRY_COMPARE(server->connectionCount(), 3);
        // At 20 s only the active connection completes a request, which resets its idle time.
        clock.advanceSeconds(20);
        active.send(rawRequest("GET", "/zachet.css"));
        QCOMPARE(active.next().status, 200);
        // Bytes of a request that never comes whole do not keep a connection.
        trickling.send("POST /api/state HTTP/1.1\r\n");
        // At 31 s the idle connection has waited 31 s. The trickling one sent bytes just now, but
        // its request is incomplete. The active one is only 11 s past its answer.
        clock.advanceSeconds(11);
        trickling.send("Host: 127.0.0.1\r\n");
        // Lets the server read the trickling bytes before the sweep, so the closure is not due to
        // unread data.
        QCoreApplication::processEvents();
        server->closeIdleConnections();
        QVERIFY(idle.closedByServer());
        QVERIFY(trickling.closedByServer());
        QVERIFY(active.open());
        active.send(rawRequest("GET", "/zachet.css"));
        QCOMPARE(active.next().status, 200);
    }

    // A wrong-code join is answered late. Even at 31 s the sweep must keep the connection until
    // that 403 has been delivered.
    void idleConnection_owingALateAnswer_isKept()
    {
        server->setClock([this] { return clock.now; });
        KeptConnection guessing(port);
        QVERIFY(guessing.connected());
        guessing.send(rawRequest("POST", "/api/join", R"({"code":"000000x","name":"Петров"})"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        clock.advanceSeconds(31);
        server->closeIdleConnections();
        QCOMPARE(guessing.next().status, 403);
    }

    // Four connections are opened 1 s apart, so the first is the longest idle at 4 s. The post's
    // fifth connection must push it out and leave the other three open.
    void atTheConnectionLimit_theLongestIdleMakesRoom()
    {
        server->setClock([this] { return clock.now; });
        server->setConnectionLimit(4);
        std::vector<std::unique_ptr<KeptConnection>> idle;
        for (int i = 0; i < 4; ++i) {
            idle.push_back(std::make_unique<KeptConnection>(port));
            QVERIFY(idle.back()->connected());
            QTRY_COMPARE(server->connectionCount(), i + 1);
            clock.advanceSeconds(1);
        }
        QCOMPARE(post(port, "/api/join", joinBody()).status, 200);
        QVERIFY(idle.front()->closedByServer());
        for (size_t i = 1; i < idle.size(); ++i)
            QVERIFY(idle[i]->open());
        QVERIFY(server->connectionCount() <= 4);
    }

    // A second server on the same port fails with a message naming the port. nextFreePort then
    // offers a higher one, where listening succeeds and the single address is reported.
    void busyPort_isNamedWithTheNextFreeOne()
    {
        ClassHttpServer second(*session);
        const QString problem = second.listen(QStringLiteral("127.0.0.1"), port);
        QVERIFY(problem.contains(QString::number(port)));
        const quint16 free = second.nextFreePort(QStringLiteral("127.0.0.1"), port);
        QVERIFY(free > port);
        QCOMPARE(second.listen(QStringLiteral("127.0.0.1"), free), QString());
        QCOMPARE(second.addresses(), QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(free)});
    }
};

// A core application without GUI, enough for the sockets and event turns the tests use.
QTEST_GUILESS_MAIN(TestClassHttp)
#include "tst_class_http.moc"
