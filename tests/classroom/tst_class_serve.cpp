// `zachet --serve` as a lab's server runs it: it prints the address and the code, serves,
// and a SIGTERM ends the open runs with their results written.
#include "class_fixture.h"
#include "http_client.h"
#include "support/planted_files.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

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
