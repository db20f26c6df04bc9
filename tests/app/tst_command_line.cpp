/*
 * Runs the built program as a child process, the way a teacher uses it from a terminal, against a
 * temporary data folder that init makes afresh before each test. Each test checks the exit code,
 * what the program prints on stdout and stderr, and which files appear, change or stay byte for
 * byte the same. Data-driven tests take their rows from the matching _data function and replace
 * placeholders such as DIR, DATA and HERE with real paths before the run. In the rows, code 2 goes
 * with arguments the command line rejects, and code 1 with a job the program refuses or cannot
 * finish.
 */
#include "../results/planted_log.h"
#include "common/file_names.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "results/answers_log.h"
#include "results/csv.h"
#include "results/result_records.h"
#include "results/run_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A failed QVERIFY or QCOMPARE here returns from this helper only; the calling test goes on, but
// it is already counted as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A missing or unreadable file reads as an empty array, so a comparison with QByteArray() cannot
// tell a missing file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `count` questions without a picture; the first `negative` of them with a code that
// cannot be renumbered.
QByteArray bankOf(int count, int negative = 0)
{
    QByteArray bank;
    for (int i = 1; i <= count; ++i) {
        vopros q;
        q.question = QStringLiteral("Вопрос %1").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("ответ %1").arg(slot));
        // bankOf(3, 1) feeds the row "a code that cannot be renumbered", which expects the program
        // to fail on the «-» of the first question's code.
        q.rightAnswerCode = i <= negative ? -3 : 3;
        // The "fewer questions" row expects all 18 questions of bankOf(18) to count as without a
        // picture, so this is the value the program takes for "no picture".
        q.pictureFile = QStringLiteral("n");
        bank += q.encode();
    }
    return bank;
}

// The program's environment as its owner has it: UTF-8 and no data folder named.
QProcessEnvironment programEnvironment()
{
    // The environment starts from the test's own, so PATH and the like still hold. Without the
    // removal of ZACHET_DATA, an outer setting would point every run at another data folder. The
    // UTF-8 locale matches the fromUtf8 decoding of the program's output.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZACHET_DATA"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

} // namespace

// The program itself, run in a data folder the way its owner runs it: no display at all,
// so that any window it tried to open would end it at once.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each of the test functions below, so no test sees files that
    // another one left behind.
    void init();
    void commands_data();
    void commands();
    void importThenExportWithoutADisplay();
    void paperTestSheetsThenReadThem();
    void paperTestSheetsByAClassList();
    void dataFolderNamedFromElsewhere_data();
    void dataFolderNamedFromElsewhere();
    void firstStartMakesTheUsersFolderFromTheTemplate();
    void answersLogExports_data();
    void answersLogExports();
    void classListsAndTheirMarks();
    void analysisAndReportCountPupils_data();
    void analysisAndReportCountPupils();
    void exportsNeverReplaceTheDataFolder_data();
    void exportsNeverReplaceTheDataFolder();
    void topicsImportedAtOnceAreAllKept();
    void resetPasswordEndsOnALineWithoutEnd();
    void aPipeInPlaceOfARecordFileIsRefused();
    void namesThatAreNotUtf8AreRefused_data();
    void namesThatAreNotUtf8AreRefused();
    void filesAreNamedWhereTheCommandIsGiven_data();
    void filesAreNamedWhereTheCommandIsGiven();
    void messagesAreRussian_data();
    void messagesAreRussian();
    void paperTestPutsEachVariantAndTheKeyOnPagesOfTheirOwn();

private:
    // exitCode stays -1 when the program did not end in time or did not exit normally, and no row
    // expects -1.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList& arguments, const QString& workingDirectory = {},
               const QProcessEnvironment& extra = {});

    // Replacing the pointer in init destroys the previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Every test starts from this folder: the topic «Оптика» whose file holds one question twice, a
// GIFT file of two questions of which one is imported, a file holding only a true/false question,
// and an empty bank.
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
    // Right-answer code 2 is why an export of Оптика contains "=ответ 2". The two copies written
    // below are the "2 из 2" of the export rows.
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
    QProcessEnvironment env = programEnvironment();
    // The display variables are removed before `extra` is added, so a test such as the first-start
    // one can put QT_QPA_PLATFORM back.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1StringView(name));
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory.isEmpty() ? dir_->path() : workingDirectory);
    // ZACHET_PROGRAM names the built program. The wait is capped at 30 s; after that the process
    // is killed, and a Result with exit code -1 and no output comes back.
    process.start(QStringLiteral(ZACHET_PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        return result;
    }
    // A crash counts as -1 rather than as whatever exit code QProcess reports for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// In each row, `out` must begin the standard output, with DIR replaced by the data folder, and
// `err` must occur somewhere in the standard error. An empty `err` matches anything.
void TestCommandLine::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString usage = QStringLiteral("Запуск: zachet");
    // bank.txt holds a multiple-choice and a true/false question; only the first is imported,
    // hence "1 из 2".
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
    // Without --format, the .aiken extension chooses the format. The two questions are init's two
    // copies of «Линза».
    QTest::newRow("export by extension")
        << QStringList{"--export-topic", "Оптика", "out.aiken"} << 0
        << QStringLiteral("Записано вопросов: 2 из 2 (формат Aiken) в файл «DIR/out.aiken».")
        << QString();
    // --format wins over the extension, so out.aiken is written as GIFT.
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
    // --data as the last word has no folder after it, and it is rejected like an option whose
    // value is missing.
    QTest::newRow("data without its folder")
        << QStringList{"--export-topic", "Оптика", "o.gift", "--data"} << 2 << QString() << usage;
}

void TestCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The topic list is read before the run, so that a failing row can be shown to leave it byte
    // for byte as it was.
    const QByteArray topicsBefore = readFile(dir_->filePath(Files::Topics));

    out.replace(QStringLiteral("DIR"), dir_->path());
    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.startsWith(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // Only failing rows are held to this, since a successful import adds a topic.
    if (exitCode != 0)
        QCOMPARE(readFile(dir_->filePath(Files::Topics)), topicsBefore);
}

