// `zachet --serve` as a lab's server runs it: it prints the address and the code, serves,
// and a SIGTERM ends the open runs with their results written.
#include "class_fixture.h"
#include "http_client.h"
#include "support/planted_files.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
