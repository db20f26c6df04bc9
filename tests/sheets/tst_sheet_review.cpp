#include "common/errors.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "results/answers_log.h"
#include "results/result_records.h"
#include "sheet_fixtures.h"
#include "sheets/paper_test_file.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_review.h"
#include "sheets/sheets_commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

constexpr auto E = CircleState::Empty;
constexpr auto F = CircleState::Filled;
constexpr auto U = CircleState::Unsure;
using Row = std::array<CircleState, 4>;
using Rows = std::vector<Row>;

using sheetFixtures::page;

// Tasks whose right answers are `codes`, with answers the log can show.
PaperTest paperTest(const QString& id, const std::vector<std::vector<qint32>>& codes)
{
    return sheetFixtures::paperTest(id, codes,
                                    {QStringLiteral("Ответ 1"), QStringLiteral("Ответ 2"),
                                     QStringLiteral("Ответ 3"), QStringLiteral("Ответ 4")});
}

// A page whose QR code was not read: its circles and nothing of its code.
PageReading unreadCode(Rows rows, float name)
{
    PageReading reading = page({}, 0, 0, std::move(rows), name);
    reading.code = {};
    reading.code.tasks = int(reading.rows.size());
    reading.codeUnread = true;
    reading.refusal = CodeUnreadRefusal;
    return reading;
}

PageReading refusedPage()
{
    PageReading reading;
    reading.file = QStringLiteral("photo.jpg");
    reading.refusal = QStringLiteral("не бланк ответов");
    return reading;
}

// A count of 4 with one mark per number right, so that a mark shows every change.
nastroika fourTasks()
{
    return {QStringLiteral("4"), QStringLiteral("4-4"), QStringLiteral("3-3"),
            QStringLiteral("2-2"), QStringLiteral("0-1")};
}

const QString Id = QStringLiteral("11111111");

// Variant 1: 1, 23, 4, 2; variant 2: 3, 3, 3, 3.
PaperTest sample()
{
    return paperTest(Id, {{1, 23, 4, 2}, {3, 3, 3, 3}});
}