void TestCommandLine::importThenExportWithoutADisplay()
{
    // The imported topic comes back as GIFT, with CRLF line ends and a tab before each answer.
    // Importing alone leaves the bank empty.
    QCOMPARE(run({"--import", "bank.txt", "--topic", "Счёт"}).exitCode, 0);
    const QString back = dir_->filePath(QStringLiteral("back.gift"));
    QCOMPARE(run({"--export-topic", "Счёт", "back.gift"}).exitCode, 0);
    QVERIFY(readFile(back).contains(QStringLiteral("Сколько? {\r\n\t=1\r\n\t~2").toUtf8()));
    QCOMPARE(readFile(dir_->filePath(Files::Bank)), QByteArray()); // not made active
}

// A command run anywhere works in the folder it is pointed at, and nowhere else.
void TestCommandLine::paperTestSheetsThenReadThem()
{
    // Six questions in the bank: two variants of three tasks each use all six.
    writeFile(dir_->filePath(Files::Bank), bankOf(6));
    // Given from another directory: the files are named from there, the data folder by --data.
    QTemporaryDir here;
    // The variants go to v.rtf and two answer sheets to sheets.pdf, both in here, while blanki.dat
    // appears in the data folder for the sheets to be read against later.
    const Result made = run({"--data", dir_->path(), "--paper-test", "--variants", "2", "--tasks",
                             "3", "--key", "--rtf", "v.rtf", "--sheets", "sheets.pdf"},
                            here.path());
    QCOMPARE(made.exitCode, 0);
    QVERIFY(readFile(here.filePath(QStringLiteral("v.rtf"))).startsWith("{\\rtf"));
    QVERIFY(readFile(here.filePath(QStringLiteral("sheets.pdf"))).startsWith("%PDF"));
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("blanki.dat"))));

    // A file that is not a scan is read along with the sheets and gets a report line of its own,
    // with empty fields.
    writeFile(here.filePath(QStringLiteral("notes.txt")), "не скан");
    const Result read = run({"--data", dir_->path(), "--read-sheets", "sheets.pdf", "notes.txt",
                             "--report", "report.csv"},
                            here.path());
    QCOMPARE(read.exitCode, 0);
    const QString report = QString::fromUtf8(readFile(here.filePath(QStringLiteral("report.csv"))));
    const QStringList lines = report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Four lines: the header, one line per sheet of sheets.pdf, and one line for notes.txt.
    QCOMPARE(lines.size(), 4);
    // Sheets nobody filled: no answer, none right, the lowest mark.
    QVERIFY2(lines[1].startsWith(QStringLiteral("\"sheets.pdf\";1;1;\"- - -\";0;3;2")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("\"sheets.pdf\";2;2;\"- - -\";0;3;2")),
             qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith(QStringLiteral("\"notes.txt\";;;")), qPrintable(lines[3]));
    // Reading the sheets writes only the report; no journal is made in the data folder.
    QVERIFY(!QFile::exists(dir_->filePath(Files::Journal)));

    // here is no data folder, so the same command without --data stops with code 2.
    QCOMPARE(run({"--read-sheets", "sheets.pdf"}, here.path()).exitCode, 2);
}

// A sheet per pupil of 7А, the variants dealt round the list in the order of the register.
void TestCommandLine::paperTestSheetsByAClassList()
{
    writeFile(dir_->filePath(Files::Bank), bankOf(6));
    writeFile(dir_->filePath(QStringLiteral("7a.txt")),
              QStringLiteral("Яковлев Яков\nАндреев Андрей\nБорисова Вера\n").toUtf8());
    // The three pupils are imported as class 7А. The paper-test commands below look their class up
    // in this list.
    QCOMPARE(run({"--import-class", "7a.txt", "--class", "7А"}).exitCode, 0);
    const QStringList paper{"--paper-test", "--variants", "2", "--tasks", "3", "--rtf", "v.rtf"};

    // --class without --sheets is rejected as an argument error, with code 2.
    QCOMPARE(run(paper + QStringList{"--class", "7А"}).exitCode, 2);
    // An unknown class is refused before anything is written, so v.rtf stays absent.
    const Result unknown = run(paper + QStringList{"--sheets", "s.pdf", "--class", "9В"});
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY2(unknown.err.endsWith(QStringLiteral("Класса «9В» нет в списках классов.\n")),
             qPrintable(unknown.err));
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("v.rtf"))));

    // The class given in lower case still finds 7А, and one sheet is made for each of its three
    // pupils.
    const Result made = run(paper + QStringList{"--sheets", "s.pdf", "--class", "7а"});
    QCOMPARE(made.exitCode, 0);
    QVERIFY2(made.out.contains(QStringLiteral("Записано бланков по списку 7А: 3 в файл «")),
             qPrintable(made.out));
    QCOMPARE(run({"--read-sheets", "s.pdf", "--report", "r.csv"}).exitCode, 0);
    const QStringList lines = QString::fromUtf8(readFile(dir_->filePath(QStringLiteral("r.csv"))))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // In line i, the second field is i and the third is (i - 1) % 2 + 1, which gives 1, 2, 1 for
    // the three sheets.
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(
            lines[i].startsWith(QStringLiteral("\"s.pdf\";%1;%2;").arg(i).arg((i - 1) % 2 + 1)),
            qPrintable(lines[i]));
}

