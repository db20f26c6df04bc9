#include "common/file_names.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "results/answers_log.h"
#include "results/csv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The program itself, run in a data folder the way its owner runs it: no display at all,
// so that any window it tried to open would end it at once.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void commands_data();
    void commands();
    void importThenExportWithoutADisplay();
    void paperTestSheetsThenReadThem();
    void dataFolderNamedFromElsewhere_data();
    void dataFolderNamedFromElsewhere();
    void firstStartMakesTheUsersFolderFromTheTemplate();
    void answersLogExports_data();
    void answersLogExports();

private:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList& arguments, const QString& workingDirectory = {},
               const QProcessEnvironment& extra = {});

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCommandLine::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    writeFile(dir_->filePath(Files::Topics),
              tema{QStringLiteral("Оптика"), topicFileName(1), 1}.encode());
    vopros q;
    q.question = QStringLiteral("Линза");
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("ответ %1").arg(slot));
    q.rightAnswerCode = 2;
    q.pictureFile = QStringLiteral("n");
    writeFile(dir_->filePath(topicFileName(1)), q.encode() + q.encode());
    writeFile(dir_->filePath(QStringLiteral("bank.txt")),
              QStringLiteral("Сколько? {=1 ~2 ~3 ~4}\n\nДа? {T}\n").toUtf8());
    writeFile(dir_->filePath(QStringLiteral("tf.txt")), QByteArray("Yes? {T}\n"));
    writeFile(dir_->filePath(Files::Bank), QByteArray()); // what makes it a data folder
}