// Another question with the same text: its answers differ, so it is not the task's own.
vopros makeOther(vopros question)
{
    question.answer4 = QStringLiteral("иное");
    return question;
}

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSheetReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir_->path()));
    }

    void cleanup()
    {
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void typedAnswers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("problem"); // a part of the refusal; empty when read
        QTest::newRow("digits and groups")
            << "2 4 13 1" << 4 << Rows{{E, F, E, E}, {E, E, E, F}, {F, E, F, E}, {F, E, E, E}}
            << "";
        QTest::newRow("no answer, commas, order within a group")
            << " -, 0 ;31\t4321 " << 4
            << Rows{{E, E, E, E}, {E, E, E, E}, {F, E, F, E}, {F, F, F, F}} << "";
        QTest::newRow("too few") << "2 4" << 3 << Rows{} << "Ответов введено 2";
        QTest::newRow("too many") << "2 4 1 1" << 3 << Rows{} << "задач в варианте 3";
        QTest::newRow("answer 5") << "2 5" << 2 << Rows{} << "Задача 2: \"5\"";
        QTest::newRow("a repeated digit") << "11" << 1 << Rows{} << "\"11\"";
        QTest::newRow("a letter") << "2 a" << 2 << Rows{} << "\"a\"";
    }

    void typedAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(int, tasks);
        QFETCH(Rows, rows);
        QFETCH(QString, problem);
        try {
            const Rows read = parseTypedAnswers(typed, tasks);
            QVERIFY2(problem.isEmpty(), "no refusal");
            QVERIFY(read == rows);
        } catch (const AppError& e) {
            QVERIFY2(!problem.isEmpty() && e.text().contains(problem), qPrintable(e.text()));
        }
    }

    // A click flips a circle: an unsure one becomes filled and the mark appears; a wrong
    // answer put right raises the count and the mark.
    void flip_updatesAnswersRightAndMark()
    {
        SheetReview review({sample()}, fourTasks());
        review.addReadings(
            {page(Id, 1, 1, {{F, E, E, E}, {E, F, E, E}, {E, E, E, F}, {E, U, E, E}}, 0.2f)});
        QCOMPARE(review.marked(0).answers, QStringLiteral("1 2 4 ?"));
        QCOMPARE(review.marked(0).right, 2);
        QVERIFY(!review.marked(0).marked());

        review.flip(0, 3, 2);
        QCOMPARE(review.marked(0).answers, QStringLiteral("1 2 4 2"));
        QCOMPARE(review.marked(0).right, 3);
        QCOMPARE(review.marked(0).mark, QStringLiteral("4"));

        review.flip(0, 1, 3);
        QCOMPARE(review.marked(0).answers, QStringLiteral("1 23 4 2"));
        QCOMPARE(review.marked(0).mark, QStringLiteral("5"));
        review.flip(0, 0, 1);
        QCOMPARE(review.marked(0).answers, QStringLiteral("- 23 4 2"));
        QCOMPARE(review.marked(0).mark, QStringLiteral("4"));
        // Outside the page's circles nothing changes.
        review.flip(0, 4, 1);
        review.flip(0, 0, 5);
        QCOMPARE(review.marked(0).answers, QStringLiteral("- 23 4 2"));
    }

    // A variant of another count than the settings' is marked by intervals in proportion
    // until the teacher sets them; a variant of the settings' count keeps the settings'.
    void ownIntervals_prefilledThenTheTeachers()
    {
        const PaperTest test = paperTest(Id, {std::vector<qint32>(10, 1)});
        SheetReview review({test}, fourTasks());
        QCOMPARE(review.ownCount(), 0);
        Rows rows(7, {F, E, E, E});
        rows.insert(rows.end(), 3, {E, F, E, E});
        review.addReadings({page(Id, 1, 1, rows, 0.2f)});
        QCOMPARE(review.ownCount(), 10);
        const auto prefilled = review.ownIntervals();
        QCOMPARE(prefilled, markIntervalsFor(10, fourTasks()));
        // 7 of 10: the settings give a 3 from half the tasks, a 4 from three quarters.
        QCOMPARE(review.marked(0).mark, QStringLiteral("3"));
        review.setOwnIntervals({QStringLiteral("9-10"), QStringLiteral("7-8"),
                                QStringLiteral("5-6"), QStringLiteral("0-4")});
        QCOMPARE(review.marked(0).mark, QStringLiteral("4"));
        // Intervals that do not convert leave the sheet without a mark, not with a guess.
        review.setOwnIntervals({QStringLiteral("x"), QStringLiteral("7-8"), QStringLiteral("5-6"),
                                QStringLiteral("0-4")});
        QVERIFY(!review.marked(0).marked());
    }

    // A sheet typed by hand: its variant's tasks, split over pages like a printed sheet, the
    // name shared by its pages; a variant or answers that do not fit are refused.
    void typedSheet_markedLikeAScan()
    {
        const int tasks = SheetLayout::TasksPerPage + 2;
        PaperTest test = sample();
        test.variants.push_back(paperTest(Id, {std::vector<qint32>(size_t(tasks), 2)}).variants[0]);
        SheetReview review({test}, fourTasks());
        review.addTyped(2, QStringLiteral("3 3 1 -"));
        QCOMPARE(review.rowCount(), 1);
        QVERIFY(review.typed(0));
        QCOMPARE(review.marked(0).answers, QStringLiteral("3 3 1 -"));
        QCOMPARE(review.marked(0).mark, QStringLiteral("3"));

        QStringList many;
        for (int t = 0; t < tasks; ++t)
            many.append(QStringLiteral("2"));
        review.addTyped(3, many.join(u' '));
        QCOMPARE(review.rowCount(), 3);
        QVERIFY(!review.marked(1).marked());
        QCOMPARE(review.marked(2).right, 2);
        QVERIFY(review.marked(2).marked());
        review.setPupil(2, QStringLiteral("Петров Пётр"));
        QCOMPARE(review.pupil(1), QStringLiteral("Петров Пётр"));

        for (const auto& [variant, typed] :
             {std::pair{4, QStringLiteral("1 1 1 1")}, std::pair{0, QStringLiteral("1 1 1 1")},
              std::pair{1, QStringLiteral("1 1 1")}}) {
            QVERIFY_THROWS_EXCEPTION(AppError, review.addTyped(variant, typed));
        }
        QCOMPARE(review.rowCount(), 3);
    }

    // The variant typed for a sheet whose QR code was not read: the variant's page of the
    // sheet's size, or the page typed; what does not fit the rows printed is refused.
    void unreadCode_variantTyped_data()
    {
        QTest::addColumn<int>("printed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("problem"); // a part of the refusal; empty when taken
        QTest::newRow("a variant") << 4 << " 2 " << 2 << 1 << "";
        QTest::newRow("a variant and its page") << 4 << "2 / 1" << 2 << 1 << "";
        QTest::newRow("the short last page of a long variant") << 2 << "3" << 3 << 3 << "";
        QTest::newRow("the one full page of a variant") << 60 << "4" << 4 << 1 << "";
        QTest::newRow("one of two full pages") << 60 << "3/2" << 3 << 2 << "";
        QTest::newRow("two full pages, none typed") << 60 << "3" << 0 << 0 << "введите и лист";
        QTest::newRow("more rows than the variant")
            << 5 << "1" << 0 << 0 << "Задач на листе: 5, а в варианте 1: 4.";
        QTest::newRow("another page's rows")
            << 2 << "3/1" << 0 << 0 << "Задач на листе: 2, а на листе 1 варианта 3: 60.";
        QTest::newRow("no such page") << 4 << "1/2" << 0 << 0 << "У варианта 1 нет листа 2.";
        QTest::newRow("no such variant") << 4 << "9" << 0 << 0 << "нет варианта 9";
        QTest::newRow("words") << 4 << "второй" << 0 << 0 << "\"второй\" — не вариант";
    }
    void unreadCode_variantTyped()
    {
        QFETCH(int, printed);
        QFETCH(QString, typed);
        QFETCH(int, variant);
        QFETCH(int, page);
        QFETCH(QString, problem);
        // Variants of 4, 4, 122 (60 + 60 + 2) and 62 (60 + 2) tasks.
        PaperTest test = sample();
        for (const size_t tasks : {122u, 62u})
            test.variants.push_back(paperTest(Id, {std::vector<qint32>(tasks, 2)}).variants[0]);
        SheetReview review({test}, fourTasks());
        review.addReadings({unreadCode(Rows(size_t(printed), {E, F, E, E}), 0.2f)});
        QVERIFY(!review.marked(0).refusal.isEmpty());
        try {
            review.setTypedVariant(0, typed);
            QVERIFY2(problem.isEmpty(), "no refusal");
            QCOMPARE(review.reading(0).code, (SheetCode{Id, variant, page, printed}));
            QVERIFY2(review.marked(0).refusal.isEmpty(), qPrintable(review.marked(0).refusal));
        } catch (const AppError& e) {
            QVERIFY2(!problem.isEmpty() && e.text().contains(problem), qPrintable(e.text()));
            QVERIFY(review.reading(0).code.testId.isEmpty());
            QCOMPARE(review.marked(0).refusal, CodeUnreadRefusal);
        }
    }

    // Once its variant is typed, a sheet without its code is marked from the circles read,
    // of the paper test of the pile, is told apart from a second scan of a sheet read with
    // its code, and goes to the journal; an empty variant takes it back.
    void unreadCode_markedFromItsCircles()
    {
        for (const QString& file : {Files::Journal, Files::Statistics})
            replaceFileContents(file, {});
        // The last paper test made is not the pile's.
        addPaperTest(sample());
        addPaperTest(paperTest(QStringLiteral("22222222"), {{1, 1, 1, 1}}));
        SheetReview review(readPaperTests(), fourTasks());
        const Rows sheet = {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}};
        review.addReadings(
            {unreadCode(sheet, 0.3f), page(Id, 1, 1, sheet, 0.3f), unreadCode(sheet, 0.6f)});
        QCOMPARE(review.marked(2).refusal, CodeUnreadRefusal);

        review.setTypedVariant(2, QStringLiteral("1"));
        QCOMPARE(review.reading(2).code.testId, Id);
        QCOMPARE(review.marked(2).answers, QStringLiteral("1 23 4 2"));
        QCOMPARE(review.marked(2).mark, QStringLiteral("5"));
        // The same pupil's sheet, scanned once with its code read and once without: the
        // second is suspected, and a repeat once the teacher says so.
        review.setTypedVariant(0, QStringLiteral("1"));
        QVERIFY(review.marked(0).refusal.isEmpty());
        QVERIFY(review.marked(1).refusal.isEmpty());
        QVERIFY2(
            review.marked(1).suspectedRepeat.startsWith(QStringLiteral("возможно, тот же лист")),
            qPrintable(review.marked(1).suspectedRepeat));
        review.setRepeat(1, true);
        QVERIFY(review.repeat(1) && review.marked(1).repeat);
        QVERIFY(!review.marked(1).refusal.isEmpty());
        review.setTypedVariant(0, QStringLiteral(" "));
        QCOMPARE(review.marked(0).refusal, CodeUnreadRefusal);
        QVERIFY(review.marked(1).repeat);

        review.setPupil(1, QStringLiteral("Иванова Анна"));
        review.setPupil(2, QStringLiteral("Иванова Анна"));
        const SheetReview::Writing done =
            review.writeToJournal(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        QCOMPARE(done.written, 1);
        QCOMPARE(done.refused, 1);
        QCOMPARE(done.repeated, 1);
        const auto journal = readJournal(Files::Journal);
        QCOMPARE(journal.size(), size_t(1));
        QCOMPARE(journal[0].pupilName.trimmed(), QStringLiteral("Иванова Анна"));
        QCOMPARE(journal[0].mark.trimmed(), QStringLiteral("5"));
    }

    // Four pupils with every answer right and a sheet the teacher says was read before: the
    // four are written, each once, as runs on paper of their paper test; the other is not.
    // A task left blank is wrong in the statistics.
    void sameAnswers_eachPupilWrittenOnce()
    {
        for (const QString& file : {Files::Journal, Files::Statistics})
            replaceFileContents(file, {});
        addPaperTest(sample());
        SheetReview review(readPaperTests(), fourTasks(), readWrittenSheets());
        const Rows allRight = {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}};
        review.addReadings({page(Id, 1, 1, allRight, 0.1f), page(Id, 1, 1, allRight, 0.2f),
                            page(Id, 1, 1, allRight, 0.3f), page(Id, 1, 1, allRight, 0.4f),
                            page(Id, 1, 1, allRight, 0.4f)});
        review.addTyped(1, QStringLiteral("1 - 4 2"));
        const QStringList names = {QStringLiteral("Первая"),          QStringLiteral("Второй"),
                                   QStringLiteral("Третья"),          QStringLiteral("Четвёртый"),
                                   QStringLiteral("Четвёртый снова"), QStringLiteral("Пятая")};
        for (int row = 0; row < 6; ++row) {
            QVERIFY(review.marked(row).refusal.isEmpty());
            review.setPupil(row, names[row]);
        }
        QVERIFY(review.marked(3).suspectedRepeat.isEmpty());
        QVERIFY(!review.marked(4).suspectedRepeat.isEmpty());
        review.setRepeat(4, true);

        const SheetReview::Writing done = review.writeToJournal(QDateTime::currentDateTime());
        QCOMPARE(done.written, 5);
        QCOMPARE(done.repeated, 1);
        QStringList journal;
        for (const ocenka& e : readJournal(Files::Journal))
            journal.append(e.pupilName + u' ' + e.mark);
        QCOMPARE(journal,
                 (QStringList{"Первая 5", "Второй 5", "Третья 5", "Четвёртый 5", "Пятая 4"}));
        const QByteArray statistics = fileBytes(Files::Statistics);
        QCOMPARE(statistics.size(), 20 * statistika::Size);
        QCOMPARE(statistika::decode(statistics.constData() + 17 * statistika::Size).outcome,
                 QStringLiteral("n"));
        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(5));
        for (const LoggedRun& run : log.runs) {
            QCOMPARE(run.way, RunWay::Paper);
            QCOMPARE(run.work, Id);
            QCOMPARE(run.id.size(), 16);
        }
        QCOMPARE(review.writeToJournal(QDateTime::currentDateTime()).already, 5);
        QCOMPARE(readJournal(Files::Journal).size(), size_t(5));
    }

    // "Записать в журнал": each complete, named, marked sheet once, as a finished run; the
    // others are counted; the same sheet again, also in a new review after a restart and
    // with its name typed otherwise, is not written a second time.
    void writeToJournal_onceEachNamedMarkedSheet()
    {
        for (const QString& file : {Files::Journal, Files::Statistics})
            replaceFileContents(file, {});
        addPaperTest(sample());
        SheetReview review(readPaperTests(), fourTasks(), readWrittenSheets());
        review.addReadings({
            page(Id, 1, 1, {{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, E, F, E}}, 0.1f),
            page(Id, 2, 1, {{E, E, F, E}, {E, E, F, E}, {E, E, F, E}, {E, E, F, E}}, 0.2f),
            page(Id, 1, 1, {{F, E, E, E}, {E, U, E, E}, {E, E, E, F}, {E, F, E, E}}, 0.3f),
            refusedPage(),
        });
        review.addTyped(2, QStringLiteral("3 3 3 1"));
        review.setPupil(0, QStringLiteral("Иванов  Иван"));
        review.setPupil(2, QStringLiteral("Сидоров"));
        // A control character pasted with a name reaches no file.
        review.setPupil(4, QStringLiteral("Козлова\x01Анна"));

        const QDateTime at(QDate(2026, 12, 17), QTime(10, 0));
        const SheetReview::Writing first = review.writeToJournal(at);
        QCOMPARE(first.written, 2);
        QCOMPARE(first.withoutName, 1);
        QCOMPARE(first.unmarked, 1);
        QCOMPARE(first.refused, 1);
        QCOMPARE(first.already, 0);
        QVERIFY(first.failures.isEmpty());
        QVERIFY(review.written(0));
        QVERIFY(!review.written(1));

        const std::vector<ocenka> journal = readJournal(Files::Journal);
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[0].pupilName, QStringLiteral("Иванов Иван"));
        QCOMPARE(journal[0].mark, QStringLiteral("4"));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Козлова?Анна"));
        QVERIFY(!readWrittenSheets().join(u'\n').contains(QChar(1)));
        QCOMPARE(journal[1].mark, QStringLiteral("4"));
        const QByteArray statistics = fileBytes(Files::Statistics);
        QCOMPARE(statistics.size(), 8 * statistika::Size);
        QStringList outcomes;
        for (int k = 0; k < 8; ++k)
            outcomes.append(
                statistika::decode(statistics.constData() + k * statistika::Size).outcome);
        QCOMPARE(outcomes.join(QString()), QStringLiteral("yyyn"
                                                          "yyyn"));
        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.runs.size(), size_t(2));
        QCOMPARE(log.runs[0].pupil, QStringLiteral("Иванов Иван"));
        QCOMPARE(log.runs[0].topic, QStringLiteral("Физика. 7 класс"));
        QCOMPARE(log.runs[0].answerCount, 4u);
        QCOMPARE(answerDigits(log.answers[1].chosen), QStringLiteral("23"));
        QVERIFY(log.answers[1].right);
        QCOMPARE(answerDigits(log.answers[3].chosen), QStringLiteral("3"));
        QVERIFY(!log.answers[3].right);
        QCOMPARE(log.questions[log.answers[0].question].question.answer(2),
                 QStringLiteral("Ответ 2"));

        const SheetReview::Writing again = review.writeToJournal(at);
        QCOMPARE(again.written, 0);
        QCOMPARE(again.already, 2);

        SheetReview restarted(readPaperTests(), fourTasks(), readWrittenSheets());
        restarted.addTyped(1, QStringLiteral("1 23 4 2"));
        restarted.setPupil(0, QStringLiteral(" иванов иван "));
        QVERIFY(restarted.written(0));
        QCOMPARE(restarted.writeToJournal(at).already, 1);
        QCOMPARE(readJournal(Files::Journal).size(), size_t(2));
    }

    // The sheet shows a task's answers shuffled; the answers log keeps them, and the choice,
    // in the question's own numbering, under the identity a run at the computer gives it.
    void answersLog_inTheQuestionsOwnNumbering()
    {
        for (const QString& file : {Files::Journal, Files::Statistics})
            replaceFileContents(file, {});
        vopros own;
        own.question = QStringLiteral("Какие из тел — жидкости?");
        own.answer1 = QStringLiteral("вода");
        own.answer2 = QStringLiteral("лёд");
        own.answer3 = QStringLiteral("ртуть");
        own.answer4 = QStringLiteral("пар");
        own.rightAnswerCode = 13;
        own.pictureFile = QStringLiteral("n");
        // Answer 1 at circle 3, 2 at 1, 3 at 4, 4 at 2.
        vopros shown = own;
        shown.answer1 = own.answer2;
        shown.answer2 = own.answer4;
        shown.answer3 = own.answer1;
        shown.answer4 = own.answer3;
        shown.rightAnswerCode = 34;

        const PaperTest test = makePaperTest({{shown}}, QStringLiteral("Физика"),
                                             QDate(2026, 12, 16), {}, {makeOther(own), own});
        addPaperTest(test);
        const PaperTask task = readPaperTests().at(0).variants.at(0).at(0);
        QCOMPARE(task.rightCode, 34);
        QCOMPARE(task.answers, (QStringList{own.answer1, own.answer2, own.answer3, own.answer4}));
        QCOMPARE(task.identity,
                 QByteArray::number(questionIdentity(own), 16).rightJustified(16, '0'));

        SheetReview review(readPaperTests(), fourTasks());
        review.addTyped(1, QStringLiteral("34"));
        review.addTyped(1, QStringLiteral("3"));
        review.setPupil(0, QStringLiteral("Иванов Иван"));
        review.setPupil(1, QStringLiteral("Петров Пётр"));
        QCOMPARE(review.writeToJournal(QDateTime::currentDateTime()).written, 2);
        const AnswersLog log = readAnswersLog();
        QCOMPARE(log.questions.size(), size_t(1));
        QCOMPARE(log.questions[0].identity, questionIdentity(own));
        QCOMPARE(log.questions[0].question.answer(3), own.answer3);
        QCOMPARE(answerDigits(log.answers[0].chosen), QStringLiteral("13"));
        QVERIFY(log.answers[0].right);
        QCOMPARE(answerDigits(log.answers[1].chosen), QStringLiteral("1"));
        QVERIFY(!log.answers[1].right);
    }

    // Without the journal's file the result has nowhere to go: nothing at all is written.
    void writeToJournal_missingJournal_writesNothing()
    {
        replaceFileContents(Files::Statistics, {});
        SheetReview review({sample()}, fourTasks());
        review.addTyped(1, QStringLiteral("1 23 4 2"));
        review.setPupil(0, QStringLiteral("Иванов Иван"));
        QVERIFY_THROWS_EXCEPTION(AppError, review.writeToJournal(QDateTime::currentDateTime()));
        QCOMPARE(fileBytes(Files::Statistics).size(), 0);
        QVERIFY(!QFile::exists(Files::WrittenSheets));
        QVERIFY(!QFile::exists(Files::AnswersLog));
    }

    // The answers in the variant's order travel with the paper test; a file written before
    // they were kept still reads, without them.
    void paperTest_keepsTheAnswers()
    {
        addPaperTest(sample());
        const std::vector<PaperTest> read = readPaperTests();
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0], sample());
        QCOMPARE(read[0].variants[0][0].answers.size(), 4);
    }

    // Sheets printed by 7А's list bring their names; the pupils without a sheet are those no
    // page names, by their name or an alias, and none written from this test before.
    void pileByAList_namesFromTheCodeAndThePupilsWithout()
    {
        PaperTest test = sample();
        test.className = QStringLiteral("7А");
        test.pupils = {QStringLiteral("Андреев Андрей"), QStringLiteral("Борисова Вера")};
        SchoolClass schoolClass{QStringLiteral("7А"),
                                {{QStringLiteral("Андреев Андрей"), {}},
                                 {QStringLiteral("Борисова Вера"), {}},
                                 {QStringLiteral("Волков Ян"), {QStringLiteral("Волков Яня")}},
                                 {QStringLiteral("Громова Ия"), {}},
                                 {QStringLiteral("Дронов Лев"), {}}}};
        const Rows rows(4, {F, E, E, E});
        PageReading andreev = page(Id, 1, 1, rows, 0.2f);
        andreev.code.pupil = QStringLiteral("Андреев Андрей");
        PageReading unnamed = page(Id, 2, 1, rows, 0.3f);
        SheetReview review(
            {test}, fourTasks(),
            {writtenSheetKey(Id, 1, QStringLiteral("громова ия")),
             writtenSheetKey(QStringLiteral("99999999"), 1, QStringLiteral("Дронов Лев"))});
        review.addReadings({andreev, unnamed});
        QCOMPARE(review.className(), QStringLiteral("7А"));
        QCOMPARE(review.pupil(0), QStringLiteral("Андреев Андрей"));
        QCOMPARE(review.pupil(1), QString());
        QCOMPARE(review.withoutSheet(schoolClass),
                 (QStringList{QStringLiteral("Борисова Вера"), QStringLiteral("Волков Ян"),
                              QStringLiteral("Дронов Лев")}));
        review.setPupil(1, QStringLiteral(" волков яня"));
        QCOMPARE(review.withoutSheet(schoolClass),
                 (QStringList{QStringLiteral("Борисова Вера"), QStringLiteral("Дронов Лев")}));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestSheetReview)
#include "tst_sheet_review.moc"
