#include "app/command_line.h"

#include "app/class_commands.h"
#include "classroom/class_serve.h"
#include "common/data_folder.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"
#include "content/topic_exchange.h"
#include "password/password_store.h"
#include "results/analysis_csv.h"
#include "results/csv.h"
#include "results/work_report.h"
#include "sheets/scan_serve.h"
#include "sheets/sheets_commands.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// An option of a command that carries one value, such as `--format gift`.
struct NamedOption {
    const char* name;
    bool required;
    bool flag = false; // takes no value: its value is "1" when given
    bool path = false; // a file named from the current directory
};

struct Command {
    const char* option;
    int argumentCount; // the words that follow the option; -1 for one or more paths
    const char* usage;
    // Runs the command on its arguments; reports go to `out`, errors to `err`. The values
    // of the named options follow the words, in the order of `options`; an option that
    // was not given has an empty value.
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
    std::vector<NamedOption> options = {};
    // The word that names a file of the user's, or -1; the words of a command of any
    // number of words (argumentCount -1) all name files.
    int fileWord = -1;
    // Draws text (PDF, RTF layout), which needs the font machinery of a GUI application.
    bool drawsText = false;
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

// A date of the command line, YYYY-MM-DD; an empty text is no bound.
std::optional<QDate> commandDate(const QString& text)
{
    if (text.isEmpty())
        return QDate();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The runs an analysis takes: `--topic`, `--from`, `--to` and `--attempt`, from
// `words[at]` on. Nothing, with the reason on `err`, when a date or the attempt is not
// understood.
std::optional<std::pair<RunFilter, AttemptChoice>> commandSelection(const QStringList& words,
                                                                    qsizetype at, QTextStream& err)
{
    const auto from = commandDate(words[at + 1]);
    const auto to = commandDate(words[at + 2]);
    if (!from || !to) {
        err << "Даты пишутся как ГГГГ-ММ-ДД, например 2026-12-16.\n";
        return std::nullopt;
    }
    const QString& word = words[at + 3];
    const auto attempt = word.isEmpty() ? AttemptChoice::First : attemptChoiceOfWord(word);
    if (!attempt) {
        err << QStringLiteral("После --attempt пишется first (первая попытка ученика), last "
                              "(последняя) или best (лучшая).")
            << '\n';
        return std::nullopt;
    }
    return std::pair{RunFilter{words[at], *from, *to}, *attempt};
}

// What was written (rows, or the report's pupils), and the log's damaged records skipped,
// of which the owner of the folder is told.
void reportLogExport(QTextStream& out, QTextStream& err, const LogExport& written,
                     const QString& file, const QString& counted = Written::Rows)
{
    if (written.damagedRecords > 0)
        err << QStringLiteral("В файле \"%1\" пропущено повреждённых записей: %2")
                   .arg(Files::AnswersLog)
                   .arg(written.damagedRecords)
            << '\n';
    out << writtenFileLine(counted, written.rows, file) << '\n';
}

// The stream the commands' errors go through: each line reaches stderr as the console
// should show it (see consoleText), whichever subsystem wrote it.
class ConsoleErrors : public QIODevice
{
public:
    ConsoleErrors() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~ConsoleErrors() override
    {
        if (!pending_.isEmpty())
            put(consoleText(QString::fromUtf8(pending_)).toUtf8());
    }
    ConsoleErrors(const ConsoleErrors&) = delete;
    ConsoleErrors& operator=(const ConsoleErrors&) = delete;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        pending_.append(data, qsizetype(size));
        qsizetype end = 0;
        while ((end = pending_.indexOf('\n')) >= 0) {
            put(consoleText(QString::fromUtf8(pending_.left(end))).toUtf8() + '\n');
            pending_.remove(0, end + 1);
        }
        return size;
    }

private:
    static void put(const QByteArray& bytes)
    {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }

    QByteArray pending_;
};

// One line a command; each command's work lives with the subsystem that owns its files.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"--import",
         1,
         "ФАЙЛ --topic ИМЯ    вопросы из файла GIFT или Aiken в новую тему",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return importCommand(a[0], a[1], out, err);
         },
         {{"--topic", true}},
         0},
        {"--export-topic",
         2,
         "ИМЯ ФАЙЛ [--format gift|aiken]    тема в файл GIFT или Aiken",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return exportCommand(a[0], a[1], a[2], out, err);
         },
         {{"--format", false}},
         1},
        {"--reset-password", 0, "    пустой пароль учителя в файл par.dat (после подтверждения)",
         [](const QStringList&, QTextStream& out, QTextStream& err) {
             QTextStream in(stdin);
             return resetPasswordCommand(in, out, err);
         }},
        {"--export-journal",
         1,
         "ФАЙЛ    журнал оценок в CSV для электронной таблицы",
         [](const QStringList& arguments, QTextStream& out, QTextStream& err) {
             return reportingFailure(err, [&] {
                 out << writtenFileLine(Written::Rows, exportJournalCsv(arguments[0]), arguments[0])
                     << '\n';
             });
         },
         {},
         0},
        {"--export-statistics",
         1,
         "ФАЙЛ    статистика вопросов в CSV для электронной таблицы",
         [](const QStringList& arguments, QTextStream& out, QTextStream& err) {
             return reportingFailure(err, [&] {
                 out << writtenFileLine(Written::Rows, exportStatisticsCsv(arguments[0]),
                                        arguments[0])
                     << '\n';
             });
         },
         {},
         0},
        {"--paper-test",
         0,
         "--variants N --tasks K [--key] --rtf ФАЙЛ.rtf [--sheets ФАЙЛ.pdf [--class ИМЯ]]    "
         "варианты контрольной из активной темы, с бланками ответов (по списку класса: бланк "
         "на ученика)",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             bool variantsOk = false;
             bool tasksOk = false;
             const qint32 variants = a[0].toInt(&variantsOk);
             const qint32 tasks = a[1].toInt(&tasksOk);
             if (!variantsOk || !tasksOk) {
                 err << "После --variants и --tasks пишутся целые числа.\n";
                 return 2;
             }
             return paperTestCommand(variants, tasks, !a[2].isEmpty(), a[3], a[4], out, err, a[5]);
         },
         {{"--variants", true},
          {"--tasks", true},
          {"--key", false, true},
          {"--rtf", true, false, true},
          {"--sheets", false, false, true},
          {"--class", false}},
         -1,
         true},
        {"--read-sheets",
         -1,
         "ПУТЬ... --report ФАЙЛ.csv [--marked ФАЙЛ.pdf]    сканы бланков ответов (рисунки, "
         "PDF, папки) в отчёт, проверенные бланки в PDF; журнал не меняется",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return readSheetsCommand(a.mid(0, a.size() - 2), a[a.size() - 2], out, err, a.last());
         },
         {{"--report", true, false, true}, {"--marked", false, false, true}},
         -1,
         true},
        {"--export-analysis",
         1,
         "ФАЙЛ [--topic ИМЯ] [--from ГГГГ-ММ-ДД] [--to ГГГГ-ММ-ДД] [--attempt first|last|best]"
         "    анализ вопросов в CSV, одна попытка ученика",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             const auto selection = commandSelection(a, 1, err);
             if (!selection)
                 return 2;
             return reportingFailure(err, [&] {
                 reportLogExport(
                     out, err, exportAnalysisCsv(a[0], selection->first, selection->second), a[0]);
             });
         },
         {{"--topic", false}, {"--from", false}, {"--to", false}, {"--attempt", false}},
         0},
        {"--export-report",
         1,
         "ФАЙЛ.pdf [--topic ИМЯ] [--from ГГГГ-ММ-ДД] [--to ГГГГ-ММ-ДД] "
         "[--attempt first|last|best] [--class КЛАСС] [--work-title ТЕКСТ]    отчёт о работе "
         "для администрации школы в PDF",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             const auto selection = commandSelection(a, 1, err);
             if (!selection)
                 return 2;
             return reportingFailure(err, [&] {
                 reportLogExport(
                     out, err,
                     exportWorkReportPdf(a[0], selection->first, selection->second, a[5], a[6]),
                     a[0], Written::Pupils);
             });
         },
         {{"--topic", false},
          {"--from", false},
          {"--to", false},
          {"--attempt", false},
          {"--class", false},
          {"--work-title", false}},
         0,
         true},
        {"--export-answers",
         1,
         "ФАЙЛ    каждый ответ каждого ученика из журнала ответов в CSV",
         [](const QStringList& arguments, QTextStream& out, QTextStream& err) {
             return reportingFailure(err, [&] {
                 reportLogExport(out, err, exportAnswersCsv(arguments[0]), arguments[0]);
             });
         },
         {},
         0},
        {"--import-class",
         1,
         "ФАЙЛ --class КЛАСС    список класса (текст или CSV, ученик в строке) в класс",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return importClassCommand(a[0], a[1], out, err);
         },
         {{"--class", true}},
         0},
        {"--list-classes",
         0,
         "[--class КЛАСС]    классы или ученики одного класса",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return listClassesCommand(a[0], out, err);
         },
         {{"--class", false}}},
        {"--export-marks",
         1,
         "ФАЙЛ --class КЛАСС [--from ГГГГ-ММ-ДД] [--to ГГГГ-ММ-ДД]    ведомость класса в CSV",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             const auto from = commandDate(a[2]);
             const auto to = commandDate(a[3]);
             if (!from || !to) {
                 err << "Даты пишутся как ГГГГ-ММ-ДД, например 2026-12-16.\n";
                 return 2;
             }
             return exportMarksCommand(a[0], a[1], *from, *to, out, err);
         },
         {{"--class", true}, {"--from", false}, {"--to", false}},
         0},
        {"--serve",
         0,
         "[--port N] [--address A]    активный тест для браузеров учеников, пока не остановят",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return serveCommand(a[0], a[1], out, err);
         },
         {{"--port", false}, {"--address", false}}},
        {"--scan-server",
         0,
         "[--port N] [--address A] --report ФАЙЛ.csv    снимки бланков с телефона учителя в "
         "отчёт, пока не остановят; журнал не меняется",
         [](const QStringList& a, QTextStream& out, QTextStream& err) {
             return scanServerCommand(a[0], a[1], a[2], out, err);
         },
         {{"--port", false}, {"--address", false}, {"--report", true, false, true}}},
    };
    return table;
}

