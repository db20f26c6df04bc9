/*
 * Tests how logged test runs become a class mark sheet. It covers grouping runs into works, the
 * cells and averages for each mark choice, the CSV export, keeping the run index in step with the
 * answers log, and reading one run's answers back through that index. Helpers append runs to the
 * answers log with appendAnswersLog in call order, and classesWithHistory builds the class lists
 * along with a log that the sheet tests read. Each test constructs a DataFolder before it logs
 * anything, and it reads and writes the program's files through that folder.
 */
#include "common/errors.h"
#include "pupils/class_lists.h"
#include "results/answers_log.h"
#include "results/mark_sheet.h"
#include "results/run_index.h"
#include "support/data_folder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Builds a four-answer question whose answer texts repeat the question text with the answer
// number, so a test can tell which question a logged answer belongs to; answer 2 is the right one.
vopros question(const QString& text)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, text + u": ответ "_s + QString::number(j));
    q.rightAnswerCode = 2;
    q.pictureFile = u"n"_s;
    return q;
}

// A run of two questions, the first answered with `chosen`, the second right.
void logRun(const QString& pupil, const QString& topic, const QString& mark, const QDate& day,
            const QTime& at, AnswerSet chosen = 0b10)
{
    RunRecord run;
    run.finishedAt = QDateTime(day, at);
    run.pupil = pupil;
    run.topic = topic;
    run.mark = mark;
    // The first answer counts as right only when `chosen` equals 0b10, the set holding answer 2,
    // which matches rightAnswerCode.
    run.answers.push_back({question(topic + u" 1"_s), chosen, chosen == 0b10, 30});
    run.answers.push_back({question(topic + u" 2"_s), 0b10, true, 40});
    // Each call appends one record, so the order of logRun calls is the order of the log.
    appendAnswersLog(run);
}

// Builds a SheetRun directly, without the log, finishing at 9:`minute` on `date`, so `minute`
// alone orders the runs of one day.
SheetRun sheetRun(const QString& pupil, const QString& topic, const QDate& date, int minute,
                  RunWay way = RunWay::Computer, const QString& work = {})
{
    SheetRun run;
    run.finishedMs = QDateTime(date, QTime(9, minute)).toMSecsSinceEpoch();
    run.date = date;
    run.pupil = pupil;
    run.topic = topic;
    run.mark = u"5"_s;
    run.way = way;
    run.work = work;
    return run;
}

// Monday.addDays(1) is the Tuesday between these two days, used for Смирнова's own work.
const QDate Monday(2026, 12, 14);
const QDate Wednesday(2026, 12, 16);

// 7А: Иванов wrote the first work as "Иваноа Иван", which the teacher assigned to him;
// Сидорова missed the second; Абрамов wrote the first twice. Кузнецов, of no list, wrote
// the second with them; Смирнова of 7Б too, and a work of her own.
ClassLists classesWithHistory()
{
    ClassLists lists;
    lists.addClass(u"7А"_s);
    for (const QString& name :
         {u"Петров Пётр"_s, u"Иванов Иван"_s, u"Сидорова Анна"_s, u"Абрамов Артём"_s})
        lists.addPupil(u"7А"_s, name);
    lists.assignAlias(u"7А"_s, u"Иванов Иван"_s, u"Иваноа Иван"_s);
    lists.addClass(u"7Б"_s);
    lists.addPupil(u"7Б"_s, u"Смирнова Светлана"_s);

    // This September run lies before a December `from`, so only the all-dates case shows its
    // column.
    logRun(u"Петров Пётр"_s, u"Механика"_s, u"3"_s, QDate(2026, 9, 1), QTime(10, 0));
    // Logged in lower case with a trailing space, yet the sheet counts it as Иванов's through the
    // alias.
    logRun(u"иваноа иван "_s, u"Оптика"_s, u"4"_s, Monday, QTime(9, 10));
    // Marked 2 and finishing before his 9:40 run marked 4, so First gives 2 while Last and Best
    // give 4.
    logRun(u"Абрамов Артём"_s, u"Оптика"_s, u"2"_s, Monday, QTime(9, 15), 0b01);
    logRun(u"Петров Пётр"_s, u"Оптика"_s, u"5"_s, Monday, QTime(9, 20));
    logRun(u"Сидорова Анна"_s, u"Оптика"_s, u"3"_s, Monday, QTime(9, 25));
    logRun(u"Абрамов Артём"_s, u"Оптика"_s, u"4"_s, Monday, QTime(9, 40));
    logRun(u"Смирнова Светлана"_s, u"Оптика"_s, u"5"_s, Monday.addDays(1), QTime(9, 0));
    logRun(u"Иванов Иван"_s, u"Механика"_s, u"5"_s, Wednesday, QTime(11, 0));
    logRun(u"Кузнецов Кирилл"_s, u"Механика"_s, u"5"_s, Wednesday, QTime(11, 1));
    logRun(u"Смирнова Светлана"_s, u"Механика"_s, u"4"_s, Wednesday, QTime(11, 2));
    logRun(u"Петров Пётр"_s, u"Механика"_s, u"3"_s, Wednesday, QTime(11, 3));
    logRun(u"Абрамов Артём"_s, u"Механика"_s, u"4"_s, Wednesday, QTime(11, 4));
    return lists;
}

} // namespace

class TestMarkSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void worksComeFromTheRuns();
    void aClassSheetCellByCell_data();
    void aClassSheetCellByCell();
    void theSheetAsCsv();
    void theIndexFollowsTheLog();
    void aRunsAnswersThroughTheIndex();
};

void TestMarkSheet::worksComeFromTheRuns()
{
    // Work::runs holds indices into this vector.
    const std::vector<SheetRun> runs = {
        sheetRun(u"А"_s, u"Оптика"_s, Monday, 30),
        sheetRun(u"Б"_s, u"Оптика"_s, Monday, 10),
        sheetRun(u"В"_s, u"Оптика"_s, Wednesday, 10),
        sheetRun(u"Г"_s, u"Оптика"_s, Monday, 20, RunWay::Browser, u"482913"_s),
        // A class in the browser that went on after midnight is still one work.
        sheetRun(u"Д"_s, u"Оптика"_s, Monday.addDays(1), 0, RunWay::Browser, u"482913"_s),
        sheetRun(u"Е"_s, u"Механика"_s, Monday, 25, RunWay::Paper, u"17"_s),
    };
    const std::vector<Work> works = buildWorks(runs);
    QStringList titles;
    QList<std::vector<size_t>> members;
    for (const Work& w : works) {
        titles.append(w.title());
        members.append(w.runs);
    }
    QCOMPARE(titles, (QStringList{"14.12.2026 Оптика", "14.12.2026 Оптика (браузер)",
                                  "14.12.2026 Механика (бланки)", "16.12.2026 Оптика"}));
    // Within a work, runs go by finish time: Б at 9:10 (index 1) comes before А at 9:30 (index 0).
    // Г and Д share browser work 482913 across two days and take Monday's date. Е on paper stays
    // apart although it is on the same day.
    QCOMPARE(members, (QList<std::vector<size_t>>{{1, 0}, {3, 4}, {5}, {2}}));
}

void TestMarkSheet::aClassSheetCellByCell_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QStringList>("rows");

    const QString header = u"Ученик;14.12.2026 Оптика;16.12.2026 Механика;Средний балл"_s;
    // A December `from` drops the September column. Абрамов's first Оптика run gives 2, so his
    // average is (2+4)/2 = 3,00, and Сидорова's absence shows as н and is left out of her average.
    QTest::newRow("first run, from December")
        << int(MarkChoice::First) << QDate(2026, 12, 1)
        << QStringList{header, u"Абрамов Артём;2;4;3,00"_s, u"Иванов Иван;4;5;4,50"_s,
                       u"Петров Пётр;5;3;4,00"_s, u"Сидорова Анна;3;н;3,00"_s};
    QTest::newRow("last run") << int(MarkChoice::Last) << QDate(2026, 12, 1)
                              << QStringList{header, u"Абрамов Артём;4;4;4,00"_s,
                                             u"Иванов Иван;4;5;4,50"_s, u"Петров Пётр;5;3;4,00"_s,
                                             u"Сидорова Анна;3;н;3,00"_s};
    // An invalid QDate as `from` takes every date. Петров averages (3+5+3)/3 = 3,67, with a
    // decimal comma.
    QTest::newRow("best mark, all dates")
        << int(MarkChoice::Best) << QDate()
        << QStringList{
               u"Ученик;01.09.2026 Механика;14.12.2026 Оптика;16.12.2026 Механика;Средний балл"_s,
               u"Абрамов Артём;н;4;4;4,00"_s, u"Иванов Иван;н;4;5;4,50"_s,
               u"Петров Пётр;3;5;3;3,67"_s, u"Сидорова Анна;н;3;н;3,00"_s};
}

