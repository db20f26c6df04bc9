/*
 * Drives the results windows of the running program as a user would: the journal window, the
 * statistics window with its clearing, ordering and CSV saving, the item analysis behind a
 * password, the diagram window with its charts and saved pictures, and the command-line exports. A
 * fresh application fixture per test supplies the data folder, scripted answers for modal dialogs,
 * password gates, file dialogs and message boxes, and a count of tones. Each modal dialog is
 * announced with fx->modals.expect before the click that opens it, because its handler runs while
 * the dialog is up and closes it. Cleanup then checks that every dialog went as scripted.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/short_text.h"
#include "results/answers_log.h"
#include "results/csv.h"
#include "results/diagram_window.h"
#include "results/journal_window.h"
#include "results/result_records.h"
#include "results/results_gates.h"
#include "results/statistics_window.h"
#include "support/app_fixture.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

namespace
{

// Names of the data files inside the fixture's data folder.
const QString Journal = QStringLiteral("ocenka2.dat");
const QString Statistics = QStringLiteral("statistika2.dat");

// One journal record per name and mark, all on one date, in the given order.
QByteArray journalEntries(const QList<QPair<QString, QString>>& namesAndMarks,
                          const QString& date = QStringLiteral("01.03.2010"))
{
    QByteArray bytes;
    for (const auto& [name, mark] : namesAndMarks) {
        ocenka e;
        e.date = date;
        e.pupilName = name;
        e.mark = mark;
        bytes.append(e.encode());
    }
    return bytes;
}

// One statistics record per text and outcome, all on one date; active is not set here.
QByteArray statisticsEntries(const QList<QPair<QString, QString>>& textsAndOutcomes,
                             const QString& date = QStringLiteral("02.03.2010"))
{
    QByteArray bytes;
    for (const auto& [text, outcome] : textsAndOutcomes) {
        statistika s;
        s.questionText = text;
        s.outcome = outcome;
        s.date = date;
        bytes.append(s.encode());
    }
    return bytes;
}

// Text of a named memo; the child must exist.
QString memoText(QWidget* window, const char* name)
{
    return window->findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
}

QString labelText(QWidget* window, const QString& name)
{
    return window->findChild<QLabel*>(name)->text();
}

// Clicks the centre of a named panel; these windows act on panel clicks.
void clickPanel(QWidget* window, const char* name)
{
    auto* panel = window->findChild<QWidget*>(QString::fromLatin1(name));
    Q_ASSERT_X(panel, "clickPanel", name);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
}

// Triggers a named action directly, with no menu involved.
void trigger(QWidget* window, const char* action)
{
    auto* found = window->findChild<QAction*>(QString::fromLatin1(action));
    Q_ASSERT_X(found, "trigger", action);
    found->trigger();
}

} // namespace

// Each test gets its own fixture and running program, built in init and torn down in cleanup.
class TestResultsWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    // Opens the journal from the main window and plays `inside` while it is up; gives the
    // memo's text as the window was shown.
    QString openJournal(const std::function<void(QDialog&)>& inside = {})
    {
        // The handler reads the memo first, so the text is as the window opened, before inside
        // changes anything; Panel1 then closes the dialog, and its result goes back to the modal
        // runner.
        QString shown;
        fx->modals.expect(QStringLiteral("OKRightDlg3_1"), [&](QDialog& d) {
            shown = memoText(&d, "Memo1");
            if (inside)
                inside(d);
            clickPanel(&d, "Panel1");
            return d.result();
        });
        // This click opens the journal modally, so the expectation above must already be
        // registered.
        clickPanel(fx->program.Form1(), "Panel5");
        return shown;
    }

    // Opens the statistics from the main window and plays `inside` while it is up.
    void withStatistics(const std::function<void(QDialog&)>& inside)
    {
        // After inside, Panel4 closes the statistics window; Panel10 on the main window opens it.
        fx->modals.expect(QStringLiteral("Form5"), [&](QDialog& d) {
            inside(d);
            clickPanel(&d, "Panel4");
            return d.result();
        });
        clickPanel(fx->program.Form1(), "Panel10");
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture for each test: fresh data files, a bank of three questions, the program
        // started.
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(3));
        fx->start();
        // Message boxes from starting are dropped, so each test sees only its own.
        fx->boxes.clear();
    }

    void cleanup()
    {
        // Read before the reset, so the fixture is torn down even when the check then fails.
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
    }

    // ---- Journal -------------------------------------------------------------------------

    void journalShowsOneLinePerEntry()
    {
        // A named pupil and an unnamed one, with marks 4 and 5.
        fx->writeFile(Journal, journalEntries({{QStringLiteral("Петров Иван"), "4"}, {"", "5"}}));
        const QString shown = openJournal();
        QCOMPARE(shown, QStringLiteral("01.03.2010 ----- Петров Иван") + QString(19, u'-') +
                            QStringLiteral("4\n01.03.2010 ----- ?? ??") + QString(25, u'-') + u'5');
        // A normal opening shows no message box.
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->program.OKRightDlg3_1()->windowTitle(), QStringLiteral("     Журнал оценок"));
        QCOMPARE(fx->program.OKRightDlg3_1()->size(), QSize(662, 416));
    }

    void emptyJournalOpensEmpty() { QCOMPARE(openJournal(), QString()); }

    void missingJournalKeepsTheWindowClosed()
    {
        // Without the journal file the window is not opened at all; one error box gives the
        // not-found text and the full path.
        fx->removeFile(Journal);
        clickPanel(fx->program.Form1(), "Panel5");
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(Journal))});
        QVERIFY(fx->modals.shown.isEmpty());
    }

    void journalClearing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cleared");
        // The password is compared with case: the lowercase first letter fails.
        QTest::newRow("right password") << "Учитель" << true;
        QTest::newRow("wrong password") << "учитель" << false;
    }
    void journalClearing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cleared);
        // Set before opening, so the gate inside the window checks against it.
        fx->setPassword(QStringLiteral("Учитель"));
        const QByteArray entries = journalEntries({{QStringLiteral("Петров"), "3"}});
        fx->writeFile(Journal, entries);
        // The answers log is not the journal's: its clearing leaves the log alone.
        const QByteArray answers = encodeRunRecord(RunRecord{});
        fx->writeFile(QStringLiteral("otvety.dat"), answers);
        QString afterGate;
        openJournal([&](QDialog& d) {
            // Registered inside the journal window, before Panel2 is clicked: the gate answers
            // with typed, and after a wrong password a notice dialog follows and is confirmed.
            fx->modals.expectGate(QStringLiteral("PasswordDlg"), typed);
            if (!cleared)
                fx->modals.expectOk(QStringLiteral("OKRightDlg1"));
            clickPanel(&d, "Panel2");
            afterGate = memoText(&d, "Memo1");
        });
        // With the right password the journal file is emptied; with the wrong one it stays as
        // written.
        QCOMPARE(fx->readFile(Journal).isEmpty(), cleared);
        QCOMPARE(fx->readFile(QStringLiteral("otvety.dat")), answers);
        // The memo read right after the gate is empty only after a clearing.
        QCOMPARE(afterGate.isEmpty(), cleared);
        // A wrong password sounds one tone; a right one sounds none.
        QCOMPARE(fx->tone.count, cleared ? 0 : 1);
        // In both cases the password field is emptied afterwards, so the next gate starts blank.
        QVERIFY(fx->program.PasswordDlg()
                    ->findChild<QLineEdit*>(QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
        // A second opening reads the file again and shows the same outcome.
        QCOMPARE(openJournal().isEmpty(), cleared);
    }

    // The journal could not be rewritten: the error box, and the list stays as it was.
    void failedClearingKeepsTheList()
    {
        fx->writeFile(Journal, journalEntries({{QStringLiteral("Петров"), "3"}}));
        QString afterGate;
        openJournal([&](QDialog& d) {
            // While the window is open, the journal is replaced by a folder of the same name, so
            // the clearing cannot rewrite it.
            fx->removeFile(Journal);
            QVERIFY(QDir(fx->dir.path()).mkdir(Journal));
            // The gate is passed with empty text; the single error box checked below shows that
            // the clearing went on to the write.
            fx->modals.expectGate(QStringLiteral("PasswordDlg"), QString());
            clickPanel(&d, "Panel2");
            afterGate = memoText(&d, "Memo1");
        });
        QCOMPARE(fx->boxes.errors().size(), 1);
        // The memo keeps the old entry, since the file was not rewritten.
        QVERIFY(afterGate.contains(QStringLiteral("Петров")));
    }

    void journalSavedAsCsv()
    {
        // A name with a semicolon and quotes, which must survive the CSV.
        fx->writeFile(Journal, journalEntries({{QStringLiteral("Иванов; \"Петя\""), "5"}}));
        // A save name without extension; the file appears as журнал.csv, so .csv is added.
        fx->fileDialogs.saveNames = {fx->path(QStringLiteral("журнал"))};
        openJournal([&](QDialog& d) { trigger(&d, "SaveCsvAction"); });
        // The CSV header and the one row, the name intact through quoting.
        QCOMPARE(parseCsv(fx->readFile(QStringLiteral("журнал.csv"))),
                 (CsvRows{{"Дата", "Ученик", "Оценка"},
                          {"01.03.2010", QStringLiteral("Иванов; \"Петя\""), "5"}}));
        // Cancelled: nothing written, nothing said.
        openJournal([&](QDialog& d) { trigger(&d, "SaveCsvAction"); });
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // ---- Statistics ----------------------------------------------------------------------

    void openingResetsTheWindow()
    {
        // Opened fresh, the window has its fixed title, size and headings, and every computed
        // label and the listing are empty.
        withStatistics([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Статистика"));
            QCOMPARE(d.size(), QSize(954, 694));
            QCOMPARE(labelText(&d, "Label1"), QStringLiteral("Статистика ответов на вопросы"));
            QCOMPARE(labelText(&d, "Label4"), QStringLiteral("Статистика оценок в журнале"));
            for (const char* name : {"Label2", "Label3", "Label7", "Label8", "Label11", "Label12"})
                QVERIFY(labelText(&d, QString::fromLatin1(name)).isEmpty());
            QVERIFY(memoText(&d, "Memo2").isEmpty());
        });
    }

    void computationListsAndSummarizes()
    {
        // Трудный has two y and one n, so 67%; Лёгкий is all right and so is not listed.
        fx->writeFile(Statistics,
                      statisticsEntries(
                          {{"Трудный", "y"}, {"Лёгкий", "y"}, {"Трудный", "n"}, {"Трудный", "y"}}));
        // Marks 5 4 4 on one date and 3 2 on a later one, so the period spans both dates.
        fx->writeFile(Journal, journalEntries({{"a", "5"}, {"b", "4"}, {"c", "4"}}) +
                                   journalEntries({{"d", "3"}, {"e", "2"}}, "09.03.2010"));
        withStatistics([&](QDialog& d) {
            // Panel1 computes both the question listing and the journal summary.
            clickPanel(&d, "Panel1");
            QCOMPARE(memoText(&d, "Memo2"),
                     QStringLiteral("Трудный\nОтветили  67%\n") + QString(215, u'_'));
            // Label1 gets the heading with both dates, here the same day.
            QCOMPARE(labelText(&d, "Label1"),
                     QStringLiteral("Статистика ответов на вопросы с  02.03.2010  по  02.03.2010"));
            // Label13 holds the journal's period, from its first date to its last.
            QCOMPARE(labelText(&d, "Label13"), QStringLiteral("с   01.03.2010  по  09.03.2010"));
            // 18 over 5 is 3,6, and 3 good marks of 5 make 60%.
            QCOMPARE(labelText(&d, "Label3"), QStringLiteral("Средний балл - 3,6"));
            QCOMPARE(labelText(&d, "Label2"), QStringLiteral("Качество знаний - 60%"));
            // Label8 shows the two fours; Label7, Label11 and Label12 each show 1, for the five,
            // the three and the two.
            QCOMPARE(labelText(&d, "Label7"), QStringLiteral("1"));
            QCOMPARE(labelText(&d, "Label8"), QStringLiteral("2"));
            QCOMPARE(labelText(&d, "Label11"), QStringLiteral("1"));
            QCOMPARE(labelText(&d, "Label12"), QStringLiteral("1"));
        });
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    void emptyFiles()
    {
        withStatistics([&](QDialog& d) {
            clickPanel(&d, "Panel1");
            // An empty statistics file gives a fixed no-data line in the memo.
            QCOMPARE(memoText(&d, "Memo2"), QStringLiteral("    Нет данных опроса"));
            // An empty journal gives the no-marks text in place of the period.
            QCOMPARE(labelText(&d, "Label13"), QStringLiteral("-  нет оценок в журнале."));
            // The heading stays without dates.
            QCOMPARE(labelText(&d, "Label1"), QStringLiteral("Статистика ответов на вопросы"));
            // The four mark counts show 0, while the average label stays empty.
            for (const char* name : {"Label7", "Label8", "Label11", "Label12"})
                QCOMPARE(labelText(&d, QString::fromLatin1(name)), QStringLiteral("0"));
            QVERIFY(labelText(&d, "Label3").isEmpty());
        });
    }

    // The list stays; the journal summary stops at the mark that is no number.
    void aMarkThatIsNoNumberStopsTheSummary()
    {
        fx->writeFile(Statistics, statisticsEntries({{"Q", "n"}}));
        fx->writeFile(Journal, journalEntries({{"a", "5"}, {"b", "x"}}));
        withStatistics([&](QDialog& d) {
            // The listing of Q is shown although the journal summary fails.
            clickPanel(&d, "Panel1");
            QVERIFY(memoText(&d, "Memo2").startsWith(QStringLiteral("Q\n")));
            // The summary stopped, so no mark count is shown.
            QVERIFY(labelText(&d, "Label7").isEmpty());
        });
        // One box with the bare parse error, without the file name.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{QStringLiteral("'x' is not a valid integer value")});
    }

    // Before any computation the ordering only clears the list; after a clearing it still
    // orders what was computed before.
    void orderingWorksOnTheLastComputation()
    {
        // A is 1 of 2, so 50%; B is 0; C is 100; D is 2 of 3, so 67%.
        fx->writeFile(Statistics, statisticsEntries({{"A", "y"},
                                                     {"A", "n"},
                                                     {"B", "n"},
                                                     {"C", "y"},
                                                     {"D", "n"},
                                                     {"D", "y"},
                                                     {"D", "y"}}));
        withStatistics([&](QDialog& d) {
            // Text is put in the memo to see that ordering clears it.
            d.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))
                ->setPlainText(QStringLiteral("x"));
            // Ordering with nothing computed leaves the memo empty.
            clickPanel(&d, "Panel3");
            QVERIFY(memoText(&d, "Memo2").isEmpty());

            clickPanel(&d, "Panel1");
            // The statistics clearing gate is passed with empty text; the click on Panel2 then
            // empties the file.
            fx->modals.expectGate(QStringLiteral("PasswordDlg123"), QString());
            clickPanel(&d, "Panel2");
            QVERIFY(fx->readFile(Statistics).isEmpty());
            // Ordering after the clearing still uses the results computed before it.
            clickPanel(&d, "Panel3");
            const QStringList lines = memoText(&d, "Memo2").split(u'\n');
            QCOMPARE(lines.size(), 9); // C, all right, takes part but is not listed
            // Ascending: B at 0, A at 50, D at 67; each text opens its block of three lines.
            QCOMPARE((QStringList{lines[0], lines[3], lines[6]}), (QStringList{"B", "A", "D"}));
            // A's share line comes right after its text.
            QCOMPARE(lines[4], QStringLiteral("Ответили  50%"));
        });
        // The window keeps the ordered results, with C, at 100%, last.
        QCOMPARE(fx->program.Form5()->questionResults().back().questionText, QStringLiteral("C"));
    }

    void statisticsClearing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("right password") << "секрет" << true;
        QTest::newRow("wrong password") << "Секрет" << false;
    }
    void statisticsClearing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cleared);
        // The password is lowercase; the capitalised one in the wrong row fails.
        fx->setPassword(QStringLiteral("секрет"));
        const QByteArray entries = statisticsEntries({{"Q", "n"}});
        fx->writeFile(Statistics, entries);
        fx->writeFile(Journal, journalEntries({{"a", "5"}}));
        withStatistics([&](QDialog& d) {
            // Computed first, so that there are labels and a listing to clear.
            clickPanel(&d, "Panel1");
            fx->modals.expectGate(QStringLiteral("PasswordDlg123"), typed);
            if (!cleared)
                fx->modals.expectOk(QStringLiteral("OKRightDlg1"));
            clickPanel(&d, "Panel2");
            // A clearing empties the listing and the heading, quality and average labels; a
            // refusal leaves them as they were.
            QCOMPARE(memoText(&d, "Memo2").isEmpty(), cleared);
            for (const char* name : {"Label1", "Label2", "Label3"})
                QCOMPARE(labelText(&d, QString::fromLatin1(name)).isEmpty(), cleared);
            // The mark counts stay until the next computation.
            QCOMPARE(labelText(&d, "Label7"), QStringLiteral("1"));
            QVERIFY(!labelText(&d, "Label13").isEmpty());
        });
        // The statistics file is emptied only with the right password, and the wrong one costs one
        // tone.
        QCOMPARE(fx->readFile(Statistics), cleared ? QByteArray() : entries);
        QCOMPARE(fx->tone.count, cleared ? 0 : 1);
    }

    void statisticsSavedAsCsvWithEveryQuestion()
    {
        // A text with a semicolon, quotes and a line break, answered wrong, and an all-right
        // question.
        fx->writeFile(Statistics,
                      statisticsEntries({{"Сколько; \"ног\"\nу паука?", "n"}, {"Лёгкий", "y"}}));
        // This name already ends in .csv and is used as it is.
        fx->fileDialogs.saveNames = {fx->path(QStringLiteral("итоги.csv"))};
        // Saved without computing first; the export still has both questions.
        withStatistics([&](QDialog& d) { trigger(&d, "SaveCsvAction"); });
        // Every question is in the CSV, including the all-right one that the listing leaves out.
        QCOMPARE(parseCsv(fx->readFile(QStringLiteral("итоги.csv"))),
                 (CsvRows{{"Вопрос", "Верно", "Неверно", "Процент"},
                          {QStringLiteral("Сколько; \"ног\"\nу паука?"), "0", "1", "0"},
                          {"Лёгкий", "1", "0", "100"}}));
    }

    // ---- Item analysis -------------------------------------------------------------------

    // From the statistics list, behind its password: the analysis of the answers log, its
    // own clearing behind the same password, and the diagram's third chart.
    void analysisBehindTheStatisticsPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opened");
        QTest::newRow("right password") << "секрет" << true;
        QTest::newRow("wrong password") << "Секрет" << false;
    }
    void analysisBehindTheStatisticsPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opened);
        fx->setPassword(QStringLiteral("секрет"));
        // Two runs go into the answers log over the same two questions: one all right with mark 5,
        // and one with no answer chosen, all wrong, with mark 2.
        for (const bool right : {true, false}) {
            RunRecord run;
            run.finishedAt = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
            run.topic = QStringLiteral("Тема");
            run.mark = right ? QStringLiteral("5") : QStringLiteral("2");
            for (const vopros& q : makeQuestions(2))
                run.answers.push_back(AnsweredQuestion{
                    q, right ? answerSetOfCode(q.rightAnswerCode) : AnswerSet(0), right, 10});
            appendAnswersLog(run);
        }
        // -1 means that the analysis window never opened.
        int rowsShown = -1;
        int rowsAfterClearing = -1;
        withStatistics([&](QDialog& d) {
            // The analysis gate from the statistics window: with the right password the analysis
            // window follows and is scripted, otherwise a notice is confirmed.
            fx->modals.expectGate(QStringLiteral("PasswordDlgAnalysis"), typed);
            if (opened)
                fx->modals.expect(QStringLiteral("FormAnalysis"), [&](QDialog& analysis) {
                    auto* table = analysis.findChild<QTableWidget*>(QStringLiteral("Table"));
                    // Rows before the clearing.
                    rowsShown = table->rowCount();
                    // The analysis's own clearing has a gate of its own, answered with the same
                    // password.
                    fx->modals.expectGate(QStringLiteral("PasswordDlgAnalysisClear"),
                                          QStringLiteral("секрет"));
                    clickButton(analysis, QStringLiteral("ClearBtn"));
                    // The clearing empties the table while the window stays open.
                    rowsAfterClearing = table->rowCount();
                    clickButton(analysis, QStringLiteral("CloseBtn"));
                    return analysis.result();
                });
            else
                fx->modals.expectOk(QStringLiteral("OKRightDlg1"));
            trigger(&d, "AnalysisAction");
        });
        // No error box in either case.
        QCOMPARE(fx->boxes.errors(), QStringList());
        // Two rows shown and none after the clearing, or -1 for both when the window never opened.
        QCOMPARE(rowsShown, opened ? 2 : -1);
        QCOMPARE(rowsAfterClearing, opened ? 0 : -1);
        // The answers log is emptied only when the analysis was opened and cleared.
        QCOMPARE(fx->readFile(QStringLiteral("otvety.dat")).isEmpty(), opened);
        if (opened) {
            // The analysis shown last reached the diagram: after the clearing, no points.
            QChart* items = fx->program.FormDiagram()
                                ->findChild<QChartView*>(QStringLiteral("ItemsChart"))
                                ->chart();
            // The items chart keeps its six series with no data left, and its title counts 0
            // pupils.
            QCOMPARE(items->series().size(), 6);
            QVERIFY(items->title().contains(QStringLiteral("учеников: 0")));
        }
    }

    // ---- Diagram -------------------------------------------------------------------------

    void diagramFollowsTheLastComputation()
    {
        // Первый is 1 of 2, so 50; Второй is 0; Третий is 100.
        fx->writeFile(Statistics,
                      statisticsEntries(
                          {{"Первый", "y"}, {"Второй", "n"}, {"Первый", "n"}, {"Третий", "y"}}));
        // Marks 5 4 4 2: counts 1, 2, 0, 1; 15/4 gives 3,75; 3 good of 4 give 75%.
        fx->writeFile(Journal, journalEntries({{"a", "5"}, {"b", "4"}, {"c", "4"}, {"d", "2"}}));
        // Two save names, in the order the two save buttons are clicked; the first has no
        // extension and is saved as оценки.png.
        fx->fileDialogs.saveNames = {fx->path(QStringLiteral("оценки")),
                                     fx->path(QStringLiteral("вопросы.png"))};
        withStatistics([&](QDialog& d) {
            clickPanel(&d, "Panel1");
            // The diagram opens as a modal from the statistics window; both charts are saved, and
            // then it is closed.
            fx->modals.expect(QStringLiteral("FormDiagram"), [&](QDialog& diagram) {
                clickButton(diagram, QStringLiteral("SaveMarksBtn"));
                clickButton(diagram, QStringLiteral("SaveSharesBtn"));
                clickButton(diagram, QStringLiteral("CloseBtn"));
                return diagram.result();
            });
            trigger(&d, "DiagramAction");
        });
        QVERIFY(fx->boxes.shown.isEmpty());

        // The charts are read after both windows have closed, from the program's diagram form.
        QChart* marks = fx->program.FormDiagram()
                            ->findChild<QChartView*>(QStringLiteral("MarksChart"))
                            ->chart();
        auto* markSeries = qobject_cast<QAbstractBarSeries*>(marks->series().value(0));
        QVERIFY(markSeries);
        QBarSet* markSet = markSeries->barSets().value(0);
        QCOMPARE((QList<qreal>{markSet->at(0), markSet->at(1), markSet->at(2), markSet->at(3)}),
                 (QList<qreal>{1, 2, 0, 1}));
        auto* markAxis = qobject_cast<QBarCategoryAxis*>(marks->axes(Qt::Horizontal).value(0));
        QCOMPARE(markAxis->categories(), (QStringList{"5", "4", "3", "2"}));
        QVERIFY(marks->title().contains(QStringLiteral("Средний балл - 3,75")));
        QVERIFY(marks->title().contains(QStringLiteral("Качество знаний - 75%")));

        QChart* shares = fx->program.FormDiagram()
                             ->findChild<QChartView*>(QStringLiteral("SharesChart"))
                             ->chart();
        auto* shareSeries = qobject_cast<QHorizontalBarSeries*>(shares->series().value(0));
        QVERIFY(shareSeries);
        auto* shareAxis = qobject_cast<QBarCategoryAxis*>(shares->axes(Qt::Vertical).value(0));
        QBarSet* shareSet = shareSeries->barSets().value(0);
        // Drawn bottom up: the least known question is the last category, at the top.
        QCOMPARE(shareAxis->categories(), (QStringList{"3. Третий", "2. Первый", "1. Второй"}));
        // Bar values follow the categories: 100 at the bottom, 0 at the top.
        QCOMPARE((QList<qreal>{shareSet->at(0), shareSet->at(1), shareSet->at(2)}),
                 (QList<qreal>{100, 50, 0}));

        // Drawn for paper: an A4 page's width at 300 dpi, whatever the window's size.
        for (const QString& name : {QStringLiteral("оценки.png"), QStringLiteral("вопросы.png")}) {
            QImage picture;
            QVERIFY2(picture.load(fx->path(name), "PNG"), qPrintable(name));
            QCOMPARE(picture.width(), 2480);
            QCOMPARE(picture.dotsPerMeterX(), 11811);
            QCOMPARE(picture.dotsPerMeterY(), 11811);
        }
        // The marks picture also has a fixed height of 1754.
        QImage marksPicture(fx->path(QStringLiteral("оценки.png")), "PNG");
        QCOMPARE(marksPicture.height(), 1754);
    }

    // Many questions: a bar of the same height for each in a scrolling area, labels whole
    // and distinct, percentages apart, the whole question on hover, and a picture as tall
    // as the bars need. The window still fits a 1366x768 screen with its frame.
    void questionChartStaysReadable_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("100 questions") << 100;
        QTest::newRow("300 questions") << 300;
    }
    void questionChartStaysReadable()
    {
        QFETCH(int, count);
        QList<QPair<QString, QString>> entries;
        QStringList texts;
        // Each text is numbered, and all share a long common part.
        for (int i = 0; i < count; ++i) {
            texts.append(QStringLiteral("Вопрос о движении тела номер %1: какая сила действует "
                                        "на тело, брошенное под углом к горизонту?")
                             .arg(i + 1));
            // Shares from 0 to 100% in steps, so that many bars have equal percentages.
            for (int k = 0; k < 4; ++k)
                entries.append({texts.last(), k < i % 5 ? "y" : "n"});
        }
        // Each question gets four records, i % 5 of them y, so shares are 0, 25, 50, 75 or 100%
        // and repeat every five questions.
        fx->writeFile(Statistics, statisticsEntries(entries));
        // Only computed, without opening the diagram; the diagram form is then shown directly.
        withStatistics([&](QDialog& d) { clickPanel(&d, "Panel1"); });

        TFormDiagram* diagram = fx->program.FormDiagram();
        // At most 1000 wide, whatever the count.
        QVERIFY(diagram->width() <= 1000);
        QVERIFY(diagram->height() <= 680 - 40); // the frame's title bar takes the rest
        // Shown as a normal window, not modally, so the test goes on while it is up.
        diagram->show();
        auto* tabs = diagram->findChild<QTabWidget*>(QStringLiteral("Tabs"));
        tabs->setCurrentWidget(diagram->findChild<QWidget*>(QStringLiteral("SharesTab")));
        QVERIFY(QTest::qWaitForWindowExposed(diagram));
        // Lets layouts settle before sizes are read.
        QCoreApplication::processEvents();

        auto* view = diagram->findChild<QChartView*>(QStringLiteral("SharesChart"));
        auto* scroll = diagram->findChild<QScrollArea*>(QStringLiteral("SharesScroll"));
        // At least 24 pixels of chart per bar, 7200 for 300 questions, which makes the chart
        // taller than the scroll area's viewport.
        QVERIFY(view->height() >= count * 24);
        QVERIFY(scroll->viewport()->height() < view->height());
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Opened at the top, where the least known questions are; the wheel over the chart
        // scrolls it.
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        // The centre of the visible part, in the chart viewport's coordinates.
        const QPoint middle =
            view->viewport()->mapFrom(scroll->viewport(), scroll->viewport()->rect().center());
        // One wheel notch down, -120.
        QWheelEvent wheel(middle, view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the system, as QTest's mouse does: only such a wheel event goes on to the
        // parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Sent to the chart's viewport; the scroll bar moving shows that the wheel reached the
        // scroll area.
        QApplication::instance()->notify(view->viewport(), &wheel);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        QChart* chart = view->chart();
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
        const QStringList categories = axis->categories();
        // One category per question, all distinct.
        QCOMPARE(categories.size(), count);
        QCOMPARE(QSet<QString>(categories.cbegin(), categories.cend()).size(), count);

        QSet<QString> shownTexts;
        QList<QRectF> percentBoxes;
        static const QRegularExpression percent(QStringLiteral("^\\d+%$"));
        // Collects the visible text of both kinds of text items in the scene; a percentage is
        // digits followed by %.
        for (QGraphicsItem* item : view->scene()->items()) {
            QString shown;
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                shown = text->toPlainText();
            else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                shown = simple->text();
            if (!item->isVisible() || shown.isEmpty())
                continue;
            shownTexts.insert(shown);
            if (percent.match(shown).hasMatch())
                percentBoxes.append(item->sceneBoundingRect());
        }
        for (const QString& label : categories)
            QVERIFY2(shownTexts.contains(label), qPrintable(label));
        // Every bar, also one of 0%, has its percentage, none over another.
        QCOMPARE(percentBoxes.size(), count);
        // Sorting by top lets neighbours be compared pair by pair.
        std::sort(percentBoxes.begin(), percentBoxes.end(),
                  [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        for (qsizetype i = 1; i < percentBoxes.size(); ++i)
            QVERIFY2(!percentBoxes[i - 1].intersects(percentBoxes[i]),
                     qPrintable(QString::number(i)));

        // The pointer resting on a row shows its whole question, also on a row of 0%.
        QList<int> order; // least known first, in the statistics' order among equal shares
        // Order of places: first every i with i % 5 == 0 (share 0), then i % 5 == 1, and so on.
        // With 100 questions, place 50 is the 10th of the 50% group, i = 47.
        for (int share = 0; share < 5; ++share)
            for (int i = share; i < count; i += 5)
                order.append(i);
        auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().value(0));
        // Place 1, the middle and the last, each found by its category, which counts from the
        // bottom.
        for (const int place : {1, count / 2, count}) {
            const int category = count - place; // the bars run bottom up
            // A point halfway, at 50, along the bar row of that category, in chart coordinates.
            const QPointF row = chart->mapToPosition(QPointF(50, category), series);
            // Scrolled into view first, since the mapping to view coordinates depends on the
            // scroll position.
            scroll->ensureVisible(0, int(row.y()));
            QCoreApplication::processEvents();
            const QPoint at = view->mapFromScene(chart->mapToScene(row));
            // A tooltip request, as the system sends one when the pointer rests.
            QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &rest);
            // QTRY waits, since the tooltip may show only after the event.
            QTRY_VERIFY(QToolTip::isVisible());
            const QString tooltip = QToolTip::text();
            QVERIFY2(tooltip.contains(QString::number(place) + QStringLiteral(". ") +
                                      texts[order[place - 1]]),
                     qPrintable(tooltip));
            // With 25 per right answer of 4, the share is 25 * (i % 5); for i = 47 that is 50.
            const int share = 25 * (order[place - 1] % 5);
            QVERIFY2(tooltip.contains(QStringLiteral("Верных ответов: %1%").arg(share)),
                     qPrintable(tooltip));
            // Hidden so that the next place's tooltip is a new one.
            QToolTip::hideText();
        }

        // Saved from the shown window with one queued name.
        fx->fileDialogs.saveNames = {fx->path(QStringLiteral("вопросы.png"))};
        clickButton(*diagram, QStringLiteral("SaveSharesBtn"));
        diagram->hide();
        QCOMPARE(fx->boxes.errors(), QStringList());
        QImage picture;
        QVERIFY(picture.load(fx->path(QStringLiteral("вопросы.png")), "PNG"));
        // An A4 page's width at print resolution (300 dpi, or a little less where that
        // would make a picture too large for image viewers), at least 4 mm for a bar.
        const double dotsPerMm = picture.dotsPerMeterX() / 1000.0;
        QCOMPARE(picture.dotsPerMeterY(), picture.dotsPerMeterX());
        // Between 200 dpi (200/25.4 dots per mm) and 300 dpi (11.811 dots per mm).
        QVERIFY2(dotsPerMm >= 200 / 25.4 && dotsPerMm <= 11.811,
                 qPrintable(QString::number(dotsPerMm)));
        // 210 mm wide, within half a millimetre.
        QVERIFY(qAbs(picture.width() / dotsPerMm - 210) < 0.5);
        // At least 4 mm of height per bar, 1200 mm for 300 questions.
        QVERIFY(picture.height() / dotsPerMm >= count * 4);
        // 100 questions still fit at the full 300 dpi.
        if (count == 100)
            QCOMPARE(picture.dotsPerMeterX(), 11811);
    }

    // ---- Command line --------------------------------------------------------------------

    void commandLineExports_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file");
        QTest::newRow("journal") << "--export-journal" << Journal;
        QTest::newRow("statistics") << "--export-statistics" << Statistics;
    }
    void commandLineExports()
    {
        QFETCH(QString, option);
        QFETCH(QString, file);
        fx->writeFile(Journal, journalEntries({{"a", "5"}}));
        fx->writeFile(Statistics, statisticsEntries({{"Q", "y"}}));
        // The program itself, run as a separate process in the data folder.
        QProcess program;
        program.setWorkingDirectory(fx->dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display needed
        // DISPLAY is removed too, so the export must work with no display at all.
        env.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(env);
        // ZACHET_PROGRAM is a string-literal macro giving the program's path.
        program.start(QStringLiteral(ZACHET_PROGRAM), {option, QStringLiteral("out.csv")});
        // Waits up to 60 seconds for the export to end.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        // The header plus the one record: two rows.
        QCOMPARE(parseCsv(fx->readFile(QStringLiteral("out.csv"))).size(), 2);

        // Without its source file, the same export must fail.
        fx->removeFile(file);
        program.start(QStringLiteral(ZACHET_PROGRAM), {option, QStringLiteral("again.csv")});
        QVERIFY(program.waitForFinished(60000));
        // A failed export exits with code 1.
        QCOMPARE(program.exitCode(), 1);
        // The two lines of the box, the text in Russian on the console, then the file in the
        // data folder.
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()).trimmed(),
                 fileError(QStringLiteral("Файл не найден"), fx->path(file)));
        // The failed export writes no output file.
        QVERIFY(!fx->exists(QStringLiteral("again.csv")));
    }
};

// Full application main, since these tests build widgets.
QTEST_MAIN(TestResultsWindows)
#include "tst_results_windows.moc"