// The words of a command followed by the values of its named options, or nothing when
// they do not fit the command. Every file the user names is made absolute here, from
// `here`, the directory the command was given in: the command itself runs in the data
// folder.
std::optional<QStringList> commandArguments(const Command& command, const QStringList& words,
                                            const QDir& here)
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
        if (value)
            return std::nullopt;
        if (named->flag) {
            value = QStringLiteral("1");
            continue;
        }
        if (i + 1 >= words.size())
            return std::nullopt;
        value = named->path ? here.absoluteFilePath(words[++i]) : words[++i];
    }
    if (command.argumentCount < 0) {
        if (positional.isEmpty())
            return std::nullopt;
        for (QString& path : positional)
            path = here.absoluteFilePath(path);
    } else if (positional.size() != command.argumentCount) {
        return std::nullopt;
    } else if (command.fileWord >= 0 && !positional[command.fileWord].isEmpty()) {
        positional[command.fileWord] = here.absoluteFilePath(positional[command.fileWord]);
    }
    for (size_t o = 0; o < values.size(); ++o) {
        if (!values[o] && command.options[o].required)
            return std::nullopt;
        positional.append(values[o].value_or(QString()));
    }
    return positional;
}

void printUsage(QTextStream& err)
{
    err << "Запуск: zachet [--data ПАПКА] [КОМАНДА ...]\n";
    for (const auto& command : commands())
        err << "  zachet " << command.option << ' ' << command.usage << '\n';
    err << "Папка данных — ПАПКА, иначе $ZACHET_DATA, иначе текущая папка, если в ней есть файлы "
           "программы (danye.dat, temy.dat, ...), иначе своя папка пользователя, сделанная из "
           "установленного шаблона. Каждый ФАЙЛ и ПУТЬ отсчитывается от текущей папки.\n";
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
    ConsoleErrors errors;
    QTextStream err(&errors);
    if (dataOption && dataOption->isEmpty()) {
        printUsage(err);
        return 2;
    }
    if (argc < 2)
        return std::nullopt;
    const auto drawing = std::find_if(commands().begin(), commands().end(), [&](const Command& c) {
        return c.drawsText && std::strcmp(argv[1], c.option) == 0;
    });
    std::unique_ptr<QCoreApplication> app;
    if (drawing != commands().end()) {
        // Fonts without a display: a command runs on a server or over ssh as well.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // A word whose bytes are no UTF-8 text comes out of the decoding with replacement
    // characters: read so, a file's name would name no file, or another one.
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (QFile::encodeName(QFile::decodeName(word)) != word) {
            err << unreadableNameMessage(QFile::decodeName(word)) << '\n';
            return 1;
        }
    }
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    const QDir here = QDir::current();
    for (const auto& command : commands()) {
        if (arguments.first() != QLatin1StringView(command.option))
            continue;
        auto commandWords = commandArguments(command, arguments.mid(1), here);
        if (!commandWords) {
            printUsage(err);
            return 2;
        }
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
    err << "Неизвестная команда: " << arguments.first() << '\n';
    printUsage(err);
    return 2;
}