TestCommandLine::Result TestCommandLine::run(const QStringList& arguments,
                                             const QString& workingDirectory,
                                             const QProcessEnvironment& extra)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1StringView(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("ZACHET_DATA"));
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory.isEmpty() ? dir_->path() : workingDirectory);
    process.start(QStringLiteral(ZACHET_PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCommandLine::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString usage = QStringLiteral("Usage: zachet");
    QTest::newRow("import") << QStringList{"--import", "bank.txt", "--topic", "Счёт"} << 0
                            << QStringLiteral("Импортировано вопросов: 1 из 2 (формат GIFT).")
                            << QString();
    QTest::newRow("import, options first") << QStringList{"--import", "--topic", "Счёт", "bank.txt"}
                                           << 0 << QStringLiteral("Импортировано") << QString();
    QTest::newRow("nothing to import")
        << QStringList{"--import", "tf.txt", "--topic", "Т"} << 1 << QString()
        << QStringLiteral("В файле нет вопросов, которые можно импортировать");
    QTest::newRow("import without a topic")
        << QStringList{"--import", "bank.txt"} << 2 << QString() << usage;
    QTest::newRow("export by extension")
        << QStringList{"--export-topic", "Оптика", "out.aiken"} << 0
        << QStringLiteral("Записано вопросов: 2 из 2 (формат Aiken) в файл «out.aiken».")
        << QString();
    QTest::newRow("export with a format")
        << QStringList{"--export-topic", "Оптика", "out.aiken", "--format", "gift"} << 0
        << QStringLiteral("Записано вопросов: 2 из 2 (формат GIFT)") << QString();
    QTest::newRow("export of an unknown topic")
        << QStringList{"--export-topic", "Химия", "out.gift"} << 1 << QString()
        << QStringLiteral("Тема \"Химия\" не найдена");
    QTest::newRow("format without a value")
        << QStringList{"--export-topic", "Оптика", "out.gift", "--format"} << 2 << QString()
        << usage;
    QTest::newRow("format given twice")
        << QStringList{"--export-topic", "Оптика",   "o.gift", "--format",
                       "gift",           "--format", "aiken"}
        << 2 << QString() << usage;
    QTest::newRow("data without its folder")
        << QStringList{"--export-topic", "Оптика", "o.gift", "--data"} << 2 << QString() << usage;
}

void TestCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QByteArray topicsBefore = readFile(dir_->filePath(Files::Topics));

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.startsWith(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    if (exitCode != 0)
        QCOMPARE(readFile(dir_->filePath(Files::Topics)), topicsBefore);
}

void TestCommandLine::importThenExportWithoutADisplay()
{
    QCOMPARE(run({"--import", "bank.txt", "--topic", "Счёт"}).exitCode, 0);
    const QString back = dir_->filePath(QStringLiteral("back.gift"));
    QCOMPARE(run({"--export-topic", "Счёт", "back.gift"}).exitCode, 0);
    QVERIFY(readFile(back).contains(QStringLiteral("Сколько? {\r\n\t=1\r\n\t~2").toUtf8()));
    QCOMPARE(readFile(dir_->filePath(Files::Bank)), QByteArray()); // not made active
}

// A command run anywhere works in the folder it is pointed at, and nowhere else.
void TestCommandLine::paperTestSheetsThenReadThem()
{
    QByteArray bank;
    for (int i = 1; i <= 6; ++i) {
        vopros q;
        q.question = QStringLiteral("Вопрос %1").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("ответ %1").arg(slot));
        q.rightAnswerCode = 3;
        q.pictureFile = QStringLiteral("n");
        bank += q.encode();
    }
    writeFile(dir_->filePath(Files::Bank), bank);
    // Given from another directory: the files are named from there, the data folder by --data.
    QTemporaryDir here;
    const Result made = run({"--data", dir_->path(), "--paper-test", "--variants", "2", "--tasks",
                             "3", "--key", "--rtf", "v.rtf", "--sheets", "sheets.pdf"},
                            here.path());
    QCOMPARE(made.exitCode, 0);
    QVERIFY(readFile(here.filePath(QStringLiteral("v.rtf"))).startsWith("{\\rtf"));
    QVERIFY(readFile(here.filePath(QStringLiteral("sheets.pdf"))).startsWith("%PDF"));
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("blanki.dat"))));

    writeFile(here.filePath(QStringLiteral("notes.txt")), "не скан");
    const Result read = run({"--data", dir_->path(), "--read-sheets", "sheets.pdf", "notes.txt",
                             "--report", "report.csv"},
                            here.path());
    QCOMPARE(read.exitCode, 0);
    const QString report = QString::fromUtf8(readFile(here.filePath(QStringLiteral("report.csv"))));
    const QStringList lines = report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // Sheets nobody filled: no answer, none right, the lowest mark.
    QVERIFY2(lines[1].startsWith(QStringLiteral("sheets.pdf;1;1;- - -;0;3;2")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("sheets.pdf;2;2;- - -;0;3;2")),
             qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith(QStringLiteral("notes.txt;;;")), qPrintable(lines[3]));
    QVERIFY(!QFile::exists(dir_->filePath(Files::Journal)));

    QCOMPARE(run({"--read-sheets", "sheets.pdf"}, here.path()).exitCode, 2);
}

void TestCommandLine::dataFolderNamedFromElsewhere_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("byEnvironment");

    QTest::newRow("--data first") << QStringList{"--data", "DIR"} << QStringList() << false;
    QTest::newRow("--data= last") << QStringList() << QStringList{"--data=DIR"} << false;
    QTest::newRow("ZACHET_DATA") << QStringList() << QStringList() << true;
}

