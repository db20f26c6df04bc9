#include "app/command_line.h"

#include "common/data_folder.h"
#include "common/errors.h"
#include "content/topic_exchange.h"
#include "password/password_store.h"
#include "results/csv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// An option of a command that carries one value, such as `--format gift`.
struct NamedOption {
    const char* name;
    bool required;
};

struct Command {
    const char* option;
    int argumentCount; // the words that follow the option
    const char* usage;
    // Runs the command on its arguments; reports go to `out`, errors to `err`. The values
    // of the named options follow the words, in the order of `options`; an option that
    // was not given has an empty value.
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
    std::vector<NamedOption> options = {};
    // The word that names a file of the user's, or -1.
    int fileWord = -1;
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
        {"--import",
         1,
         "FILE --topic NAME",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return importCommand(a[0], a[1], out, err);
         },
         {{"--topic", true}},
         0},
        {"--export-topic",
         2,
         "NAME FILE [--format gift|aiken]",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return exportCommand(a[0], a[1], a[2], out, err);
         },
         {{"--format", false}},
         1},
        {"--reset-password", 0, "write an empty teacher password into par.dat (asks first)",
         [](const QStringList&, QTextStream& out, QTextStream& err) {
             QTextStream in(stdin);
             return resetPasswordCommand(in, out, err);
         }},
        {"--export-journal",
         1,
         "FILE    the grade journal as CSV for a spreadsheet",
         [](const QStringList& arguments, QTextStream&, QTextStream& err) {
             return reportingFailure(err, [&] { exportJournalCsv(arguments[0]); });
         },
         {},
         0},
        {"--export-statistics",
         1,
         "FILE the question statistics as CSV for a spreadsheet",
         [](const QStringList& arguments, QTextStream&, QTextStream& err) {
             return reportingFailure(err, [&] { exportStatisticsCsv(arguments[0]); });
         },
         {},
         0},
    };
    return table;
}

// The words of a command followed by the values of its named options, or nothing when
// they do not fit the command.
std::optional<QStringList> commandArguments(const Command& command, const QStringList& words)
{
    QStringList positional;
    std::vector<std::optional<QString>> values(command.options.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto named =
            std::find_if(command.options.begin(), command.options.end(), [&](const NamedOption& o) {
                return words[i] == QLatin1StringView(o.name);
            });
        if (named == command.options.end()) {
            positional.append(words[i]);
            continue;
        }
        auto& value = values[size_t(named - command.options.begin())];
        if (value || i + 1 >= words.size())
            return std::nullopt;
        value = words[++i];
    }
    if (positional.size() != command.argumentCount)
        return std::nullopt;
    for (size_t o = 0; o < values.size(); ++o) {
        if (!values[o] && command.options[o].required)
            return std::nullopt;
        positional.append(values[o].value_or(QString()));
    }
    return positional;
}

void printUsage(QTextStream& err)
{
    err << "Usage: zachet [--data DIR] [OPTION ...]\n";
    for (const auto& command : commands())
        err << "  zachet " << command.option << ' ' << command.usage << '\n';
    err << "The data folder is DIR, else $ZACHET_DATA, else the current directory when it holds "
           "the program's record files (danye.dat, temy.dat, ...), else the user's own folder, "
           "made from the installed template. Every FILE is relative to the current "
           "directory.\n";
}

} // namespace

std::optional<QString> takeDataOption(int& argc, char* argv[])
{
    static constexpr char Name[] = "--data";
    static constexpr size_t NameLength = sizeof(Name) - 1;
    std::optional<QString> folder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], Name) == 0) {
            folder = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
        } else if (std::strncmp(argv[i], Name, NameLength) == 0 && argv[i][NameLength] == '=') {
            folder = QString::fromLocal8Bit(argv[i] + NameLength + 1);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return folder;
}

std::optional<int> runCommandLine(int argc, char* argv[], const std::optional<QString>& dataOption)
{
    QTextStream err(stderr);
    if (dataOption && dataOption->isEmpty()) {
        printUsage(err);
        return 2;
    }
    if (argc < 2)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    for (const auto& command : commands()) {
        if (arguments.first() != QLatin1StringView(command.option))
            continue;
        auto commandWords = commandArguments(command, arguments.mid(1));
        if (!commandWords) {
            printUsage(err);
            return 2;
        }
        // A file named on the command line is where the user stands, as with any other
        // command; the data folder becomes the current directory only below.
        if (command.fileWord >= 0 && !(*commandWords)[command.fileWord].isEmpty())
            (*commandWords)[command.fileWord] =
                QFileInfo((*commandWords)[command.fileWord]).absoluteFilePath();
        try {
            enterDataFolder(dataOption.value_or(QString()));
        } catch (const AppError& e) {
            err << e.text() << '\n';
            return 1;
        }
        return command.run(*commandWords, out, err);
    }
    if (arguments.first() == QLatin1StringView("--help")) {
        printUsage(out);
        return 0;
    }
    err << "Unknown option: " << arguments.first() << '\n';
    printUsage(err);
    return 2;
}
