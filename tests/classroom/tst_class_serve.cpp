// `zachet --serve` as a lab's server runs it: it prints the address and the code, serves,
// and a SIGTERM ends the open runs with their results written.
#include "class_fixture.h"
#include "http_client.h"
#include "support/planted_files.h"

#include "results/answers_log.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

namespace
{

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The class code the program prints once it serves; empty when it does not.
QString waitForCode(QProcess& program)
{
    QString printed;
    static const QRegularExpression code(QStringLiteral("Код занятия: (\\d{6})"));
    (void)QTest::qWaitFor(
        [&] {
            return (printed += QString::fromUtf8(program.readAllStandardOutput())).contains(code);
        },
        20000);
    return code.match(printed).captured(1);
}

} // namespace

class TestClassServe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serve_printsAddressAndCode_andEndsOpenRunsWhenStopped()
    {
        ClassFolder folder;
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QProcess program;
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--serve"), QStringLiteral("--port"), QString::number(port),
                       QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
        QVERIFY(program.waitForStarted());
        QString printed;
        static const QRegularExpression code(QStringLiteral("Код занятия: (\\d{6})"));
        QTRY_VERIFY_WITH_TIMEOUT(
            (printed += QString::fromUtf8(program.readAllStandardOutput())).contains(code), 20000);
        QVERIFY2(printed.contains(QStringLiteral("Адрес: http://127.0.0.1:%1/").arg(port)),
                 qPrintable(printed));

        const HttpAnswer joined =
            post(port, "/api/join",
                 {{"code", code.match(printed).captured(1)}, {"name", QStringLiteral("Ночной")}});
        QCOMPARE(joined.status, 200);
        // One answer given: a run begun, which the stop ends and writes.
        QCOMPARE(post(port, "/api/answer",
                      {{"token", joined.json().value("token")},
                       {"number", 1},
                       {"choice", QJsonArray{wrongSlot(joined.json())}}})
                     .status,
                 200);

        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        printed += QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Занятие завершено.")), qPrintable(printed));
        const auto journal = folder.journal();
        QCOMPARE(journal.size(), size_t(1));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Ночной"));
        QCOMPARE(journal[0].mark, QStringLiteral("2"));
    }

    // Thirty pupils send their last "Дальше" at once and the server is killed a moment later,
    // however far it got; started again, it takes the class up, the pages send what got no
    // answer once more, and every run is in the journal and the answers log once.
    void serve_killedAsAClassFinishes_recordsEachRunOnce_data()
    {
        QTest::addColumn<int>("killAfterMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("60 ms later") << 60;
    }
    void serve_killedAsAClassFinishes_recordsEachRunOnce()
    {
        QFETCH(int, killAfterMs);
        constexpr int Pupils = 30;
        ClassFolder folder;
        const auto serve = [&](QProcess& program, quint16 port) {
            program.start(QStringLiteral(ZACHET_PROGRAM),
                          {QStringLiteral("--data"), folder.folder.path(QString()),
                           QStringLiteral("--serve"), QStringLiteral("--port"),
                           QString::number(port), QStringLiteral("--address"),
                           QStringLiteral("127.0.0.1")});
            return program.waitForStarted() ? waitForCode(program) : QString();
        };
        quint16 port = freePort();
        QProcess program;
        const QString code = serve(program, port);
        QVERIFY(!code.isEmpty());

        // Every pupil up to the last question, answered, "Дальше" not yet pressed.
        std::vector<QJsonValue> tokens;
        for (int i = 1; i <= Pupils; ++i) {
            const HttpAnswer joined = post(
                port, "/api/join", {{"code", code}, {"name", QStringLiteral("Ученик %1").arg(i)}});
            QCOMPARE(joined.status, 200);
            const QJsonObject token{{"token", joined.json().value("token")}};
            tokens.push_back(token.value("token"));
            for (int k = 1; k <= 4; ++k) {
                const QJsonObject state = post(port, "/api/state", token).json();
                QJsonObject step = token;
                step.insert("number", k);
                step.insert("choice", QJsonArray{i % 2 ? correctSlot(state) : wrongSlot(state)});
                QCOMPARE(post(port, "/api/answer", step).status, 200);
                if (k < 4)
                    QCOMPARE(post(port, "/api/next", step).status, 200);
            }
        }
        std::vector<std::unique_ptr<KeptConnection>> pages;
        for (int i = 0; i < Pupils; ++i) {
            pages.push_back(std::make_unique<KeptConnection>(port));
            QVERIFY(pages.back()->connected());
        }
        const auto lastNext = [&](int i) {
            return QJsonDocument(QJsonObject{{"token", tokens[size_t(i)]}, {"number", 4}}).toJson();
        };
        for (int i = 0; i < Pupils; ++i)
            pages[size_t(i)]->send(rawRequest("POST", "/api/next", lastNext(i)));
        if (killAfterMs > 0)
            QTest::qWait(killAfterMs);
        program.kill();
        QVERIFY(program.waitForFinished(20000));
        pages.clear();

        port = freePort();
        QProcess restarted;
        QCOMPARE(serve(restarted, port), code);
        // A page shows what the server has and the pupil goes on from there: the steps of
        // the last second before the kill may have to be taken again.
        for (int i = 0; i < Pupils; ++i) {
            const QJsonObject token{{"token", tokens[size_t(i)]}};
            QJsonObject state = post(port, "/api/state", token).json();
            for (int guard = 0; guard < 8 && state.value("status").toString() == u"question";
                 ++guard) {
                QJsonObject step = token;
                step.insert("number", state.value("number"));
                step.insert("choice",
                            QJsonArray{(i + 1) % 2 ? correctSlot(state) : wrongSlot(state)});
                QCOMPARE(post(port, "/api/answer", step).status, 200);
                state = post(port, "/api/next", step).json();
            }
            QCOMPARE(state.value("status").toString(), QStringLiteral("finished"));
        }
        restarted.terminate();
        QVERIFY(restarted.waitForFinished(20000));
        QCOMPARE(restarted.exitCode(), 0);

        const auto journal = folder.journal();
        QSet<QString> names;
        for (const ocenka& entry : journal) {
            QVERIFY2(!names.contains(entry.pupilName), qPrintable(entry.pupilName));
            names.insert(entry.pupilName);
            const int i = entry.pupilName.section(u' ', 1).toInt();
            QCOMPARE(entry.mark, QString::fromLatin1(i % 2 ? "5" : "2"));
        }
        QCOMPARE(names.size(), Pupils);
        QCOMPARE(readAnswersLog().runs.size(), size_t(Pupils));
    }

    void serve_manyIdleConnections_stillLetAPupilIn_data()
    {
        QTest::addColumn<int>("softLimit");
        QTest::addColumn<int>("hardLimit");
        // The soft limit cannot rise: the connections are kept below it.
        QTest::newRow("at the hard limit") << 256 << 256;
        QTest::newRow("below the hard limit") << 256 << 2048;
    }

    // Idle connections beyond the program's limit of open files, as pupils' browsers leave
    // them: the server gives up the longest idle ones and still lets a new pupil in.
    void serve_manyIdleConnections_stillLetAPupilIn()
    {
#if defined(Q_OS_LINUX)
        QFETCH(int, softLimit);
        QFETCH(int, hardLimit);
        rlimit own{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &own) == 0);
        // The program inherits its hard limit from this process and cannot exceed it.
        if (own.rlim_max != RLIM_INFINITY && own.rlim_max < rlim_t(hardLimit))
            QSKIP("The hard limit of open files here is below the test's");

        ClassFolder folder;
        const quint16 port = freePort();
        QProcess program;
        program.setChildProcessModifier([softLimit, hardLimit] {
            const rlimit limit{rlim_t(softLimit), rlim_t(hardLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--serve"), QStringLiteral("--port"), QString::number(port),
                       QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
        QVERIFY(program.waitForStarted());
        const QString code = waitForCode(program);
        QVERIFY(!code.isEmpty());

        std::vector<std::unique_ptr<KeptConnection>> idle;
        for (int i = 0; i < softLimit + 64; ++i) {
            idle.push_back(std::make_unique<KeptConnection>(port));
            QVERIFY(idle.back()->connected());
        }
        const HttpAnswer joined =
            exchange(port,
                     rawRequest("POST", "/api/join",
                                QJsonDocument(QJsonObject{{"code", code},
                                                          { "name",
                                                            QStringLiteral("Новый") }})
                                    .toJson()),
                     20000);
        QCOMPARE(joined.status, 200);
        // One answer given: a run begun, which the stop ends and writes.
        QJsonObject answer{{"token", joined.json().value("token")},
                           {"number", 1},
                           { "choice",
                             QJsonArray {
                                 1
                             } }};
        QCOMPARE(
            exchange(port, rawRequest("POST", "/api/answer", QJsonDocument(answer).toJson()), 20000)
                .status,
            200);

        QFile limits(QStringLiteral("/proc/%1/limits").arg(program.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        static const QRegularExpression openFiles(QStringLiteral("Max open files\\s+(\\d+)"));
        QCOMPARE(openFiles.match(QString::fromLatin1(limits.readAll())).captured(1).toInt(),
                 hardLimit);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(folder.journal().size(), size_t(1));
#else
        QSKIP("The limit of open files is a limit of POSIX systems");
#endif
    }

    void serve_busyPort_namesTheNextFreeOne()
    {
        ClassFolder folder;
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::LocalHost, 0));
        QProcess program;
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--serve"), QStringLiteral("--port"),
                       QString::number(busy.serverPort()), QStringLiteral("--address"),
                       QStringLiteral("127.0.0.1")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.contains(QString::number(busy.serverPort())), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Свободный порт: ")), qPrintable(err));
    }

    // A pipe planted as the class's file of a shared folder would keep the server from ever
    // starting: it is named, and the command ends.
    void serve_aPipeAsTheClassFile_isNamedAndRefused()
    {
        ClassFolder folder;
        QVERIFY(QDir().mkdir(QStringLiteral("klass")));
        const QString pipe = folder.folder.path(QStringLiteral("klass/class.json"));
        planted::plant(planted::Pipe, pipe);
        QProcess program;
        program.start(QStringLiteral(ZACHET_PROGRAM),
                      {QStringLiteral("--data"), folder.folder.path(QString()),
                       QStringLiteral("--serve"), QStringLiteral("--address"),
                       QStringLiteral("127.0.0.1")});
        const bool ended = program.waitForFinished(20000);
        if (!ended) {
            program.kill(); // a wait on the pipe ends with the process
            program.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(
            err.contains(QStringLiteral("\"klass/class.json\" в папке данных — не обычный файл")),
            qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestClassServe)
#include "tst_class_serve.moc"