void TestCommandLine::dataFolderNamedFromElsewhere_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("byEnvironment");

    // Three ways to name the data folder from another directory: --data before the command,
    // --data=DIR after it, or ZACHET_DATA in the environment.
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
    // HOME and XDG_DATA_HOME point into elsewhere, so a default user data folder, if the program
    // made one, would show up in the final listing of elsewhere.
    env.insert(QStringLiteral("HOME"), elsewhere.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), elsewhere.filePath(QStringLiteral("share")));
    // This variable is set only in `extra`, which run() adds after programEnvironment has removed
    // it.
    if (byEnvironment)
        env.insert(QStringLiteral("ZACHET_DATA"), dir_->path());
    before.replaceInStrings(QStringLiteral("DIR"), dir_->path());
    after.replaceInStrings(QStringLiteral("DIR"), dir_->path());

    const Result result = run(before + QStringList{"--export-topic", "Оптика", "out.gift"} + after,
                              elsewhere.path(), env);
    QCOMPARE(result.exitCode, 0);
    // The file named goes where the command was given; the data folder gets nothing else.
    QVERIFY(readFile(elsewhere.filePath(QStringLiteral("out.gift"))).contains("=ответ 2"));
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("out.gift"))));
    // elsewhere must hold nothing but out.gift, not even the share folder named by XDG_DATA_HOME.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out.gift")});
}

// The installed program started from a desktop menu: the current directory is the home
// folder, the user's data folder is made from the template installed in the system's data
// folders, and the main window is shown.
void TestCommandLine::firstStartMakesTheUsersFolderFromTheTemplate()
{
    QTemporaryDir machine;
    QVERIFY(machine.isValid());
    // The template from the source tree is copied to the place XDG_DATA_DIRS will point to, the
    // way an install would put it.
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
    // This run needs a platform, so offscreen is given back after run() removed the display
    // variables. The run must still end on its own, with code 0.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZACHET_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    const Result result = run({}, home, env);
    QCOMPARE(result.exitCode, 0);

    // The new folder must hold the template's file names with the same bytes, and the home folder
    // itself must hold no files.
    const QDir made(home + QStringLiteral("/.local/share/Zachet"));
    QCOMPARE(made.entryList(QDir::Files), source.entryList(QDir::Files));
    for (const QString& name : source.entryList(QDir::Files))
        QCOMPARE(readFile(made.filePath(name)), readFile(source.filePath(name)));
    QCOMPARE(QDir(home).entryList(QDir::Files), QStringList());
}

// Exports are written where the command is given, never over a file the data folder keeps
// (also when a link leads there), and a refusal names the file and its cause in Russian.
// In the arguments, DATA stands for the data folder and HERE for where the command runs.
void TestCommandLine::exportsNeverReplaceTheDataFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("written"); // relative to HERE; empty when nothing is
    QTest::addColumn<QString>("err");

    const QStringList journal{"--data", "DATA", "--export-journal"};
    const QStringList topic{"--data", "DATA", "--export-topic", "Оптика"};
    // out is a folder that the test function makes in HERE.
    QTest::newRow("journal into a folder where the command runs")
        << journal + QStringList{"out/j.csv"} << "out/j.csv" << QString();
    QTest::newRow("statistics by a path of its own")
        << QStringList{"--data", "DATA", "--export-statistics", "HERE/s.csv"} << "s.csv"
        << QString();
    // The message names the missing folder as well as the file.
    QTest::newRow("a folder that is not there")
        << journal + QStringList{"nosuch/j.csv"} << QString()
        << QStringLiteral("Файл «HERE/nosuch/j.csv» не записан:\n\rнет папки «HERE/nosuch».");
    QTest::newRow("a folder for a file")
        << journal + QStringList{"out"} << QString()
        << QStringLiteral("Файл «HERE/out» не записан:\n\rэто папка, а не файл.");
    // The test function writes brusok.bmp into the data folder, so this export would overwrite a
    // real picture.
    QTest::newRow("a picture of the data folder")
        << topic + QStringList{"DATA/brusok.bmp"} << QString()
        << QStringLiteral("Файл «DATA/brusok.bmp» не записан:\n\rэто файл папки данных");
    QTest::newRow("a topic file of the data folder")
        << journal + QStringList{"DATA/dannye1.dat"} << QString()
        << QStringLiteral("Файл «DATA/dannye1.dat» не записан:\n\rэто файл папки данных");
    // link.gift is a symbolic link in HERE to the bank. The refusal goes by the file the link
    // leads to, not by the link's name.
    QTest::newRow("a link to the bank")
        << topic + QStringList{"link.gift"} << QString()
        << QStringLiteral("Файл «HERE/link.gift» не записан:\n\rэто файл папки данных");
    // The paper tests and the sheets' report are refused alike, before anything is written.
    const QStringList paper{"--data", "DATA", "--paper-test", "--variants", "1", "--tasks", "1"};
    const QString dataFile = QStringLiteral("Файл «DATA/%1» не записан:\n\rэто файл папки данных");
    QTest::newRow("paper test over the bank")
        << paper + QStringList{"--rtf", "DATA/danye.dat"} << QString() << dataFile.arg("danye.dat");
    QTest::newRow("paper test over a picture")
        << paper + QStringList{"--rtf", "DATA/sholl.bmp"} << QString() << dataFile.arg("sholl.bmp");
    QTest::newRow("answer sheets over the journal")
        << paper + QStringList{"--rtf", "v.rtf", "--sheets", "DATA/ocenka2.dat"} << QString()
        << dataFile.arg("ocenka2.dat");
    QTest::newRow("answer sheets over the paper tests")
        << paper + QStringList{"--rtf", "v.rtf", "--sheets", "DATA/blanki.dat"} << QString()
        << dataFile.arg("blanki.dat");
    QTest::newRow("sheets report over the journal")
        << QStringList{"--data",   "DATA",     "--read-sheets",
                       "HERE/out", "--report", "DATA/ocenka2.dat"}
        << QString() << dataFile.arg("ocenka2.dat");
    // 300 characters is more than the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("a name of 300 characters")
        << journal + QStringList{QString(300, u'j')} << QString()
        << QStringLiteral("слишком длинное имя.");
    // The escape and bell characters of the name come back as '?', and the test function checks
    // that no escape character reaches stderr.
    QTest::newRow("escape sequences in a name")
        << journal + QStringList{QStringLiteral("\x1b]0;x\x07/\x1b[2J.csv")} << QString()
        << QStringLiteral("Файл «HERE/?]0;x?/?[2J.csv» не записан");
}

