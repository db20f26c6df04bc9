/*
 * Runs the phone scanning service from the command line. It checks the port, loads the scanning
 * module's reader, reads the paper tests and settings, then serves the phone page through the
 * class server module until SIGINT or SIGTERM. Each batch of photos the session reads is appended
 * to the pages, added to the review, printed and written to the report as CSV, and the reply goes
 * back to the phone. The signal handler only stores the signal number; a timer polls it and quits
 * the event loop.
 */
#include "sheets/scan_serve.h"

#include "classroom/class_server.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/module_loader.h"
#include "results/csv.h"
#include "sheets/phone_scan.h"
#include "sheets/sheet_review.h"
#include "sheets/sheets_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace
{

// Beside the class's own 8080, so that a lab serves both.
constexpr quint16 DefaultPort = 8081;

// The caught signal number, where zero means keep serving; it is atomic because the handler writes
// it and the timer reads it.
std::atomic<int> stopSignal{0};

// A C function by its linkage, so its name is the program's whatever the namespace.
extern "C" void stopScanServer(int signal)
{
    stopSignal = signal;
}

nastroika settingsOrNone()
{
    try {
        return readSettingsRecord();
    } catch (const AppError&) {
        // Without settings every variant is marked by the usual shares.
        return {};
    }
}

} // namespace

int scanServerCommand(const QString& portText, const QString& address, const QString& report,
                      QTextStream& out, QTextStream& err)
{
    bool ok = true;
    // Empty text takes the default port; "80a" sets ok to false, and "0" parses but fails the
    // range check; both end with code 2.
    const uint port = portText.isEmpty() ? DefaultPort : portText.toUInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        err << "Порт — число от 1 до 65535, а не «" << portText << "».\n";
        return 2;
    }
    const auto reader = reinterpret_cast<ReadSheetFile>(
        moduleFunction(programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
    // The reader is null when the module or its function cannot be found.
    if (!reader) {
        err << "Модуль чтения бланков (zachet_scan) не установлен.\n";
        return 1;
    }
    std::vector<PaperTest> tests;
    try {
        // Both the report target and the paper tests are needed before serving, and either failing
        // ends with code 1.
        requireExportTarget(report);
        tests = readPaperTests();
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
    const nastroika settings = settingsOrNone();
    SheetReview review(tests, settings);
    std::vector<PageReading> pages;
    PhoneScanSession session(reader);
    // Marks all pages gathered so far and rewrites the whole report; a failed write is only
    // printed, and serving goes on.
    const auto writeReport = [&] {
        try {
            writeExportFile(report,
                            csvDocument(sheetReportRows(markPages(pages, tests, settings))));
        } catch (const AppError& e) {
            err << e.text() << '\n';
            err.flush();
        }
    };
    session.photoRead = [&](const std::vector<PageReading>& read) {
        for (const PageReading& page : read)
            pages.push_back(page);
        review.addReadings(read);
        writeReport();
        // An empty read answers 422 with kind "unread"; otherwise the reply describes the last
        // row, the one just added.
        const ClassReply reply =
            read.empty()
                ? ClassReply{422,
                             {{QStringLiteral("error"), QStringLiteral("Лист не прочитан.")},
                              {QStringLiteral("kind"), QStringLiteral("unread")}},
                             0}
                : phoneRowReply(review, review.rowCount() - 1);
        out << QFileInfo(read.empty() ? QString() : read.front().file).fileName() << ": "
            << (reply.status == 200 ? QStringLiteral("вариант %1, верно %2 из %3, оценка %4")
                                          .arg(reply.body.value(QStringLiteral("variant")).toInt())
                                          .arg(reply.body.value(QStringLiteral("correct")).toInt())
                                          .arg(reply.body.value(QStringLiteral("tasks")).toInt())
                                          .arg(reply.body.value(QStringLiteral("mark")).toString())
                                    : reply.body.value(QStringLiteral("error")).toString())
            << '\n';
        out.flush();
        return reply;
    };

    // The session is declared earlier, so it outlives the server that calls into it.
    const std::unique_ptr<ClassServer> server = loadScanServer(session);
    if (!server) {
        err << "Модуль сервера занятия (zachet_class_server) не найден.\n";
        return 1;
    }
    if (const QString problem = server->listen(address, quint16(port)); !problem.isEmpty()) {
        err << problem << '\n';
        // A zero from nextFreePort means no free port was found, so only the problem is printed.
        if (const quint16 free = server->nextFreePort(address, quint16(port)))
            err << "Свободный порт: " << free << " (--port " << free << ")\n";
        return 1;
    }
    for (const QString& url : server->addresses())
        out << "Адрес: " << url << '#' << session.code() << '\n';
    out << "Код проверки: " << session.code() << '\n';
    out.flush();

    // Cleared so a signal caught in an earlier run does not stop this one at once.
    stopSignal = 0;
    std::signal(SIGINT, stopScanServer);
    std::signal(SIGTERM, stopScanServer);
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopSignal == 0)
            return;
        watch.stop();
        QCoreApplication::quit();
    });
    watch.start();
    const int result = QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // One last write after the loop ends, then a line with the number of pages read.
    writeReport();
    out << writtenFileLine(Written::Rows, qint64(pages.size()), report) << '\n';
    return result;
}
