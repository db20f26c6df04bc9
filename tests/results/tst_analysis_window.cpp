/*
 * Drives the results analysis window through its widgets, found by object name, against a log
 * written once into a temporary folder. initTestCase switches into that folder, installs fake
 * message boxes, file dialogs and a modal script, then writes the planted class and one "Механика"
 * run. init builds, loads and shows a fresh window for every test, and cleanup destroys it before
 * checking that each scripted dialog was answered and none came unasked. Each test then reads the
 * table, summary label, saved CSV or PDF to check counts, order, colours, layout and the printed
 * report.
 */
#include "common/dialog_seams.h"
#include "common/messages.h"
#include "planted_log.h"
#include "results/analysis_window.h"
#include "results/csv.h"
#include "results/report_details.h"
#include "support/fakes.h"
#include "support/modal_script.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Table column indices the tests name: the question text at 0, the revision cell at 10 and the
// advice at 11, of twelve columns.
enum Column { QuestionColumn = 0, RevisionColumn = 10, AdviceColumn = 11, ColumnCount = 12 };

// The report's heading as a teacher types it.
ModalScript::Action typeDetails(const QString& className)
{
    // Fills the heading fields, presses OK and hands the dialog's result back to the modal script
    // as its return code.
    return [className](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("ClassEdit"))->setText(className);
        dialog.findChild<QLineEdit*>(QStringLiteral("SubjectEdit"))->setText("Физика");
        dialog.findChild<QLineEdit*>(QStringLiteral("TeacherEdit"))->setText("Иванова И. И.");
        clickButton(dialog, QStringLiteral("OKBtn"));
        return dialog.result();
    };
}

} // namespace

