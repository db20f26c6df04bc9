/*
 * Drives the sheet review window through a fresh AppFixture. Before each test, init writes
 * settings for four tasks, stores one two-variant paper test and adds one journal entry. Tests
 * feed the window hand-built PageReadings or typed sheets, then check the table's cells and notes,
 * the scripted boxes and file dialogs, and what reaches the journal, the report file or the stored
 * paper tests. No image is recognised here; the window sees only the circle states, codes and
 * refusals set in each reading. main runs everything on an offscreen screen set to a laptop's size
 * at 96 dpi.
 */
#include "pupils/class_lists.h"
#include "results/csv.h"
#include "results/result_records.h"
#include "results/run_recorder.h"
#include "settings/settings_records.h"
#include "sheet_fixtures.h"
#include "sheets/paper_test_file.h"
#include "sheets/review_window.h"
#include "sheets/sheet_layout.h"
#include "support/app_fixture.h"
#include "support/controls.h"
#include "support/sample_questions.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableWidget>
#include <QTest>

namespace
{

// Short names for the circle states, so that each row of four reads like a task's line of circles
// on the sheet.
constexpr auto E = CircleState::Empty;
constexpr auto F = CircleState::Filled;
constexpr auto U = CircleState::Unsure;

// Shared by sample() and scannedPage, so the readings refer to the stored paper test.
const QString Id = QStringLiteral("11111111");

// Variant 1: 1, 23, 4, 2; variant 2: 3, 3, 3, 3.
PaperTest sample()
{
    // Each answer lists its circles as digits: 23 means circles 2 and 3 both marked, which the row
    // {E, F, F, E} gives.
    return sheetFixtures::paperTest(
        Id, {{1, 23, 4, 2}, {3, 3, 3, 3}},
        {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в"), QStringLiteral("г")});
}

// A reading of one page of the sample test. The checks below show it is marked against variant 1,
// with one task per row of circles.
PageReading scannedPage(std::vector<std::array<CircleState, 4>> rows)
{
    PageReading reading;
    reading.file = QStringLiteral("scan.png");
    reading.code = {Id, 1, 1, int(rows.size())};
    reading.rows = std::move(rows);
    // Every page built here gets the same uniform name box unless a test sets another.
    reading.nameBox.assign(288, 0.2f);
    // A white page at the review resolution, so the view has a pixmap to show and a click maps to
    // page millimetres through SheetLayout.
    reading.straightened = QImage(int(SheetLayout::PageWidth * SheetLayout::ReviewPxPerMm),
                                  int(SheetLayout::PageHeight * SheetLayout::ReviewPxPerMm),
                                  QImage::Format_Grayscale8);
    reading.straightened.fill(Qt::white);
    return reading;
}

} // namespace

class TestReviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets fresh data and a window that has been made but not yet shown.
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        // Four tasks, a mark per number right.
        fx->writeFile(QStringLiteral("fn.dat"),
                      nastroika{QStringLiteral("4"), QStringLiteral("4-4"), QStringLiteral("3-3"),
                                QStringLiteral("2-2"), QStringLiteral("0-1")}
                          .encode());
        // The sample paper test is stored at the fixture's paper test path.
        addPaperTest(sample(), fx->path(Files::PaperTests));
        // One journal entry, so the name completer has a name and an entry written by a test lands
        // at index 1.
        appendJournalEntry(
            {QStringLiteral("01.12.2026"), QStringLiteral("Иванов Иван"), QStringLiteral("5")});
        fx->start();
        // Clears the boxes shown during start-up, so the tests count only their own.
        fx->boxes.clear();
        window = fx->program.FormBlanki();
    }

    void cleanup()
    {
        // The result is read before the fixture is destroyed and checked only after, so the
        // fixture is torn down even when the check fails.
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
    }

