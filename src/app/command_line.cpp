#include "app/command_line.h"

#include "common/errors.h"
#include "results/csv.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

struct Command {
    const char* option;
    int argumentCount; // the words that follow the option
    const char* usage;
    // Runs the command on its arguments; reports go to `out`, errors to `err`.
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
};

// Runs a command's work; a failure goes to `err` with its text and gives exit code 1.
int reportingFailure(QTextStream& err, const std::function<void()>& work)
{
    try {
        work();
        return 0;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        return 1;
    }
}

// One line a command; each command's work lives with the subsystem that owns its files.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"--export-journal", 1, "FILE    the grade journal as CSV for a spreadsheet",
         [](const QStringList& arguments, QTextStream&, QTextStream& err) {
             return reportingFailure(err, [&] { exportJournalCsv(arguments[0]); });
         }},
        {"--export-statistics", 1, "FILE the question statistics as CSV for a spreadsheet",
         [](const QStringList& arguments, QTextStream&, QTextStream& err) {
             return reportingFailure(err, [&] { exportStatisticsCsv(arguments[0]); });
         }},
    };
    return table;
}

void printUsage(QTextStream& err)
{
    err << "Usage: zachet [OPTION ...]\n";
    for (const auto& command : commands())
        err << "  zachet " << command.option << ' ' << command.usage << '\n';
}

} // namespace

std::optional<int> runCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (const auto& command : commands()) {
        if (arguments.first() != QLatin1StringView(command.option))
            continue;
        if (arguments.size() - 1 != command.argumentCount) {
            printUsage(err);
            return 2;
        }
        return command.run(arguments.mid(1), out, err);
    }
    if (arguments.first() == QLatin1StringView("--help")) {
        printUsage(out);
        return 0;
    }
    err << "Unknown option: " << arguments.first() << '\n';
    printUsage(err);
    return 2;
}