void TestCommandLine::exportsNeverReplaceTheDataFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, written);
    QFETCH(QString, err);

    // Journal and statistics files exist, empty, so the rows aimed at them meet real files.
    writeFile(dir_->filePath(QStringLiteral("brusok.bmp")), QByteArray("BM picture"));
    writeFile(dir_->filePath(Files::Journal), QByteArray());
    writeFile(dir_->filePath(Files::Statistics), QByteArray());
    QTemporaryDir here;
    QVERIFY(here.isValid());
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("out")));
    // The link is made before the snapshot below, so a write through it would show up as a changed
    // bank.
    QVERIFY(QFile::link(dir_->filePath(Files::Bank), here.filePath(QStringLiteral("link.gift"))));
    QDir data(dir_->path());
    // Every file of the data folder is read beforehand. After the run, the same names must hold
    // the same bytes.
    QMap<QString, QByteArray> before;
    for (const QString& name : data.entryList(QDir::Files))
        before[name] = readFile(data.filePath(name));

    arguments.replaceInStrings(QStringLiteral("DATA"), dir_->path());
    arguments.replaceInStrings(QStringLiteral("HERE"), here.path());
    err.replace(QStringLiteral("DATA"), dir_->path());
    err.replace(QStringLiteral("HERE"), here.path());
    const Result result = run(arguments, here.path());

    // A row with nothing written must be refused with code 1; a row with a file must succeed.
    QCOMPARE(result.exitCode, written.isEmpty() ? 1 : 0);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QVERIFY2(!result.err.contains(QChar(0x1b)), qPrintable(result.err));
    // Written exports begin with the UTF-8 byte order mark. After a refusal, HERE holds no file
    // but the link made above; the out folder is not a file and does not count.
    if (!written.isEmpty())
        QVERIFY(readFile(here.filePath(written)).startsWith("\xEF\xBB\xBF"));
    else
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{"link.gift"});
    // No file may appear in the data folder or vanish from it.
    QCOMPARE(data.entryList(QDir::Files), QStringList(before.keys()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(readFile(data.filePath(it.key())) == it.value(), qPrintable(it.key()));
}

// Eight imports at the same moment: each topic gets its entry and a file of its own.
void TestCommandLine::topicsImportedAtOnceAreAllKept()
{
    constexpr int Programs = 8;
    std::vector<std::unique_ptr<QProcess>> programs;
    // All eight processes start before any is waited for, so their imports can overlap. Each one
    // gets a topic name of its own.
    for (int i = 1; i <= Programs; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(programEnvironment());
        process->setWorkingDirectory(dir_->path());
        process->start(QStringLiteral(ZACHET_PROGRAM),
                       {QStringLiteral("--import"), QStringLiteral("bank.txt"),
                        QStringLiteral("--topic"), QStringLiteral("Тема %1").arg(i)});
        programs.push_back(std::move(process));
    }
    for (auto& process : programs) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
    }

    const QByteArray list = readFile(dir_->filePath(Files::Topics));
    // Nine entries: init's Оптика and one per import.
    QCOMPARE(list.size(), (1 + Programs) * tema::Size);
    QStringList names;
    QSet<QString> files;
    for (qsizetype at = 0; at < list.size(); at += tema::Size) {
        const tema t = tema::decode(list.constData() + at);
        names.append(t.topicName);
        files.insert(t.fileName);
        QCOMPARE(t.fileName, topicFileName(t.fileNumber));
        // The first entry is Оптика with init's two questions. Each imported topic holds the one
        // question that bank.txt yields.
        QCOMPARE(QFileInfo(dir_->filePath(t.fileName)).size(),
                 at == 0 ? 2 * vopros::Size : vopros::Size);
    }
    // Nine different file names, so no two imports wrote into the same file.
    QCOMPARE(files.size(), 1 + Programs);
    for (int i = 1; i <= Programs; ++i)
        QVERIFY2(names.contains(QStringLiteral("Тема %1").arg(i)), qPrintable(names.join(u',')));
    // No lock file is left behind once all the imports have ended.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("temy.dat.lock"))));
}

// Input that never ends its line, from a pipe left open, is an answer too long to be "да".
void TestCommandLine::resetPasswordEndsOnALineWithoutEnd()
{
    // The password file is 22 bytes of 'p', so that any change to it shows.
    writeFile(dir_->filePath(Files::Password), QByteArray(22, 'p'));
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.setWorkingDirectory(dir_->path());
    process.start(QStringLiteral(ZACHET_PROGRAM), {QStringLiteral("--reset-password")});
    QVERIFY(process.waitForStarted());
    // "да" is followed by 100000 spaces and no newline. The write channel is never closed, so the
    // program has to give up on the line by itself.
    process.write(QByteArray("да") + QByteArray(100000, ' '));
    const bool ended = process.waitForFinished(20000);
    // A hang is killed after 20 s; the check below then fails instead of blocking the test run.
    if (!ended)
        process.kill();
    QVERIFY(ended);
    QCOMPARE(process.exitCode(), 1);
    // Exit code 1 and an unchanged file show that the answer did not count as "да".
    QCOMPARE(readFile(dir_->filePath(Files::Password)), QByteArray(22, 'p'));
}

// A read-only pipe planted as "temy.dat" would keep the command waiting for a writer.
void TestCommandLine::aPipeInPlaceOfARecordFileIsRefused()
{
    const QString topics = dir_->filePath(Files::Topics);
    QVERIFY(QFile::remove(topics));
    // Mode 0444 makes the pipe read-only. Opening a FIFO for reading blocks until some process
    // opens it for writing, and nothing here does.
    QCOMPARE(::mkfifo(QFile::encodeName(topics).constData(), 0444), 0);
    const Result result = run({"--export-topic", "Оптика", "o.gift"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("\"temy.dat\" в папке данных — не обычный файл")),
             qPrintable(result.err));
    // The export is refused before its output file is created.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("o.gift"))));
}