    // The editor's "Проверить бланки…" asks for several scans at once; a cancel opens
    // nothing and says nothing.
    void checkSheets_fromTheEditor_cancelled()
    {
        auto* check = fx->program.Form6()->findChild<QAction*>(QStringLiteral("CheckSheets1"));
        check->trigger();
        // Only the dialog's caption is checked. No file name is scripted, so it returns none and
        // the window stays hidden.
        QCOMPARE(fx->fileDialogs.captions, QStringList{QStringLiteral("Проверить бланки")});
        QVERIFY(!window->isVisible());
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // A page with an unsure circle: highlighted, no mark; the name comes from the journal's
    // names; a click on the circle in the page settles it; the sheet is written once.
    void unsureCircle_clickedNamedAndWrittenOnce()
    {
        // Task 4 has its second circle unsure, so the answers column shows "?" for it, the cell is
        // highlighted and no mark is given.
        window->openForReadings(
            {scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, U, E, E}})});
        QVERIFY(window->isVisible());
        auto* table = control<QTableWidget>(window, "Table");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("1 23 4 ?"));
        QVERIFY(table->item(0, 3)->background() != QBrush());
        QCOMPARE(table->item(0, 5)->text(), QString());
        QVERIFY(!table->item(0, 1) || table->item(0, 1)->text().isEmpty());

        auto* view = control<QLabel>(window, "ScanView");
        QTRY_VERIFY(!view->pixmap().isNull());
        // The shown pixmap's width over the straightened page's width; a pixmap half as wide gives
        // 0.5.
        const double scale =
            view->pixmap().width() / (SheetLayout::PageWidth * SheetLayout::ReviewPxPerMm);
        // The pixmap is centred across the label, so half of the spare width lies to its left. No
        // vertical offset is added, so the click expects the pixmap at the label's top.
        const double left = (view->width() - view->pixmap().width()) / 2.0;
        // The centre of task 4's unsure circle, taken from millimetres to review pixels and then
        // to shown pixels.
        const QPointF circle = SheetLayout::circleCentre(3, 2) * SheetLayout::ReviewPxPerMm * scale;
        QTest::mouseClick(view, Qt::LeftButton, {},
                          QPoint(int(left + circle.x()), int(circle.y())));
        // The click settles that circle as filled, giving 4 right of 4 and a 5 by the settings
        // written in init.
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("1 23 4 2"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("4 из 4"));
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("5"));

        auto* pupil = table->findChild<QLineEdit*>(QStringLiteral("Pupil0"));
        QVERIFY(pupil);
        // The completer's first name is the one from the journal entry added in init.
        QCOMPARE(pupil->completer()->model()->data(pupil->completer()->model()->index(0, 0)),
                 QVariant(QStringLiteral("Иванов Иван")));
        typeInto(pupil, QStringLiteral("Петров Пётр"));

        auto* write = control<QPushButton>(window, "WriteJournalBtn");
        QTest::mouseClick(write, Qt::LeftButton);
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Записано в журнал: 1.")});
        // A second write adds nothing and says the sheet was already written.
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY(fx->boxes.texts(QStringLiteral("information"))
                    .last()
                    .contains(QStringLiteral("Уже были записаны раньше: 1.")));
        const std::vector<ocenka> journal = readJournal(fx->path(Files::Journal));
        // The entry from init plus this sheet's entry.
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Петров Пётр"));
        QCOMPARE(journal[1].mark, QStringLiteral("5"));
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("записан в журнал"));
    }

    // A page like an earlier one is marked and noted; "Это тот же лист" in its row's menu
    // keeps it out of the journal, and the outcome counts it. A result the journal cannot
    // take now is said in the outcome's error box, and waits.
    void sameSheet_markedByTheTeacher()
    {
        const auto allRight = std::vector<std::array<CircleState, 4>>{
            {F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}};
        window->openForReadings({scannedPage(allRight), scannedPage(allRight)});
        auto* table = control<QTableWidget>(window, "Table");
        // The second, identical page is still marked, but its note flags it as possibly the same
        // sheet.
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("5"));
        QVERIFY2(table->item(1, 6)->text().contains(QStringLiteral("возможно, тот же лист")),
                 qPrintable(table->item(1, 6)->text()));
        typeInto(table->findChild<QLineEdit*>(QStringLiteral("Pupil0")),
                 QStringLiteral("Петров Пётр"));
        typeInto(table->findChild<QLineEdit*>(QStringLiteral("Pupil1")),
                 QStringLiteral("Петров П."));

        auto* same = window->findChild<QAction*>(QStringLiteral("SameSheetAction"));
        // The action is in the table's own actions, so it shows in the table's context menu; it
        // acts on the current row.
        QVERIFY(table->actions().contains(same));
        table->setCurrentCell(1, 0);
        QVERIFY(same->isEnabled() && !same->isChecked());
        same->trigger();
        QVERIFY(same->isChecked());
        QVERIFY2(table->item(1, 6)->text().startsWith(QStringLiteral("не записывается: ")),
                 qPrintable(table->item(1, 6)->text()));

        // The journal's lock is held through the write. The error box must count the written sheet
        // and the re-read one, and name the journal and record files for the result that could not
        // be written.
        QLockFile held(fx->path(Files::Journal + QStringLiteral(".lock")));
        QVERIFY(held.tryLock(0));
        QTest::mouseClick(control<QPushButton>(window, "WriteJournalBtn"), Qt::LeftButton);
        QCOMPARE(fx->boxes.errors().size(), 1);
        const QString box = fx->boxes.errors()[0];
        QVERIFY2(box.startsWith(QStringLiteral("Записано в журнал: 1.\n\rПрочитанных ещё раз, не "
                                               "записаны: 1.")) &&
                     box.contains(QStringLiteral("не записана в журнал, файл \"ocenka2.dat\"")) &&
                     box.contains(QStringLiteral("\"zapis.dat\"")),
                 qPrintable(box));
        held.unlock();
        // After unlocking, recordWaitingRuns returns no value and the waiting result is in the
        // journal; the row marked as the same sheet never is.
        QVERIFY(recordWaitingRuns() == std::nullopt);
        const std::vector<ocenka> journal = readJournal(fx->path(Files::Journal));
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Петров Пётр"));
    }

    // "Сохранить отчёт…": the report of the pages as the window shows them, a refused page
    // with its reason; a cancelled dialog writes nothing.
    void saveReport_thePagesAsShown()
    {
        // A page with only a file and a refusal reason, as a refused photo gives.
        PageReading refused;
        refused.file = QStringLiteral("photo.jpg");
        refused.refusal = QStringLiteral("не бланк ответов");
        window->openForReadings(
            {scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}), refused});
        auto* save = control<QPushButton>(window, "SaveReportBtn");
        // With no file name scripted the save dialog gives none, and nothing is written.
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!fx->exists(QStringLiteral("blanki.csv")));
        fx->fileDialogs.saveNames.append(fx->path(QStringLiteral("blanki.csv")));
        QTest::mouseClick(save, Qt::LeftButton);
        const CsvRows rows = parseCsv(fx->readFile(QStringLiteral("blanki.csv")));
        // A header plus one row per page. From column 2 the row holds the variant, the answers,
        // the number right, the task count and the mark.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].mid(2, 5),
                 (QStringList{QStringLiteral("1"), QStringLiteral("1 23 4 2"), QStringLiteral("4"),
                              QStringLiteral("4"), QStringLiteral("5")}));
        QVERIFY(rows[2].last().contains(QStringLiteral("не бланк ответов")));
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // Sheets typed by hand; an answer that is not one is refused in the error box and adds
    // no row; unnamed sheets are counted, not written.
    void typedSheets_addedOrRefused_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("shown"); // the answers column, or a part of the error
        QTest::newRow("right") << "2"
                               << "3 3 3 1"
                               << "3 3 3 1";
        // "-" marks a task left unanswered and is accepted as it is.
        QTest::newRow("no answer") << "1"
                                   << "1 - 4 2"
                                   << "1 - 4 2";
        // Each task has only four circles, so 7 is refused and the error quotes it.
        QTest::newRow("answer 7") << "1"
                                  << "1 7 4 2"
                                  << "\"7\"";
        QTest::newRow("no such variant") << "3"
                                         << "1 1 1 1"
                                         << "нет варианта 3";
        QTest::newRow("variant not a number") << "второй"
                                              << "1 1 1 1"
                                              << "номер варианта";
    }

    void typedSheets_addedOrRefused()
    {
        QFETCH(QString, variant);
        QFETCH(QString, answers);
        QFETCH(QString, shown);
        // An empty list opens the window with no rows, ready for typing.
        window->openForReadings({});
        typeInto(control<QLineEdit>(window, "TypedVariant"), variant);
        QTest::keyClicks(control<QLineEdit>(window, "TypedAnswers"), answers);
        QTest::mouseClick(control<QPushButton>(window, "AddTypedBtn"), Qt::LeftButton);
        auto* table = control<QTableWidget>(window, "Table");
        // An accepted typed sheet has no pupil's name, so writing counts it as unnamed and writes
        // nothing to the journal.
        if (fx->boxes.errors().isEmpty()) {
            QCOMPARE(table->rowCount(), 1);
            QCOMPARE(table->item(0, 3)->text(), shown);
            QTest::mouseClick(control<QPushButton>(window, "WriteJournalBtn"), Qt::LeftButton);
            QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                     QStringList{QStringLiteral("Записано в журнал: 0.\n\rБез имени ученика, не "
                                                "записаны: 1.")});
        } else {
            QCOMPARE(table->rowCount(), 0);
            QVERIFY2(fx->boxes.errors().first().contains(shown),
                     qPrintable(fx->boxes.errors().first()));
        }
    }

    // A sheet whose QR code was not read: the page is shown, the variant is typed in its row
    // and the sheet is marked from its circles; a variant that does not fit is refused and
    // the field goes back.
    void unreadCode_variantTypedInItsRow()
    {
        PageReading unread = scannedPage({{E, E, F, E}, {E, E, F, E}, {E, E, F, E}, {E, E, F, E}});
        // Only the task count is kept, matching the four rows of circles.
        unread.code = {};
        unread.code.tasks = 4;
        unread.codeUnread = true;
        unread.refusal = CodeUnreadRefusal;
        window->openForReadings(
            {scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}}), unread});
        auto* table = control<QTableWidget>(window, "Table");
        // Only the row whose code was not read gets a variant field, named after its row.
        QVERIFY(!table->cellWidget(0, 2));
        auto* variant = table->findChild<QLineEdit*>(QStringLiteral("Variant1"));
        QVERIFY(variant);
        QVERIFY(table->item(1, 6)->text().contains(QStringLiteral("QR-код не прочитан")));
        // The pupil's field stays disabled until a variant is known.
        QVERIFY(!table->findChild<QLineEdit*>(QStringLiteral("Pupil1"))->isEnabled());
        table->setCurrentCell(1, 1);
        auto* view = control<QLabel>(window, "ScanView");
        QTRY_VERIFY(!view->pixmap().isNull());

        typeInto(variant, QStringLiteral("3"));
        QTest::keyClick(variant, Qt::Key_Return);
        QCOMPARE(fx->boxes.errors().size(), 1);
        QVERIFY2(fx->boxes.errors().first().contains(QStringLiteral("нет варианта 3")),
                 qPrintable(fx->boxes.errors().first()));
        // Variant 3 is not in the paper test: one error box, and the field is cleared.
        QCOMPARE(variant->text(), QString());

        typeInto(variant, QStringLiteral("2"));
        QTest::keyClick(variant, Qt::Key_Return);
        QCOMPARE(fx->boxes.errors().size(), 1);
        // With variant 2 every answer is right, so the row gets a 5 and the pupil's field opens.
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("3 3 3 3"));
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("5"));
        QVERIFY(table->findChild<QLineEdit*>(QStringLiteral("Pupil1"))->isEnabled());
        QCOMPARE(variant->text(), QStringLiteral("2"));
        QVERIFY(!view->pixmap().isNull());
    }

    // A variant of another count than the settings': the teacher's intervals, prefilled in
    // proportion, decide its mark.
    void ownIntervals_setInTheWindow()
    {
        // The settings now describe 20 tasks, a different count from the sheet's four.
        fx->writeFile(QStringLiteral("fn.dat"),
                      nastroika{QStringLiteral("20"), QStringLiteral("18-20"),
                                QStringLiteral("14-17"), QStringLiteral("10-13"),
                                QStringLiteral("0-9")}
                          .encode());
        window->openForReadings(
            {scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {F, E, E, E}})});
        auto* table = control<QTableWidget>(window, "Table");
        auto* four = control<QLineEdit>(window, "Interval4");
        QVERIFY(four->isEnabled());
        // 3 of 4 is three quarters: a 4 by 14 of 20.
        QCOMPARE(four->text(), QStringLiteral("3-3"));
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("4"));
        // The teacher asks more for a 4: 3 right is a 3 now.
        auto* three = control<QLineEdit>(window, "Interval3");
        three->clear();
        QTest::keyClicks(three, QStringLiteral("2-3"));
        QTest::keyClick(three, Qt::Key_Return);
        four->clear();
        QTest::keyClicks(four, QStringLiteral("4-4"));
        QTest::keyClick(four, Qt::Key_Return);
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("3"));
        // Neither change brought up a box.
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // On a laptop's screen the window fits, the table starts right under the hint and shows
    // every column whole without scrolling, the page beside it; a note starts with its task
    // and leaves no separator dangling.
    void laptopScreen_columnsInViewNotesTaskFirst()
    {
        // Two pages of one PDF, the second with two unsure circles in task 4. A third page from
        // another file has a wrong second answer and no unsure circle.
        PageReading sure = scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}});
        sure.file = QStringLiteral("pile.pdf");
        sure.page = 1;
        PageReading unsure = scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, U, E, U}});
        unsure.file = QStringLiteral("pile.pdf");
        unsure.page = 2;
        PageReading picture = scannedPage({{F, E, E, E}, {E, F, E, E}, {E, E, E, F}, {E, F, E, E}});
        window->openForReadings({sure, unsure, picture});
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The screen size comes from the offscreen configuration set in main.
        QCOMPARE(window->screen()->size(), QSize(1366, 768));
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));

        auto* table = control<QTableWidget>(window, "Table");
        // The table starts within 50 px of the window's top.
        QVERIFY2(table->mapTo(window, QPoint(0, 0)).y() < 50,
                 qPrintable(QString::number(table->mapTo(window, QPoint(0, 0)).y())));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        const QStringList headers = {QStringLiteral("Имя на листе"), QStringLiteral("Ученик"),
                                     QStringLiteral("Вариант"),      QStringLiteral("Ответы"),
                                     QStringLiteral("Верно"),        QStringLiteral("Оценка"),
                                     QStringLiteral("Примечание")};
        QCOMPARE(table->columnCount(), headers.size());
        for (int column = 0; column < headers.size(); ++column) {
            QCOMPARE(table->horizontalHeaderItem(column)->text(), headers[column]);
            const int left = table->columnViewportPosition(column);
            // Every column must lie inside the viewport and be at least as wide as its header's
            // text.
            QVERIFY2(left >= 0 && left + table->columnWidth(column) <= table->viewport()->width(),
                     qPrintable(headers[column]));
            QVERIFY2(table->columnWidth(column) >=
                         table->fontMetrics().horizontalAdvance(headers[column]),
                     qPrintable(headers[column]));
        }
        // The unsure task is not counted, so the row has 3 right of 4.
        QCOMPARE(table->item(1, 4)->text(), QStringLiteral("3 из 4"));

        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("стр. 1 файла"));
        const QString note = QStringLiteral("задача 4: неясны кружки 2, 4");
        // The task's note comes first, then the page, joined by "; ".
        QCOMPARE(table->item(1, 6)->text(), note + QStringLiteral("; стр. 2 файла"));
        QVERIFY(table->columnWidth(6) > table->fontMetrics().horizontalAdvance(note));
        // A single-page file with no unsure circle gets no note.
        QCOMPARE(table->item(2, 6)->text(), QString());

        auto* page = control<QScrollArea>(window, "ScanArea");
        // The page view is at least 300 px wide and lies to the right of the table.
        QVERIFY(page->width() >= 300);
        QVERIFY(page->mapTo(window, QPoint(0, 0)).x() >=
                table->mapTo(window, QPoint(0, 0)).x() + table->width());
    }

    // "Бланки по списку класса…" in the editor: no class testing, a box says how to choose one;
    // with 7А, a sheet per pupil and the paper test kept with the list.
    void sheetsByClass_fromTheEditor()
    {
        auto* byClass = fx->program.Form6()->findChild<QAction*>(QStringLiteral("SheetsByClass1"));
        QVERIFY(byClass);
        const std::vector<vopros> questions = makeQuestions(4);
        // Two drawn variants of two questions each.
        fx->program.Form6()->setDrawnVariants(
            {{questions[0], questions[1]}, {questions[2], questions[3]}});
        byClass->trigger();
        // With no current class, only an information box is shown and no file dialog opens.
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Выберите класс: \"Класс\" в контекстном меню "
                                            "главного окна или \"Текущий класс\" в окне "
                                            "\"Классы\".")});
        QVERIFY(fx->fileDialogs.captions.isEmpty());

        changeClassLists([](ClassLists& lists) {
            lists.addClass(QStringLiteral("7А"));
            for (const char* name : {"Яшин Лев", "Андреев Андрей", "Борисова Вера"})
                lists.addPupil(QStringLiteral("7А"), QString::fromUtf8(name));
            lists.setCurrentClass(QStringLiteral("7А"));
        });
        // The scripted name makes the save dialog give out.pdf.
        fx->fileDialogs.saveNames = {fx->path(QStringLiteral("out.pdf"))};
        byClass->trigger();
        QVERIFY2(fx->boxes.errors().isEmpty(), qPrintable(fx->boxes.errors().join(u'\n')));
        QVERIFY(QFile::exists(fx->path(QStringLiteral("out.pdf"))));
        // A second paper test is stored for 7А. Its pupils are sorted by name: Яшин Лев, given
        // first, comes last.
        const std::vector<PaperTest> tests = readPaperTests(fx->path(Files::PaperTests));
        QCOMPARE(tests.size(), size_t(2));
        QCOMPARE(tests.back().className, QStringLiteral("7А"));
        QCOMPARE(tests.back().pupils,
                 (QStringList{QStringLiteral("Андреев Андрей"), QStringLiteral("Борисова Вера"),
                              QStringLiteral("Яшин Лев")}));
    }

    // Sheets by 7А's list name their pupils; sheets for anyone take the class testing. The
    // names complete from the list, and the pupils without a sheet show under the table.
    void classList_namesAndThePupilsWithoutASheet_data()
    {
        QTest::addColumn<bool>("byList");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("printed by the list") << true << QStringLiteral("Андреев Андрей");
        QTest::newRow("for anyone, the class testing") << false << QString();
    }

    void classList_namesAndThePupilsWithoutASheet()
    {
        QFETCH(bool, byList);
        QFETCH(QString, firstName);
        // When the sheets were printed by the list, the current class is 8Б, so the names must
        // come from the paper test's own list. Otherwise the current class 7А supplies them.
        changeClassLists([&](ClassLists& lists) {
            lists.addClass(QStringLiteral("7А"));
            lists.addClass(QStringLiteral("8Б"));
            for (const char* name : {"Волков Ян", "Андреев Андрей", "Борисова Вера"})
                lists.addPupil(QStringLiteral("7А"), QString::fromUtf8(name));
            lists.addPupil(QStringLiteral("8Б"), QStringLiteral("Чужой Гость"));
            lists.setCurrentClass(byList ? QStringLiteral("8Б") : QStringLiteral("7А"));
        });
        // A new id, so the pages refer to this paper test and not to the one stored in init.
        PaperTest listed = sample();
        listed.id = QStringLiteral("22222222");
        if (byList) {
            listed.className = QStringLiteral("7А");
            listed.pupils = {QStringLiteral("Андреев Андрей"), QStringLiteral("Борисова Вера"),
                             QStringLiteral("Волков Ян")};
        }
        addPaperTest(listed, fx->path(Files::PaperTests));
        PageReading first = scannedPage({{F, E, E, E}, {E, F, F, E}, {E, E, E, F}, {E, F, E, E}});
        first.code.testId = listed.id;
        first.code.pupil = firstName;
        // The second page is the same sheet in variant 2, with no printed name and a different
        // name box.
        PageReading second = first;
        second.code.variant = 2;
        second.code.pupil.clear();
        second.nameBox.assign(288, 0.4f);
        window->openForReadings({first, second});

        auto* table = control<QTableWidget>(window, "Table");
        auto* missing = control<QLabel>(window, "MissingLabel");
        auto* pupil0 = table->findChild<QLineEdit*>(QStringLiteral("Pupil0"));
        auto* pupil1 = table->findChild<QLineEdit*>(QStringLiteral("Pupil1"));
        QCOMPARE(pupil0->text(), firstName);
        const auto* names = qobject_cast<QStringListModel*>(pupil1->completer()->model());
        // The completer offers the 7А list sorted; 8Б's pupil is not in it.
        QCOMPARE(names->stringList(),
                 (QStringList{QStringLiteral("Андреев Андрей"), QStringLiteral("Борисова Вера"),
                              QStringLiteral("Волков Ян")}));
        QVERIFY(missing->isVisible());
        // A pupil named on a printed sheet does not count as missing.
        QCOMPARE(missing->text(), byList ? QStringLiteral("Нет бланков: Борисова Вера, Волков Ян")
                                         : QStringLiteral("Нет бланков: Андреев Андрей, "
                                                          "Борисова Вера, Волков Ян"));
        typeInto(pupil0, QStringLiteral("Андреев Андрей"));
        // Typed in lower case, the name still matches Волков Ян and removes him from the missing
        // list.
        typeInto(pupil1, QStringLiteral("волков ян"));
        QCOMPARE(missing->text(), QStringLiteral("Нет бланков: Борисова Вера"));

        QTest::mouseClick(control<QPushButton>(window, "WriteJournalBtn"), Qt::LeftButton);
        const std::vector<ocenka> journal = readJournal(fx->path(Files::Journal));
        // The entry from init plus the two named sheets.
        QCOMPARE(journal.size(), size_t(3));
        QCOMPARE(journal[1].pupilName, QStringLiteral("Андреев Андрей"));
    }

private:
    // Made anew in init and destroyed in cleanup.
    std::unique_ptr<AppFixture> fx;
    // The review window from the program the fixture started; it is not owned here.
    TFormBlanki* window = nullptr;
};

// The window is tried on the screen of a school's laptop.
int main(int argc, char* argv[])
{
    // Set before QApplication is made, since the platform plugin is chosen at construction. The
    // configuration file sets the laptop's screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZACHET_LAPTOP_SCREEN);
    QApplication app(argc, argv);
    // A fixed 96 dpi keeps the layout checks independent of the machine running them.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestReviewWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_review_window.moc"