void TestMarkSheet::aClassSheetCellByCell()
{
    QFETCH(int, choice);
    QFETCH(QDate, from);
    QFETCH(QStringList, rows);

    const DataFolder folder;
    const ClassLists lists = classesWithHistory();
    // The class is asked for as "7а" though it was added as "7А", and it is still found.
    const MarkSheet sheet = buildMarkSheet(lists, {u"7а"_s, from, {}, MarkChoice(choice)});
    QStringList shown;
    for (const QStringList& row : markSheetCsvRows(sheet))
        shown.append(row.join(u';'));
    QCOMPARE(shown, rows);
    // Кузнецов is nobody's; Смирнова is 7Б's, and her own work is no column of 7А.
    QCOMPARE(sheet.strangers.size(), size_t(1));
    QCOMPARE(sheet.strangers[0].name, u"Кузнецов Кирилл"_s);
    QCOMPARE(sheet.strangers[0].works, QStringList{u"16.12.2026 Механика"_s});
    // Абрамов sorts first, and the second-to-last work column is Оптика in every data set, where
    // he has two runs.
    QCOMPARE(sheet.cells[0][size_t(sheet.works.size() - 2)].attempts, 2);
}

// One row per pupil after the heading, in the file every other table of the program is.
void TestMarkSheet::theSheetAsCsv()
{
    const DataFolder folder;
    ClassLists lists = classesWithHistory();
    // Making Кузнецов an alias of Петров removes him from the strangers. exportMarkSheetCsv is
    // given no lists, so they are written to the data folder first.
    lists.assignAlias(u"7А"_s, u"Петров Пётр"_s, u"Кузнецов Кирилл"_s);
    folder.writeFile(Files::ClassLists, lists.encode());
    const QString target = folder.path(u"out/Ведомость.csv"_s);
    QVERIFY(QDir(folder.path({})).mkpath(u"out"_s));

    const MarkSheet sheet = exportMarkSheetCsv(target, {u"7А"_s, Monday, Wednesday, {}});
    QVERIFY(sheet.strangers.empty());
    const QByteArray bytes = folder.readFile(u"out/Ведомость.csv"_s);
    // The file opens with the UTF-8 byte order mark, then text fields in double quotes separated
    // by semicolons.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"Ученик\";\"14.12.2026 Оптика\""));
    // A mark stands unquoted while н and the average are quoted, and every row ends with CRLF.
    QVERIFY(bytes.contains("\r\n\"Сидорова Анна\";3;\"н\";\"3,00\"\r\n"));
    const CsvRows rows = parseCsv(bytes);
    // Header plus four pupils. In row 3, Петров's Механика is 5 because Кузнецов's 11:01 run
    // marked 5 precedes Петров's own 11:03 run marked 3.
    QCOMPARE(rows.size(), 5);
    // Both of Петров's names wrote the second work: the first run counts.
    QCOMPARE(rows[3], (QStringList{u"Петров Пётр"_s, u"5"_s, u"5"_s, u"5,00"_s}));
}

// The index is built from the log when missing, follows its appends by reading only them,
// and is built again when the log no longer is what it describes.
void TestMarkSheet::theIndexFollowsTheLog()
{
    const DataFolder folder;
    const QString index = Files::RunIndex;
    logRun(u"Иванов Иван"_s, u"Оптика"_s, u"4"_s, Monday, QTime(9, 0));
    logRun(u"Петров Пётр"_s, u"Оптика"_s, u"5"_s, Monday, QTime(9, 5));
    QVERIFY(!QFile::exists(folder.path(index)));
    appendRunIndex(); // a missing index is the readers' to build
    QVERIFY(!QFile::exists(folder.path(index)));

    // Counts only RunType records, reading each one's mark as a number; each call opens a fresh
    // view, so it sees the file as it stands then.
    const auto runsOf = [] {
        QStringList runs;
        const RunIndexView view;
        for (qint64 i = 0; i < view.count(); ++i)
            if (view.record(i).type() == RunIndexRecord::RunType)
                runs.append(QString::number(view.record(i).mark()));
        return runs;
    };
    // No index exists yet, so this builds it from the whole log.
    refreshRunIndex();
    QCOMPARE(runsOf(), (QStringList{"4", "5"}));
    const QByteArray built = folder.readFile(index);

    logRun(u"Сидорова Анна"_s, u"Механика"_s, u"3"_s, Monday, QTime(9, 10));
    appendRunIndex();
    const QByteArray grown = folder.readFile(index);
    // The append keeps every byte already built and only adds after them.
    QVERIFY(grown.startsWith(built));
    QCOMPARE(runsOf(), (QStringList{"4", "5", "3"}));
    {
        const RunIndexView view;
        const RunIndexRecord last = view.record(view.count() - 1);
        // The key is pupilHash of the name in lower case with a leading space, and the day is
        // stored as a Julian day number.
        QCOMPARE(last.key(), pupilHash(u" сидорова анна"_s));
        QCOMPARE(last.topicHash(), textHash(u"Механика"));
        QCOMPARE(last.day(), qint32(Monday.toJulianDay()));
    }

    // The last record damaged: built again, whole.
    QByteArray damaged = grown;
    // Flips bits in a byte ten from the end, inside the last record.
    damaged[damaged.size() - 10] = char(damaged[damaged.size() - 10] ^ 0x55);
    folder.writeFile(index, damaged);
    refreshRunIndex();
    // The rebuilt file equals the undamaged one byte for byte.
    QCOMPARE(folder.readFile(index), grown);

    // A cleared log leaves no run of the old one behind.
    clearAnswersLog();
    logRun(u"Якин Яков"_s, u"Оптика"_s, u"2"_s, Wednesday, QTime(9, 0));
    refreshRunIndex();
    QCOMPARE(runsOf(), QStringList{u"2"_s});
}