// Linux allows any bytes in a name. Such a name on the command line is refused and named
// as far as it can be read: taken with replacement characters it would be called missing
// although it exists, or make another folder.
void TestCommandLine::namesThatAreNotUtf8AreRefused_data()
{
    QTest::addColumn<QString>("words"); // for the shell: printf spells the bad byte
    QTest::addColumn<QString>("named");

    // Both rows name a file or folder with the byte 0xFF, and stderr must show the name with
    // U+FFFD in its place.
    QTest::newRow("imported file")
        << QStringLiteral("--import \"$(printf 'bank\\377.txt')\" --topic Новая")
        << QStringLiteral("bank\uFFFD.txt");
    QTest::newRow("data folder")
        << QStringLiteral("--data \"$(printf 'data\\377')\" --export-topic Оптика out.gift")
        << QStringLiteral("data\uFFFD");
}

void TestCommandLine::namesThatAreNotUtf8AreRefused()
{
    QFETCH(QString, words);
    QFETCH(QString, named);
    // fopen takes the name as raw bytes, so a file whose name holds 0xFF really exists, and the
    // import row cannot fail merely because the file is missing.
    const QByteArray badFile = QFile::encodeName(dir_->path()) + "/bank\xFF.txt";
    {
        std::FILE* made = std::fopen(badFile.constData(), "wb");
        QVERIFY(made);
        std::fputs("Сколько? {=1 ~2 ~3 ~4}\n", made);
        std::fclose(made);
    }
    const QByteArray topics = readFile(dir_->filePath(Files::Topics));

    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.setWorkingDirectory(dir_->path());
    // sh -c gets the program path as $0, and exec puts the program in the shell's place, so the
    // exit code read below is the program's own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + words,
                   QStringLiteral(ZACHET_PROGRAM)});
    QVERIFY(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The file is removed before the checks, since a failed check returns from the test.
    std::remove(badFile.constData());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains(named + QStringLiteral("» нельзя прочитать")), qPrintable(err));
    QCOMPARE(readFile(dir_->filePath(Files::Topics)), topics);
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("out.gift"))));
    // Neither a folder named with U+FFFD nor one named with the raw byte may have been made.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("data\uFFFD"))));
    QCOMPARE(::access((QFile::encodeName(dir_->path()) + "/data\xFF").constData(), F_OK), -1);
}

// No QApplication is needed: the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"

