#include "app/command_line.h"

#include "password/password_store.h"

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

// One line a command; each command's work lives with the subsystem that owns its files.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"--reset-password", 0, "write an empty teacher password into par.dat (asks first)",
         [](const QStringList&, QTextStream& out, QTextStream& err) {
             QTextStream in(stdin);
             return resetPasswordCommand(in, out, err);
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