void TestCommandLine::dataFolderNamedFromElsewhere()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, byEnvironment);

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), elsewhere.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), elsewhere.filePath(QStringLiteral("share")));
    if (byEnvironment)
        env.insert(QStringLiteral("ZACHET_DATA"), dir_->path());
    before.replaceInStrings(QStringLiteral("DIR"), dir_->path());
    after.replaceInStrings(QStringLiteral("DIR"), dir_->path());

    const Result result = run(before + QStringList{"--export-topic", "Оптика", "out.gift"} + after,
                              elsewhere.path(), env);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(readFile(dir_->filePath(QStringLiteral("out.gift"))).contains("=ответ 2"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// The installed program started from a desktop menu: the current directory is the home
// folder, the user's data folder is made from the template installed in the system's data
// folders, and the main window is shown.
void TestCommandLine::firstStartMakesTheUsersFolderFromTheTemplate()
{
    QTemporaryDir machine;
    QVERIFY(machine.isValid());
    const QDir source(QStringLiteral(ZACHET_SOURCE_DIR "/data/template"));
    const QDir installed(machine.filePath(QStringLiteral("usr/share/zachet/template")));
    QVERIFY(QDir().mkpath(installed.path()));
    for (const QString& name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), installed.filePath(name)));
    const QString home = machine.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));

    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), machine.filePath(QStringLiteral("usr/share")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZACHET_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    const Result result = run({}, home, env);
    QCOMPARE(result.exitCode, 0);

    const QDir made(home + QStringLiteral("/.local/share/Zachet"));
    QCOMPARE(made.entryList(QDir::Files), source.entryList(QDir::Files));
    for (const QString& name : source.entryList(QDir::Files))
        QCOMPARE(readFile(made.filePath(name)), readFile(source.filePath(name)));
    QCOMPARE(QDir(home).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"

void TestCommandLine::answersLogExports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("firstCells"); // the first cell of each row
    QTest::addColumn<QString>("err");

    const QStringList bothRuns = {"Попыток",
                                  "Средний результат, %",
                                  "Стандартное отклонение, %",
                                  "Надёжность (KR-20)",
                                  "Стандартная ошибка, %",
                                  "",
                                  "Вопрос",
                                  "Призма",
                                  "Линза"};
    QTest::newRow("analysis of everything")
        << QStringList{"--export-analysis", "a.csv"} << 0 << bothRuns << QString();
    QTest::newRow("analysis of one topic from a day on")
        << QStringList{"--export-analysis", "a.csv", "--topic", "Оптика", "--from", "2026-12-02"}
        << 0
        << QStringList{"Попыток",
                       "Средний результат, %",
                       "Стандартное отклонение, %",
                       "Надёжность (KR-20)",
                       "Стандартная ошибка, %",
                       "",
                       "Вопрос",
                       "Линза"}
        << QString();
    QTest::newRow("a date not as YYYY-MM-DD")
        << QStringList{"--export-analysis", "a.csv", "--to", "16.12.2026"} << 2 << QStringList()
        << QStringLiteral("YYYY-MM-DD");
    QTest::newRow("answers") << QStringList{"--export-answers", "a.csv"} << 0
                             << QStringList{"Дата", "01.12.2026 10:00", "02.12.2026 10:00"}
                             << QString();
    QTest::newRow("over the log itself")
        << QStringList{"--export-answers", "otvety.dat"} << 1 << QStringList()
        << QStringLiteral("хранит данные программы");
}

void TestCommandLine::answersLogExports()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, firstCells);
    QFETCH(QString, err);
    vopros lens;
    lens.question = QStringLiteral("Линза");
    for (int j = 1; j <= 4; ++j)
        lens.setAnswer(j, QString::number(j));
    lens.rightAnswerCode = 13;
    lens.pictureFile = QStringLiteral("n");
    vopros prism = lens;
    prism.question = QStringLiteral("Призма");
    RunRecord first;
    first.finishedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    first.pupil = QStringLiteral("=Петров");
    first.topic = QStringLiteral("Механика");
    first.mark = QStringLiteral("2");
    first.answers = {AnsweredQuestion{prism, 0b0101, true, 30}};
    RunRecord second = first;
    second.finishedAt = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    second.topic = QStringLiteral("Оптика");
    second.answers = {AnsweredQuestion{lens, 0b0010, false, 12}};
    const QString log = dir_->filePath(Files::AnswersLog);
    appendAnswersLog(first, log);
    appendAnswersLog(second, log);
    const QByteArray logBefore = readFile(log);

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(readFile(log), logBefore);
    if (exitCode != 0)
        return;
    const QByteArray csv = readFile(dir_->filePath(QStringLiteral("a.csv")));
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const CsvRows rows = parseCsv(csv);
    QStringList cells;
    for (const QStringList& row : rows)
        cells << row.value(0);
    QCOMPARE(cells, firstCells);
    if (arguments[0] == QStringLiteral("--export-answers")) {
        QCOMPARE(rows[1], (QStringList{"01.12.2026 10:00", "'=Петров", "Механика", "Призма", "13",
                                       "1", "30"}));
        QCOMPARE(rows[2].mid(4), (QStringList{"2", "0", "12"}));
    }
}