// The teacher imports the journal's list of 7А from a terminal, twice, looks at the lists
// and takes the class's marks of December for the school's electronic journal.
void TestCommandLine::classListsAndTheirMarks()
{
    writeFile(dir_->filePath(QStringLiteral("7a.csv")),
              toCp1251(QStringLiteral("№;Фамилия;Имя\r\n1;Петров;Пётр\r\n2;Иванов;Иван\r\n"
                                      "3;Иванов;Иван\r\n\r\n")));
    const QString imported =
        QStringLiteral("Класс «7А»: прочитано учеников — 2, добавлено — 2.\n"
                       "Строка 1 пропущена: заголовок таблицы.\n"
                       "Строка 4 пропущена: «Иванов Иван» — повтор строки 3.\n");
    Result result = run({"--import-class", "7a.csv", "--class", "7А"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, imported);
    const QByteArray lists = readFile(dir_->filePath(Files::ClassLists));

    // Importing again under the lower-case name finds class 7А, adds nobody and leaves the lists
    // file untouched.
    result = run({"--import-class", "7a.csv", "--class", "7а"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(QStringLiteral("Класс «7А»: прочитано учеников — 2, добавлено — "
                                                  "0.\nСтрока 1 пропущена: заголовок таблицы.\n"
                                                  "Строка 2 пропущена: «Петров Пётр» уже в классе "
                                                  "«7А».\n")),
             qPrintable(result.out));
    QCOMPARE(readFile(dir_->filePath(Files::ClassLists)), lists);

    writeFile(dir_->filePath(QStringLiteral("empty.txt")), QByteArray("\n"));
    // A file with no pupils is refused with code 1; --import-class without --class is rejected
    // with code 2.
    QCOMPARE(run({"--import-class", "empty.txt", "--class", "8Б"}).exitCode, 1);
    QCOMPARE(run({"--import-class", "7a.csv"}).exitCode, 2);

    result = run({"--list-classes"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("7А — учеников: 2\n"));
    result = run({"--list-classes", "--class", "7а"});
    // Иванов Иван comes before Петров Пётр, although the file lists them the other way round.
    QCOMPARE(result.out, QStringLiteral("Иванов Иван\nПетров Пётр\n"));
    result = run({"--list-classes", "--class", "9В"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.startsWith(QStringLiteral("Класса «9В» нет в списках классов.")));

    const QString log = dir_->filePath(Files::AnswersLog);
    // Four runs go into the answers log: Петров on 1 and 14 December, plus a lower-case "иванов
    // иван" and a pupil outside the list on the 14th.
    for (const auto& [pupil, day, mark] :
         {std::tuple{"Петров Пётр", 1, "4"}, std::tuple{"иванов иван", 14, "5"},
          std::tuple{"Кузнецов Кирилл", 14, "3"}, std::tuple{"Петров Пётр", 14, "2"}}) {
        RunRecord r;
        r.finishedAt = QDateTime(QDate(2026, 12, day), QTime(9, 0));
        r.pupil = QString::fromUtf8(pupil);
        r.topic = QStringLiteral("Оптика");
        r.mark = QString::fromUtf8(mark);
        appendAnswersLog(r, log);
    }
    // From 10 December on, only the runs of the 14th count. That is one work: Иванов Иван gets 5
    // although the run names him in lower case, Петров Пётр gets 2 rather than his earlier 4, and
    // Кузнецов Кирилл is reported as not on the list.
    result = run({"--export-marks", "marks.csv", "--class", "7А", "--from", "2026-12-10"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("Записано строк: 2 в файл «%1».\n"
                                        "Ведомость класса «7А»: учеников — 2, работ — 1.\n"
                                        "Не из списка: Кузнецов Кирилл (попыток: 1)\n")
                             .arg(dir_->filePath(QStringLiteral("marks.csv"))));
    const CsvRows rows = parseCsv(readFile(dir_->filePath(QStringLiteral("marks.csv"))));
    // Averages use a decimal comma, so a single 5 gives "5,00".
    QCOMPARE(rows, (CsvRows{{"Ученик", "14.12.2026 Оптика", "Средний балл"},
                            {"Иванов Иван", "5", "5,00"},
                            {"Петров Пётр", "2", "2,00"}}));
    // Exporting marks leaves the run index in the data folder.
    QVERIFY(QFile::exists(dir_->filePath(Files::RunIndex)));

    // --to in DD.MM.YYYY form is rejected with code 2. An unknown class is refused with code 1,
    // and no file is written.
    QCOMPARE(run({"--export-marks", "m.csv", "--class", "7А", "--to", "14.12.2026"}).exitCode, 2);
    result = run({"--export-marks", "m.csv", "--class", "9В"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("m.csv"))));
}

void TestCommandLine::answersLogExports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("firstCells"); // the first cell of each row
    QTest::addColumn<QString>("err");

    // Seven summary rows, an empty row and the question header come first, then the questions of
    // both runs: Призма from 1 December and Линза from the 2nd.
    const QStringList bothRuns = {"Учеников",
                                  "Попыток",
                                  "Попытка ученика",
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
    // Оптика from the 2nd on keeps only the second run, so Линза alone is listed.
    QTest::newRow("analysis of one topic from a day on")
        << QStringList{"--export-analysis", "a.csv", "--topic", "Оптика", "--from", "2026-12-02"}
        << 0
        << QStringList{"Учеников",
                       "Попыток",
                       "Попытка ученика",
                       "Средний результат, %",
                       "Стандартное отклонение, %",
                       "Надёжность (KR-20)",
                       "Стандартная ошибка, %",
                       "",
                       "Вопрос",
                       "Линза"}
        << QString();
    // Only YYYY-MM-DD dates are taken, so 16.12.2026 is rejected with code 2.
    QTest::newRow("a date not as YYYY-MM-DD")
        << QStringList{"--export-analysis", "a.csv", "--to", "16.12.2026"} << 2 << QStringList()
        << QStringLiteral("ГГГГ-ММ-ДД");
    // The header row comes first, then one row per answer, dated by the moment its run finished.
    QTest::newRow("answers") << QStringList{"--export-answers", "a.csv"} << 0
                             << QStringList{"Дата", "01.12.2026 10:00", "02.12.2026 10:00"}
                             << QString();
    // Refused with code 1, since the name is a file of the data folder.
    QTest::newRow("over the log itself")
        << QStringList{"--export-answers", "otvety.dat"} << 1 << QStringList()
        << QStringLiteral("это файл папки данных программы");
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
    // A pupil name that begins with "=" comes out of the answers export as "'=Петров", as checked
    // below.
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
    // The log is read before the export, so the run can be shown to leave it unchanged.
    const QByteArray logBefore = readFile(log);

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(readFile(log), logBefore);
    // Failing rows are checked only for their message and for the untouched log.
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
        // The mask 0b0101 marks answers 1 and 3 and is exported as "13"; the second run's 0b0010
        // is answer 2 and comes out as "2". true and false come out as "1" and "0".
        QCOMPARE(rows[1], (QStringList{"01.12.2026 10:00", "'=Петров", "Механика", "Призма", "13",
                                       "1", "30"}));
        QCOMPARE(rows[2].mid(4), (QStringList{"2", "0", "12"}));
    }
}

// Every command that writes a file takes its name from the directory it is given in, also
// when the data folder is elsewhere, and tells in one line what it wrote where. HERE stands
// for that directory.
void TestCommandLine::filesAreNamedWhereTheCommandIsGiven_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("written"); // relative to HERE
    QTest::addColumn<QStringList>("lines");   // each the start of a line of the output

    // The data written by the test function sets the counts. Two journal records give 2 lines, and
    // two statistics records of the one question Линза give 1. The log's two questions give 2
    // analysis lines, of which Оптика has 1, and its three answers give 3 answer lines.
    QTest::newRow("journal") << QStringList{"--export-journal", "j.csv"} << 0
                             << QStringList{"j.csv"}
                             << QStringList{"Записано строк: 2 в файл «HERE/j.csv»."};
    QTest::newRow("journal into a folder")
        << QStringList{"--export-journal", "out/j.csv"} << 0 << QStringList{"out/j.csv"}
        << QStringList{"Записано строк: 2 в файл «HERE/out/j.csv»."};
    QTest::newRow("statistics") << QStringList{"--export-statistics", "s.csv"} << 0
                                << QStringList{"s.csv"}
                                << QStringList{"Записано строк: 1 в файл «HERE/s.csv»."};
    QTest::newRow("analysis") << QStringList{"--export-analysis", "a.csv"} << 0
                              << QStringList{"a.csv"}
                              << QStringList{"Записано строк: 2 в файл «HERE/a.csv»."};
    QTest::newRow("analysis of a topic")
        << QStringList{"--export-analysis", "--topic", "Оптика", "out/a.csv"} << 0
        << QStringList{"out/a.csv"} << QStringList{"Записано строк: 1 в файл «HERE/out/a.csv»."};
    QTest::newRow("answers") << QStringList{"--export-answers", "a.csv"} << 0
                             << QStringList{"a.csv"}
                             << QStringList{"Записано строк: 3 в файл «HERE/a.csv»."};
    // The report counts the single pupil of the Оптика run.
    QTest::newRow("report") << QStringList{"--export-report", "--topic", "Оптика", "out/r.pdf"} << 0
                            << QStringList{"out/r.pdf"}
                            << QStringList{"Записано учеников: 1 в файл «HERE/out/r.pdf»."};
    QTest::newRow("topic") << QStringList{"--export-topic", "Оптика", "t.gift"} << 0
                           << QStringList{"t.gift"}
                           << QStringList{"Записано вопросов: 2 из 2 (формат GIFT) в файл "
                                          "«HERE/t.gift»."};
    // Two lines of output: the variants in v.rtf and the answer sheets in out/b.pdf.
    QTest::newRow("paper test with sheets")
        << QStringList{"--paper-test", "--variants", "2",        "--tasks",  "3",
                       "--rtf",        "v.rtf",      "--sheets", "out/b.pdf"}
        << 0 << QStringList{"v.rtf", "out/b.pdf"}
        << QStringList{"Записано вариантов: 2 в файл «HERE/v.rtf».",
                       "Записано вариантов: 2 в файл «HERE/out/b.pdf». Это бланки ответов "
                       "контрольной "};
    // notes.txt is no sheet, so 0 of 1 is read and the exit code is 1, yet the report is still
    // written with its one line.
    QTest::newRow("sheets read into a report")
        << QStringList{"--read-sheets", "notes.txt", "--report", "r.csv"} << 1
        << QStringList{"r.csv"}
        << QStringList{"Прочитано листов: 0 из 1.", "Записано строк: 1 в файл «HERE/r.csv»."};
}

void TestCommandLine::filesAreNamedWhereTheCommandIsGiven()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, written);
    QFETCH(QStringList, lines);

    // A bank for the paper-test row, journal and statistics records for their exports, and an
    // answers log of two runs for the analysis, answers and report rows.
    writeFile(dir_->filePath(Files::Bank), bankOf(6));
    writeFile(dir_->filePath(Files::Journal), ocenka{"01.12.2026", "Петров", "4"}.encode() +
                                                  ocenka{"02.12.2026", "Иванов", "5"}.encode());
    writeFile(dir_->filePath(Files::Statistics),
              statistika{1, "Линза", "y", "01.12.2026"}.encode() +
                  statistika{1, "Линза", "n", "02.12.2026"}.encode());
    vopros lens;
    lens.question = QStringLiteral("Линза");
    for (int j = 1; j <= 4; ++j)
        lens.setAnswer(j, QString::number(j));
    lens.rightAnswerCode = 1;
    lens.pictureFile = QStringLiteral("n");
    vopros prism = lens;
    prism.question = QStringLiteral("Призма");
    RunRecord first;
    first.finishedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    first.pupil = QStringLiteral("Петров");
    first.topic = QStringLiteral("Механика");
    first.mark = QStringLiteral("4");
    first.answers = {AnsweredQuestion{prism, 1, true, 30}, AnsweredQuestion{lens, 2, false, 9}};
    RunRecord second = first;
    second.topic = QStringLiteral("Оптика");
    second.answers = {AnsweredQuestion{lens, 1, true, 12}};
    appendAnswersLog(first, dir_->filePath(Files::AnswersLog));
    appendAnswersLog(second, dir_->filePath(Files::AnswersLog));
    // These are the names of the data folder's files before the run; the only one allowed to
    // appear is blanki.dat.
    const QStringList dataBefore = QDir(dir_->path()).entryList(QDir::Files);

    QTemporaryDir here;
    QVERIFY(here.isValid());
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("out")));
    writeFile(here.filePath(QStringLiteral("notes.txt")), "не скан");
    // --data points at the data folder while the command runs in HERE, where out and notes.txt are
    // made beforehand.
    const Result result = run(QStringList{"--data", dir_->path()} + arguments, here.path());
    // The exit code is compared with stderr as the message, so a failing row shows why it failed.
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    const QStringList out = result.out.split(u'\n', Qt::SkipEmptyParts);
    // There must be exactly one line of output per expected line, each starting with its expected
    // text.
    QCOMPARE(out.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i].replace(QStringLiteral("HERE"), here.path());
        QVERIFY2(out[i].startsWith(lines[i]), qPrintable(out[i]));
    }
    for (const QString& name : written) {
        // Each file named in the row is written non-empty in HERE and has no namesake in the data
        // folder.
        QVERIFY2(QFileInfo(here.filePath(name)).size() > 0, qPrintable(name));
        QVERIFY2(!QFile::exists(dir_->filePath(name)), qPrintable(name));
    }
    QStringList dataAfter = QDir(dir_->path()).entryList(QDir::Files);
    dataAfter.removeAll(QStringLiteral("blanki.dat")); // the paper test kept for its sheets
    QCOMPARE(dataAfter, dataBefore);
}