void TestMarkSheet::aRunsAnswersThroughTheIndex()
{
    const DataFolder folder;
    // 0b0101 is not 0b10, so the first answer is wrong. This is Иванов's first Оптика run, marked
    // 4; his 9:10 run is marked 5.
    logRun(u"Иванов Иван"_s, u"Оптика"_s, u"4"_s, Monday, QTime(9, 0), 0b0101);
    logRun(u"Петров Пётр"_s, u"Механика"_s, u"5"_s, Monday, QTime(9, 5));
    logRun(u"Иванов Иван"_s, u"Оптика"_s, u"5"_s, Monday, QTime(9, 10));
    ClassLists lists;
    lists.addClass(u"7А"_s);
    lists.addPupil(u"7А"_s, u"Иванов Иван"_s);
    // Empty dates take every run, and First picks the mark 4.
    const MarkSheet sheet = buildMarkSheet(lists, {u"7А"_s, {}, {}, MarkChoice::First});
    QCOMPARE(sheet.cellText(0, 0), u"4"_s);

    // The cell's run indexes sheet.runs, whose place locates the log record that readIndexedRun
    // reads on its own.
    const AnswersLog run = readIndexedRun(sheet.runs[size_t(sheet.cells[0][0].run)].place);
    QCOMPARE(run.runs.size(), size_t(1));
    QCOMPARE(run.runs[0].mark, u"4"_s);
    QCOMPARE(run.runs[0].answerCount, 2u);
    // firstAnswer indexes run.answers, and each answer's `question` indexes run.questions.
    const LoggedAnswer& first = run.answers[run.runs[0].firstAnswer];
    QCOMPARE(run.questions[first.question].question.question, u"Оптика 1"_s);
    QCOMPARE(run.questions[first.question].question.answer(3), u"Оптика 1: ответ 3"_s);
    QCOMPARE(first.chosen, AnswerSet(0b0101));
    QVERIFY(!first.right);

    // A record damaged inside the index, where its checks do not reach, claims a log record
    // of gigabytes: nothing of the sort is read, and the index is built again.
    QByteArray index = folder.readFile(Files::RunIndex);
    // The search starts one record in, skipping record 0, and steps a whole record at a time until
    // a record's first byte is RunType.
    qsizetype firstRun = RunIndexRecord::Size;
    while (firstRun < index.size() && index[firstRun] != RunIndexRecord::RunType)
        firstRun += RunIndexRecord::Size;
    QVERIFY(firstRun < index.size());
    // Overwrites four bytes at offset 48 of that first run record.
    index.replace(firstRun + 48, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    folder.writeFile(Files::RunIndex, index);
    try {
        buildMarkSheet(lists, {u"7А"_s, {}, {}, MarkChoice::First});
        QFAIL("the damaged index was read");
    } catch (const AppError& e) {
        QVERIFY2(e.text().startsWith(u"Файл «otvety.run» был повреждён"_s), qPrintable(e.text()));
    }
    // After the error, a Last sheet reads again and gives 5 from the 9:10 run.
    QCOMPARE(buildMarkSheet(lists, {u"7А"_s, {}, {}, MarkChoice::Last}).cellText(0, 0), u"5"_s);
}

QTEST_GUILESS_MAIN(TestMarkSheet)
#include "tst_mark_sheet.moc"