// The analysis window through its widgets, on the planted class of "Физика. 9 класс"
// (fourteen pupils, fifteen runs) and one run of "Механика".
class TestAnalysisWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Restored in cleanupTestCase so the process leaves the temporary folder before it is removed.
    QString previousDir;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    ModalScript modals;
    // Recreated in init and destroyed in cleanup, so a topic, date or sort chosen in one test does
    // not carry over.
    std::unique_ptr<TFormAnalysis> window;

    QTableWidget* table() const
    {
        return window->findChild<QTableWidget*>(QStringLiteral("Table"));
    }
    QString summary() const
    {
        return window->findChild<QLabel*>(QStringLiteral("SummaryLabel"))->text();
    }
    // Reads the rows in their displayed order, so after a sort it gives the sorted order.
    QStringList questionColumn() const
    {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r)
            texts << table()->item(r, QuestionColumn)->text();
        return texts;
    }
    // Gives -1 when the question is not shown.
    int rowOf(const QString& text) const { return int(questionColumn().indexOf(text)); }
    void chooseTopic(const QString& topic)
    {
        auto* topics = window->findChild<QComboBox*>(QStringLiteral("TopicBox"));
        // Choosing through the combo box makes the window react as to a user; a topic not in the
        // list gives index -1 and clears the choice.
        topics->setCurrentIndex(topics->findText(topic));
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        // Entered before the log is written, so otvety.dat and the CSV and PDF files the tests
        // save all lie in the temporary folder.
        QDir::setCurrent(dir.path());
        setMessageBoxes(&boxes);
        setFileDialogs(&files);
        // The fakes go in before any window exists, so no real dialog can open during the tests.
        modals.install();
        planted::writeLog();
        // A sixteenth run under another topic, copied from the strongest pupil but with one
        // question "M", answered right.
        RunRecord mechanics = planted::runOf(13);
        mechanics.topic = QStringLiteral("Механика");
        mechanics.answers = {planted::answer(QStringLiteral("M"), 1)};
        appendAnswersLog(mechanics);
    }
    void cleanupTestCase()
    {
        modals.uninstall();
        setMessageBoxes(nullptr);
        setFileDialogs(nullptr);
        QDir::setCurrent(previousDir);
    }
    void init()
    {
        boxes.clear();
        // Removing the remembered heading lets the report test see only what it typed itself.
        QFile::remove(Files::ReportDetails);
        window = std::make_unique<TFormAnalysis>();
        window->loadLog();
        window->show();
        // Header clicks and cell geometry need a shown, laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window goes first, so a dialog it opens while closing is still checked below.
        window.reset();
        QVERIFY2(modals.unexpected.isEmpty(), qPrintable(modals.unexpected.join(u' ')));
        QVERIFY(modals.allAnswered());
    }

    void showsEveryQuestionWithTheSummary()
    {
        // Eleven planted questions plus "M": the window opens with both topics.
        QCOMPARE(table()->rowCount(), 12);
        QCOMPARE(boxes.shown.size(), 0);
        // Fourteen pupils and the one of "Механика"; the repeat is an attempt, not a pupil.
        QVERIFY2(summary().startsWith(QStringLiteral("Учеников: 15   Попыток: 16")),
                 qPrintable(summary()));
        QVERIFY2(summary().contains(QStringLiteral("разные вопросы")), qPrintable(summary()));
        // The right answer's count is marked.
        const int all = rowOf(QStringLiteral("Все"));
        // Only the first attempt counts by default, so all fourteen pupils chose the key; "+"
        // marks the right answer's count.
        QCOMPARE(table()->item(all, 4)->text(), QStringLiteral("14+"));
        QCOMPARE(table()->item(all, 5)->text(), QStringLiteral("0"));
    }

    // The topic and the dates select the runs, then one run per pupil counts.
    void theFilterSelectsRuns_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("summary");
        QTest::newRow("one topic") << "Механика" << QDate() << 1 << "Учеников: 1   Попыток: 1";
        QTest::newRow("the class")
            << planted::Topic << QDate() << 11 << "Учеников: 14   Попыток: 15";
        // The repeat has ten questions: a strength-13 run draws no "Редкий".
        QTest::newRow("the repeat's day only")
            << planted::Topic << planted::Day.addDays(1) << 10 << "Учеников: 1   Попыток: 1";
        QTest::newRow("nothing in the range")
            << "Механика" << planted::Day.addDays(5) << 0 << "Учеников: 0   Попыток: 0";
    }
    void theFilterSelectsRuns()
    {
        QFETCH(QString, topic);
        QFETCH(QDate, from);
        QFETCH(int, rows);
        QFETCH(QString, summary);
        // Two topics and one further entry; the window opens showing both topics' questions.
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("TopicBox"))->count(), 3);
        chooseTopic(topic);
        // An invalid date leaves the start of the range at its default.
        if (from.isValid())
            window->findChild<QDateEdit*>(QStringLiteral("FromDate"))->setDate(from);
        QCOMPARE(table()->rowCount(), rows);
        QVERIFY2(this->summary().startsWith(summary), qPrintable(this->summary()));
    }

    // The weakest pupil's first run got 2 of 11 right, the repeat 8 of 10: the last and the
    // best take the repeat.
    void theAttemptChosenAboveTheTable_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("mean");
        QTest::newRow("first") << 0 << "Средний результат: 49,2%";
        // Last and best both take the repeat: 2 of 11 (18.2%) becomes 8 of 10 (80%), raising the
        // mean of fourteen pupils by 61.8 / 14 ≈ 4.4 points, from 49.2% to 53.6%.
        QTest::newRow("last") << 1 << "Средний результат: 53,6%";
        QTest::newRow("best") << 2 << "Средний результат: 53,6%";
    }
    void theAttemptChosenAboveTheTable()
    {
        QFETCH(int, choice);
        QFETCH(QString, mean);
        chooseTopic(planted::Topic);
        window->findChild<QComboBox*>(QStringLiteral("AttemptBox"))->setCurrentIndex(choice);
        // The combo box's entries are in the order of the AttemptChoice values.
        QCOMPARE(window->attempt(), AttemptChoice(choice));
        QVERIFY2(summary().contains(QStringLiteral("Учеников: 14   Попыток: 15   ") + mean),
                 qPrintable(summary()));
    }

    // A click on a column's header sorts by it, numbers as numbers, "—" below every figure;
    // a second click turns the order round.
    void sortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        for (int c = 0; c < ColumnCount; ++c)
            QTest::addRow("column %d", c) << c;
    }
    void sortsByAnyColumn()
    {
        QFETCH(int, column);
        QHeaderView* header = table()->horizontalHeader();
        for (int click = 0; click < 2; ++click) {
            // Five pixels inside the section's left edge, at mid-height, so the click lands on
            // this column's header.
            const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(header->sortIndicatorSection(), column);
            const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
            for (int r = 1; r < table()->rowCount(); ++r) {
                const QTableWidgetItem* before = table()->item(r - 1, column);
                const QTableWidgetItem* after = table()->item(r, column);
                // Uses the items' own operator<, the order the table sorts by, so numeric cells
                // and "—" pass only if the items define that order; no neighbours may be out of
                // order in the current direction.
                QVERIFY2(ascending ? !(*after < *before) : !(*before < *after),
                         qPrintable(before->text() + u' ' + after->text()));
            }
        }
    }

    // Worst first: the key to check, then the hardest; the rarely drawn at the end.
    void opensWorstFirst()
    {
        chooseTopic(planted::Topic);
        // Without any click the table is sorted by the advice column.
        QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), int(AdviceColumn));
        const QStringList shown = questionColumn();
        QCOMPARE(shown.first(), QStringLiteral("Ключ"));
        QVERIFY(shown.indexOf(QStringLiteral("Ноль")) < shown.indexOf(QStringLiteral("Все")));
        QCOMPARE(shown.last(), QStringLiteral("Редкий"));
    }

    void plantedRowsAreColouredAndGreyed_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QColor>("background"); // invalid: none
        QTest::addColumn<bool>("grey");
        QTest::newRow("miskeyed")
            << "Ключ"
            << "Ключ, вероятно, неверен: сильные ученики выбрали ответ 3; ответ 4 никто не выбрал"
            << QColor(255, 204, 204) << false;
        QTest::newRow("0 %") << "Ноль"
                             << "Слишком трудный: больше половины выбрали ответ 2; ответ 4 никто "
                                "не выбрал"
                             << QColor(255, 204, 204) << false;
        QTest::newRow("100 %") << "Все"
                               << "Слишком лёгкий; ответы 2, 3 и 4 никто не выбрал"
                               << QColor(255, 240, 190) << false;
        QTest::newRow("four runs") << "Редкий"
                                   << "Мало данных" << QColor() << true;
    }
    void plantedRowsAreColouredAndGreyed()
    {
        QFETCH(QString, question);
        QFETCH(QString, advice);
        QFETCH(QColor, background);
        QFETCH(bool, grey);
        const int row = rowOf(question);
        QCOMPARE(table()->item(row, AdviceColumn)->text(), advice);
        for (int c = 0; c < ColumnCount; ++c) {
            const QTableWidgetItem* item = table()->item(row, c);
            // An invalid colour in the data means the row has no background brush at all.
            if (background.isValid())
                QCOMPARE(item->background().color(), background);
            else
                QCOMPARE(item->background().style(), Qt::NoBrush);
            // Grey text is exactly (128, 128, 128), and only the rarely drawn row has it.
            QCOMPARE(item->foreground().color() == QColor(128, 128, 128), grey);
        }
        if (grey)
            QCOMPARE(table()->item(row, RevisionColumn)->text(), QStringLiteral("—"));
    }

    // At the size the window takes on a 1366×768 screen the question column has the free
    // width and two lines, every header reads whole, the advice reads whole, and every cell
    // of a row shows the whole question when the pointer rests on it. The rules of the
    // advice are the help of its column.
    void readableOnALaptopScreen()
    {
        // Small enough to fit a 1366×768 screen with the window frame and taskbar.
        window->resize(1340, 690);
        // Lets the resize and relayout run before the sizes are measured.
        QTest::qWait(0);
        QTableWidget* t = table();
        QHeaderView* header = t->horizontalHeader();
        QVERIFY2(header->sectionSize(QuestionColumn) >= 350,
                 qPrintable(QString::number(header->sectionSize(QuestionColumn))));
        // The columns fit the viewport, so no horizontal scrolling is needed.
        QVERIFY(header->length() <= t->viewport()->width());
        for (int c = 1; c < ColumnCount; ++c) {
            QVERIFY(header->sectionSize(QuestionColumn) > header->sectionSize(c));
            const QString text = t->horizontalHeaderItem(c)->text();
            int widest = 0;
            // Headers break lines with "\n"; each line must fit the section on its own.
            for (const QString& line : text.split(u'\n'))
                widest = std::max(widest, header->fontMetrics().horizontalAdvance(line));
            QVERIFY2(header->sectionSize(c) >= widest, qPrintable(text));
        }
        const int line = t->fontMetrics().lineSpacing();
        QVERIFY(t->rowHeight(0) >= 2 * line);
        const int row = rowOf(QStringLiteral("Ключ"));
        const QString advice = t->item(row, AdviceColumn)->text();
        const QRect needed = t->fontMetrics().boundingRect(
            QRect(0, 0, header->sectionSize(AdviceColumn) - 8, 1000), Qt::TextWordWrap, advice);
        QVERIFY2(needed.height() <= t->rowHeight(row), qPrintable(advice));
        for (int c = 0; c < ColumnCount; ++c)
            QVERIFY(t->item(row, c)->toolTip().contains(QStringLiteral("Ключ")));
        QVERIFY(t->horizontalHeaderItem(AdviceColumn)
                    ->toolTip()
                    .contains(QStringLiteral("сильные ученики выбрали ответ N")));
    }

    void doubleClickShowsTheWholeQuestion()
    {
        const int row = rowOf(QStringLiteral("Норма"));
        const QRect cell = table()->visualItemRect(table()->item(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        // The first click selects the cell, so the double click acts on a selected item.
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(boxes.shown.size(), 1);
        const QString text = boxes.shown[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Норма")), qPrintable(text));
        // Answer 1 is right for strengths 7 to 13, seven pupils; answer 3 is 2 + s % 3 for s 1 and
        // 4, two pupils.
        QVERIFY(text.contains(QStringLiteral("1) Норма: ответ 1  (верный)  — выбрали 7")));
        QVERIFY(text.contains(QStringLiteral("3) Норма: ответ 3  — выбрали 2")));
    }

    void savesTheTableAsCsv()
    {
        chooseTopic(planted::Topic);
        files.saveNames = {QStringLiteral("анализ")};
        window->findChild<QAction*>(QStringLiteral("SaveCsvAction"))->trigger();
        QCOMPARE(boxes.errors(), QStringList());
        QFile csv(QStringLiteral("анализ.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const CsvRows rows = parseCsv(csv.readAll());
        // value() gives an empty list past the end, so a short file fails the comparison instead
        // of crashing.
        QCOMPARE(rows.value(0), (QStringList{"Учеников", "14"}));
        QCOMPARE(rows.value(1), (QStringList{"Попыток", "15"}));
        QCOMPARE(rows.value(2), (QStringList{"Попытка ученика", "первая"}));
        QCOMPARE(rows.value(8).value(0), QStringLiteral("Вопрос"));
        QCOMPARE(rows.value(8).last(), QStringLiteral("Совет"));
        // Eight summary rows, the heading row, then one row for each of the eleven questions.
        QCOMPARE(rows.size(), 9 + 11);
        for (qsizetype r = 9; r < rows.size(); ++r)
            if (rows[r][0] == QStringLiteral("Ключ"))
                QVERIFY(rows[r].last().startsWith(
                    QStringLiteral("Ключ, вероятно, неверен: сильные ученики выбрали ответ 3")));
    }

    // The heading is asked for, remembered and offered again; cancelled, nothing is printed.
    void printsAndSavesTheWorkReport()
    {
        chooseTopic(planted::Topic);
        FakePrintDialogs printer;
        printer.pdfFile = QStringLiteral("печать.pdf");
        setPrintDialogs(&printer);
        modals.expect(QStringLiteral("OkReportDlg"), [](QDialog& dialog) {
            clickButton(dialog, QStringLiteral("CancelBtn"));
            return dialog.result();
        });
        clickButton(*window, QStringLiteral("PrintReportBtn"));
        QCOMPARE(printer.pagePrints, 0);
        modals.expect(QStringLiteral("OkReportDlg"), typeDetails(QStringLiteral("9 «А»")));
        clickButton(*window, QStringLiteral("PrintReportBtn"));
        // The fake is removed before checking, so the window never keeps a pointer to it after
        // this test.
        setPrintDialogs(nullptr);
        QCOMPARE(printer.pagePrints, 1);
        QFile printed(printer.pdfFile);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.readAll().startsWith("%PDF"));
        // The heading is saved to disk, and its date is the runs' day rather than today.
        QCOMPARE(loadWorkDetails().className, QStringLiteral("9 «А»"));
        QCOMPARE(loadWorkDetails().date, planted::Day);

        QString offered;
        // The third dialog must come prefilled with the remembered class, and the topic as title.
        modals.expect(QStringLiteral("OkReportDlg"), [&](QDialog& dialog) {
            offered = dialog.findChild<QLineEdit*>(QStringLiteral("ClassEdit"))->text() + u'|' +
                      dialog.findChild<QLineEdit*>(QStringLiteral("TitleEdit"))->text();
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        files.saveNames = {QStringLiteral("отчёт")};
        clickButton(*window, QStringLiteral("PdfReportBtn"));
        QCOMPARE(boxes.errors(), QStringList());
        QCOMPARE(offered, QStringLiteral("9 «А»|") + planted::Topic);
        // The name typed without an extension is saved with ".pdf".
        QFile pdf(QStringLiteral("отчёт.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    void theClearButtonAsksForThePassword()
    {
        QSignalSpy asked(window.get(), &TFormAnalysis::clearRequested);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ClearBtn")),
                          Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        // The button only signals the request; the log is still there afterwards.
        QVERIFY(QFile(QStringLiteral("otvety.dat")).size() > 0);
    }
};

// Creates the application and runs each private slot in turn. The included moc output supplies the
// Q_OBJECT code for this class, which is declared in a .cpp file.
QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysis_window.moc"