// What the user reads on the console is Russian, also where the failure comes from deep in
// the program. Every row must fail with exit code `exitCode` and the message given.
void TestCommandLine::messagesAreRussian_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    // The rows append the task count after --tasks, then give --variants with its value.
    const QStringList paper{"--paper-test", "--rtf", "v.rtf", "--tasks"};
    // Zero variants is rejected with code 2.
    QTest::newRow("no variants") << paper + QStringList{"3", "--variants", "0"} << bankOf(6) << 2
                                 << QStringLiteral(
                                        "Вариантов и задач в варианте нужно не меньше 1");
    // With answer sheets, at most 1000 tasks are allowed, so 1001 is rejected.
    QTest::newRow("too many tasks for the sheets")
        << paper + QStringList{"1001", "--variants", "1", "--sheets", "b.pdf"} << bankOf(6) << 2
        << QStringLiteral("с бланками ответов задач не больше 1000");
    // A word where a number is due is rejected with code 2.
    QTest::newRow("a count that is no number")
        << paper + QStringList{"3", "--variants", "два"} << bankOf(6) << 2
        << QStringLiteral("После --variants и --tasks пишутся целые числа.");
    // Each variant has tasks of its own: 4 variants of 5 tasks do not fit 18 questions.
    QTest::newRow("fewer questions than variants x tasks")
        << paper + QStringList{"5", "--variants", "4"} << bankOf(18) << 1
        << QStringLiteral("У вас нет столько задач: нужно 4 × 5 = 20 разных задач, без "
                          "рисунка их 18.");
    QTest::newRow("a code that cannot be renumbered")
        << paper + QStringList{"1", "--variants", "1"} << bankOf(3, 1) << 1
        << QStringLiteral("«-» — не целое число");
    // 70000 lies above the largest port, 65535, and is rejected with code 2.
    QTest::newRow("a port out of range")
        << QStringList{"--serve", "--port", "70000"} << QByteArray() << 2
        << QStringLiteral("Порт — число от 1 до 65535, а не «70000».");
    // An unknown command is named and followed by the usage line.
    QTest::newRow("an unknown command")
        << QStringList{"--export-everything"} << QByteArray() << 2
        << QStringLiteral("Неизвестная команда: --export-everything\nЗапуск: zachet");
    // A date in DD.MM.YYYY form is rejected with code 2.
    QTest::newRow("a date the other way round")
        << QStringList{"--export-analysis", "a.csv", "--from", "01.09.2026"} << QByteArray() << 2
        << QStringLiteral("Даты пишутся как ГГГГ-ММ-ДД");
}

