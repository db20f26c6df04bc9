/*
 * Serves a class from the command line until a stop signal arrives. It checks the port, takes up a
 * class left on disk or starts a new one, loads the HTTP module and listens, then prints the
 * pupils' addresses and the class code. The signal handler only stores the signal's number. A 200
 * ms timer in the event loop polls that number, ends the class and quits the loop, after which
 * both handlers go back to their defaults.
 */
#include "classroom/class_serve.h"

#include "classroom/class_server.h"
#include "classroom/class_session.h"
#include "common/errors.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace
{

constexpr quint16 DefaultPort = 8080;

std::atomic<int> stopSignal{0};

extern "C" void requestStop(int signal)
{
    // Nothing else happens here: ending the class and quitting are left to the timer, in the event
    // loop's thread.
    stopSignal = signal;
}

} // namespace

int serveCommand(const QString& portText, const QString& address, QTextStream& out,
                 QTextStream& err)
{
    bool ok = true;
    // An empty text takes port 8080; a text such as "80x" clears ok and ends with exit code 2.
    const uint port = portText.isEmpty() ? DefaultPort : portText.toUInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        err << "Порт — число от 1 до 65535, а не «" << portText << "».\n";
        return 2;
    }
    SystemClassClock clock;
    ClassSession session(clock);
    try {
        if (session.resumeKept())
            out << "Занятие продолжено.\n";
        else
            session.start();
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
    const std::unique_ptr<ClassServer> server = loadClassServer(session);
    if (!server) {
        err << "Модуль сервера занятия (zachet_class_server) не найден.\n";
        return 1;
    }
    if (const QString problem = server->listen(address, quint16(port)); !problem.isEmpty()) {
        err << problem << '\n';
        // nextFreePort gives 0 when no port is free, and then no hint is printed.
        if (const quint16 free = server->nextFreePort(address, quint16(port)))
            err << "Свободный порт: " << free << " (--port " << free << ")\n";
        return 1;
    }
    for (const QString& url : server->addresses())
        out << "Адрес: " << url << '\n';
    out << "Код занятия: " << session.code() << '\n';
    out.flush();

    // Each result as it is recorded, and any result that could not be written.
    session.runRecorded = [&](const PupilRun& pupil) {
        out << pupil.name << ": " << pupil.run.mark() << '\n';
        out.flush();
    };
    session.changed = [&] {
        for (const QString& failure : session.takeFailures())
            err << failure << '\n';
        err.flush();
    };

    // Clears any signal stored earlier, so that only one arriving from here on ends the class.
    stopSignal = 0;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopSignal == 0)
            return;
        watch.stop();
        session.endClass();
        out << "Занятие завершено.\n";
        out.flush();
        QCoreApplication::quit();
    });
    watch.start();
    const int result = QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return result;
}