void TestCommandLine::messagesAreRussian()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bank);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    // The bank is written for each row; where the row gives an empty array it stays empty, as init
    // made it.
    writeFile(dir_->filePath(Files::Bank), bank);

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // Three English words in a row: the names of commands and files are no sentence.
    static const QRegularExpression english(
        QStringLiteral("\\b[A-Za-z]{2,} [a-z]{2,} [a-z]{2,}\\b"));
    // The pattern needs three words of two or more Latin letters in a row, the last two lowercase.
    QVERIFY2(!result.err.contains(english), qPrintable(result.err));
    // None of the rows may write v.rtf.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("v.rtf"))));
}

// The command writes the document of the editor's generation: each variant from a new page,
// the key from a page of its own, a task kept with its answers.
void TestCommandLine::paperTestPutsEachVariantAndTheKeyOnPagesOfTheirOwn()
{
    writeFile(dir_->filePath(Files::Bank), bankOf(6));
    // Three variants of two tasks need six different questions, exactly what bankOf(6) gives.
    QCOMPARE(run({"--paper-test", "--variants", "3", "--tasks", "2", "--key", "--rtf", "v.rtf"})
                 .exitCode,
             0);
    const QByteArray rtf = readFile(dir_->filePath(QStringLiteral("v.rtf")));
    QCOMPARE(rtf.count("\\pagebb"), 3);        // variants 2 and 3, and the key
    QCOMPARE(rtf.count("\\keepn\\keep\\"), 6); // each task's line with its answers
}

// The planted class of fourteen pupils, one of whom wrote twice: the analysis counts each
// pupil once by the chosen attempt and gives its advice; the report is written headless.
void TestCommandLine::analysisAndReportCountPupils_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("err");
    // All rows read the same planted log, and --attempt picks which of a pupil's attempts counts.
    QTest::newRow("analysis, the last attempt")
        << QStringList{"--export-analysis", "a.csv", "--attempt", "last"} << 0 << "a.csv"
        << QString();
    // An unknown attempt choice is rejected with code 2, and the message names --attempt.
    QTest::newRow("analysis, an attempt not known")
        << QStringList{"--export-analysis", "a.csv", "--attempt", "worst"} << 2 << QString()
        << "--attempt";
    // A report with the class and the work's title given on the command line; the test function
    // checks that neither is stored in the data folder.
    QTest::newRow("report") << QStringList{"--export-report", "r.pdf",        "--class",
                                           "9 «А»",           "--work-title", "Контрольная № 2"}
                            << 0 << "r.pdf" << QString();
    QTest::newRow("report of one topic from a day")
        << QStringList{"--export-report", "r.pdf",      "--topic",   planted::Topic,
                       "--from",          "2026-12-15", "--attempt", "best"}
        << 0 << "r.pdf" << QString();
    QTest::newRow("report, a date not as YYYY-MM-DD")
        << QStringList{"--export-report", "r.pdf", "--from", "15.12.2026"} << 2 << QString()
        << "ГГГГ-ММ-ДД";
    // Refused with code 1, since the name is a file of the data folder.
    QTest::newRow("report over the log itself") << QStringList{"--export-report", "otvety.dat"} << 1
                                                << QString() << "это файл папки данных программы";
}

void TestCommandLine::analysisAndReportCountPupils()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, written);
    QFETCH(QString, err);
    const QString log = dir_->filePath(Files::AnswersLog);
    // The log is written fresh for each row and its bytes kept, so the run can be shown to leave
    // it unchanged.
    planted::writeLog(log);
    const QByteArray logBefore = readFile(log);

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(readFile(log), logBefore);
    // The class typed on the command line is for this report, not remembered.
    QVERIFY(!QFile::exists(dir_->filePath(Files::ReportDetails)));
    if (written.isEmpty())
        return;
    const QByteArray bytes = readFile(dir_->filePath(written));
    // A PDF is checked only by its header.
    if (written.endsWith(QStringLiteral(".pdf"))) {
        QVERIFY(bytes.startsWith("%PDF"));
        return;
    }
    const CsvRows rows = parseCsv(bytes);
    // Fourteen pupils from fifteen attempts: the pupil who wrote twice counts once, by the attempt
    // chosen with --attempt last.
    QCOMPARE(rows.value(0), (QStringList{"Учеников", "14"}));
    QCOMPARE(rows.value(1), (QStringList{"Попыток", "15"}));
    QCOMPARE(rows.value(2), (QStringList{"Попытка ученика", "последняя"}));
    // Row 8 is the header of the question table, whose last column holds the advice; the questions
    // follow from row 9 on.
    QCOMPARE(rows.value(8).last(), QStringLiteral("Совет"));
    QStringList advice;
    // Only the rows of the questions named Ключ and Редкий are looked at, and their last cell is
    // the advice.
    for (const QStringList& row : rows.mid(9))
        if (row.value(0) == QStringLiteral("Ключ") || row.value(0) == QStringLiteral("Редкий"))
            advice << row.last();
    QCOMPARE(advice, (QStringList{"Ключ, вероятно, неверен: сильные ученики выбрали ответ 3; "
                                  "ответ 4 никто не выбрал",
                                  "Мало данных"}));
}
