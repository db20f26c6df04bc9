/*
 * Runs the class-list and mark-sheet windows of a started program on a fresh data folder.
 * AppFixture scripts every modal dialog, file dialog, message box and print. The classes window is
 * reached from the main window's ClassListsAction, behind the PasswordDlgKlassy gate. The mark
 * sheet FormVedomost opens either from that window or from the journal dialog, and a lambda run by
 * the modal script checks it while it is up. logRun writes runs to the answers log before the
 * windows open, and readClassLists reads the lists back from the file to show that each change was
 * saved.
 */
#include "common/short_text.h"
#include "pupils/class_lists.h"
#include "results/answers_log.h"
#include "results/csv.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Texts in list order, so the widgets' sorting is compared as well.
QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

void trigger(QWidget* window, const QString& action)
{
    // Looked up by object name among the window's children; a missing one fails the test with the
    // name as its message.
    auto* found = window->findChild<QAction*>(action);
    QVERIFY2(found, qPrintable(action));
    found->trigger();
}

void typeAndPress(const QWidget* window, const QString& field, const QString& text,
                  const QString& button)
{
    typeInto(control<QLineEdit>(window, field), text);
    press(window, button);
}

// A question with four numbered answers, of which answer 3 is right.
vopros question(const QString& text)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, u"ответ "_s + QString::number(j));
    q.rightAnswerCode = 3;
    q.pictureFile = u"n"_s;
    return q;
}

// Appends one finished run with a single question. chosen is a bit set in which bit j-1 stands for
// answer j, so the default 0b100 picks the right answer 3 and 0b010 picks answer 2.
void logRun(const QString& pupil, const QString& topic, const QString& mark, int day,
            AnswerSet chosen = 0b100)
{
    RunRecord run;
    // Runs on different days become different columns of the mark sheet.
    run.finishedAt = QDateTime(QDate(2026, 12, day), QTime(10, 0));
    run.pupil = pupil;
    run.topic = topic;
    run.mark = mark;
    run.answers.push_back({question(topic + u": первый вопрос"_s), chosen, chosen == 0b100, 20});
    appendAnswersLog(run);
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    // An empty cell may have no item at all, and it reads as empty text.
    return item ? item->text() : QString();
}

void clickCell(QTableWidget* table, int row, int column)
{
    // Clicks the cell's centre in the viewport, so the table's own click handling runs.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(row, column)).center());
}

} // namespace

// The class lists and the mark sheet through their windows, in a program on a fresh folder.
class TestClassWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    // "Классы…" from the main window's context menu, behind the teacher's password.
    TFormKlassy* openClasses()
    {
        // The fresh folder stores no password, so an empty entry passes the gate.
        fx->modals.expectGate(u"PasswordDlgKlassy"_s, QString());
        trigger(fx->program.Form1(), u"ClassListsAction"_s);
        return fx->program.FormKlassy();
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(2));
        fx->start();
    }
    void cleanup()
    {
        QVERIFY(fx->modalsAsScripted());
        fx.reset();
    }

    void classesAndPupilsThroughTheWidgets();
    void importThroughTheFileDialog();
    void aWrongPasswordOpensNothing();
    void theClassTestingIsChosenFromTheMenu();
    void theMarkSheetWindow();
    void theMarkSheetFromTheJournal();
};

void TestClassWindows::classesAndPupilsThroughTheWidgets()
{
    TFormKlassy* w = openClasses();
    QVERIFY(w->isVisible());
    auto* classes = control<QListWidget>(w, u"ClassList"_s);
    auto* pupils = control<QListWidget>(w, u"PupilList"_s);

    // Adding a class selects it, so the pupils typed next go into it.
    typeAndPress(w, u"ClassName"_s, u"7А"_s, u"AddClassBtn"_s);
    QCOMPARE(itemTexts(classes), QStringList{u"7А"_s});
    QCOMPARE(w->selectedClass(), u"7А"_s);
    // Names typed one after another, each ended by Enter.
    for (const QString& name : {u"Петров Пётр"_s, u"Иванов Иван"_s}) {
        typeInto(control<QLineEdit>(w, u"PupilName"_s), name);
        // Enter in the name field adds the pupil and empties the field for the next name.
        QTest::keyClick(control<QLineEdit>(w, u"PupilName"_s), Qt::Key_Return);
        QCOMPARE(control<QLineEdit>(w, u"PupilName"_s)->text(), QString());
    }
    // The list is sorted, whatever order the names were typed in.
    QCOMPARE(itemTexts(pupils), (QStringList{u"Иванов Иван"_s, u"Петров Пётр"_s}));
    QCOMPARE(control<QLabel>(w, u"PupilsLabel"_s)->text(), u"Ученики класса 7А (2):"_s);

    // Spaces and case do not make a different pupil, so this is refused with one error box.
    typeAndPress(w, u"PupilName"_s, u" иванов ИВАН"_s, u"AddPupilBtn"_s);
    QCOMPARE(fx->boxes.errors(), QStringList{u"«Иванов Иван» уже есть в классе «7А»."_s});
    QCOMPARE(pupils->count(), 2);

    // Selecting a pupil copies the name into the field for editing.
    clickItem(pupils, u"Петров Пётр"_s);
    QCOMPARE(control<QLineEdit>(w, u"PupilName"_s)->text(), u"Петров Пётр"_s);
    typeAndPress(w, u"PupilName"_s, u"Петрова Полина"_s, u"RenamePupilBtn"_s);
    QCOMPARE(itemTexts(pupils), (QStringList{u"Иванов Иван"_s, u"Петрова Полина"_s}));

    clickItem(pupils, u"Иванов Иван"_s);
    press(w, u"DeletePupilBtn"_s); // answered No
    QCOMPARE(pupils->count(), 2);
    // A single Yes is queued, for the next confirmation only.
    fx->boxes.confirmAnswers = {true};
    press(w, u"DeletePupilBtn"_s);
    QCOMPARE(itemTexts(pupils), QStringList{u"Петрова Полина"_s});

    typeAndPress(w, u"ClassName"_s, u"10Б"_s, u"AddClassBtn"_s);
    clickItem(classes, u"7А"_s);
    // Renaming the selected class keeps its pupils and its place before "10Б".
    typeAndPress(w, u"ClassName"_s, u"7В"_s, u"RenameClassBtn"_s);
    QCOMPARE(itemTexts(classes), (QStringList{u"7В"_s, u"10Б"_s}));
    QCOMPARE(itemTexts(pupils), QStringList{u"Петрова Полина"_s});

    auto* current = control<QComboBox>(w, u"CurrentClassBox"_s);
    // Choosing a class in the box writes it to the file as current at once.
    current->setCurrentIndex(current->findText(u"10Б"_s));
    QCOMPARE(readClassLists().currentClass(), u"10Б"_s);

    clickItem(classes, u"10Б"_s);
    fx->boxes.confirmAnswers = {true};
    // Deleting the current class clears the choice in the box.
    press(w, u"DeleteClassBtn"_s);
    QCOMPARE(itemTexts(classes), QStringList{u"7В"_s});
    QCOMPARE(current->currentText(), u"(не выбран)"_s);

    // Everything done is in the file, as the next opening reads it.
    const ClassLists stored = readClassLists();
    QCOMPARE(stored.sortedClassNames(), QStringList{u"7В"_s});
    QCOMPARE(stored.require(u"7В"_s).sortedNames(), QStringList{u"Петрова Полина"_s});
    QCOMPARE(stored.currentClass(), QString());
    // The only error box in the whole test was the duplicate pupil.
    QCOMPARE(fx->boxes.errors().size(), 1);
}

void TestClassWindows::importThroughTheFileDialog()
{
    const QString file = fx->path(u"7a.csv"_s);
    fx->writeFile(u"7a.csv"_s, toCp1251(u"№;ФИО\r\n1;Иванов Иван Иванович\r\n2;Петров Пётр\r\n"
                                        u"3;Иванов Иван\r\n"_s));
    TFormKlassy* w = openClasses();
    // With no class selected and the name field empty, the import stops before any file dialog.
    press(w, u"ImportBtn"_s);
    QCOMPARE(fx->boxes.errors(),
             QStringList{u"Выберите класс или введите название нового класса."_s});

    // Into a new class named in the field.
    typeInto(control<QLineEdit>(w, u"ClassName"_s), u"7А"_s);
    // The file dialog is answered once, with this file.
    fx->fileDialogs.openNames = {file};
    press(w, u"ImportBtn"_s);
    // The report lists each skipped line after the counts.
    QCOMPARE(fx->boxes.texts(u"information"_s),
             QStringList{u"Класс «7А»: прочитано учеников — 2, добавлено — 2.\n"
                         u"Строка 1 пропущена: заголовок таблицы.\n"
                         u"Строка 4 пропущена: «Иванов Иван» — повтор строки 2."_s});
    QCOMPARE(w->selectedClass(), u"7А"_s);
    QCOMPARE(itemTexts(control<QListWidget>(w, u"PupilList"_s)),
             (QStringList{u"Иванов Иван"_s, u"Петров Пётр"_s}));

    // A cancelled dialog imports nothing.
    press(w, u"ImportBtn"_s);
    // No name is queued, so the dialog counts as cancelled and no new report appears.
    QCOMPARE(fx->boxes.texts(u"information"_s).size(), 1);
}

void TestClassWindows::aWrongPasswordOpensNothing()
{
    fx->setPassword(u"секрет"_s);
    fx->modals.expectGate(u"PasswordDlgKlassy"_s, u"не тот"_s);
    fx->modals.expectOk(u"OKRightDlg1"_s);
    // The gate refuses and the notice is confirmed; the classes window is never created.
    trigger(fx->program.Form1(), u"ClassListsAction"_s);
    QVERIFY(!fx->program.createdWindow(u"FormKlassy"_s));
}

// The menu is read when it opens; a choice needs the password and is stored in the lists.
void TestClassWindows::theClassTestingIsChosenFromTheMenu()
{
    changeClassLists([](ClassLists& lists) {
        lists.addClass(u"7А"_s);
        lists.addClass(u"10Б"_s);
        lists.setCurrentClass(u"10Б"_s);
    });
    fx->setPassword(u"секрет"_s);
    // Its entries are rebuilt on aboutToShow.
    auto* menu = fx->program.Form1()->findChild<QMenu*>(u"CurrentClassMenu"_s);
    QVERIFY(menu);
    // Emits aboutToShow as opening the menu would, and marks the checked entry with " *".
    const auto choices = [menu] {
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->text() + (action->isChecked() ? u" *"_s : QString()));
        return texts;
    };
    // The first entry stands for no class, and the current class is the one checked.
    QCOMPARE(choices(), (QStringList{u"(не выбран)"_s, u"7А"_s, u"10Б *"_s}));

    fx->modals.expectGate(u"PasswordDlgKlassy"_s, u"не тот"_s);
    fx->modals.expectOk(u"OKRightDlg1"_s);
    // Entry 1 is 7А; the wrong password leaves 10Б current.
    menu->actions().at(1)->trigger();
    QCOMPARE(readClassLists().currentClass(), u"10Б"_s);

    fx->modals.expectGate(u"PasswordDlgKlassy"_s, u"секрет"_s);
    menu->actions().at(1)->trigger();
    QCOMPARE(readClassLists().currentClass(), u"7А"_s);
    QCOMPARE(choices(), (QStringList{u"(не выбран)"_s, u"7А *"_s, u"10Б"_s}));
}

// 7А wrote "Оптика" on the 14th and "Механика" on the 16th. Сидорова missed the second;
// Иванов typed his name wrong the first time; Кузнецов is in no list.
void TestClassWindows::theMarkSheetWindow()
{
    ClassLists lists;
    lists.addClass(u"7А"_s);
    for (const QString& name : {u"Иванов Иван"_s, u"Сидорова Анна"_s, u"Петров Пётр"_s})
        lists.addPupil(u"7А"_s, name);
    // Written straight to the file, so the program reads these lists when the windows open.
    fx->writeFile(Files::ClassLists, lists.encode());
    // Иванов's first run is logged under the misspelt name with answer 2 chosen, which is wrong.
    logRun(u"Иваноа Иван"_s, u"Оптика"_s, u"4"_s, 14, 0b010);
    logRun(u"Сидорова Анна"_s, u"Оптика"_s, u"5"_s, 14);
    logRun(u"Петров Пётр"_s, u"Оптика"_s, u"3"_s, 14);
    logRun(u"Иванов Иван"_s, u"Механика"_s, u"5"_s, 16);
    logRun(u"Петров Пётр"_s, u"Механика"_s, u"4"_s, 16);
    // Кузнецов belongs to no class, so he shows only among the strangers.
    logRun(u"Кузнецов Кирилл"_s, u"Механика"_s, u"2"_s, 16);

    TFormKlassy* classes = openClasses();
    bool seen = false;
    // The checks of the sheet while it is up; a failed one leaves the rest.
    const auto inside = [&](QDialog& d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* table = control<QTableWidget>(&d, u"MarksTable"_s);
        const auto rows = [&] {
            QStringList shown;
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columnCount(); ++c)
                    cells.append(cellText(table, r, c));
                shown.append(cells.join(u'|'));
            }
            return shown;
        };
        // Column 0 holds the names; each run's date and topic head one column, in date order.
        QCOMPARE(table->horizontalHeaderItem(1)->text(), u"14.12.2026\nОптика"_s);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), u"16.12.2026\nМеханика"_s);
        // Rows are in name order and "н" marks a missed test. The last column averages the marks
        // present with a decimal comma, e.g. Петров (3 + 4) / 2 = 3,50.
        QCOMPARE(rows(), (QStringList{u"Иванов Иван|н|5|5,00"_s, u"Петров Пётр|3|4|3,50"_s,
                                      u"Сидорова Анна|5|н|5,00"_s}));
        auto* strangers = control<QListWidget>(&d, u"StrangersList"_s);
        // Names in the log that match no pupil of the class, each with its number of runs.
        QCOMPARE(itemTexts(strangers),
                 (QStringList{u"Иваноа Иван — попыток: 1"_s, u"Кузнецов Кирилл — попыток: 1"_s}));

        // The typo is Иванов: his row fills, the name stays in the journal as typed.
        clickItem(strangers, u"Иваноа Иван — попыток: 1"_s);
        control<QComboBox>(&d, u"AssignBox"_s)->setCurrentText(u"Иванов Иван"_s);
        // Assigning makes the typed name an alias of Иванов. His Оптика mark 4 joins, giving (4 +
        // 5) / 2 = 4,50, and the name leaves the strangers.
        press(&d, u"AssignBtn"_s);
        QCOMPARE(rows().first(), u"Иванов Иван|4|5|4,50"_s);
        QCOMPARE(itemTexts(strangers), QStringList{u"Кузнецов Кирилл — попыток: 1"_s});

        // A click on a mark shows that run's answers.
        clickCell(table, 0, 1);
        auto* answers = control<QTableWidget>(&d, u"AnswersTable"_s);
        // Row 0, column 1 is Иванов's Оптика run, now found through the alias.
        QCOMPARE(control<QLabel>(&d, u"AnswersLabel"_s)->text(),
                 u"Иванов Иван — 14.12.2026 Оптика, оценка 4"_s);
        QCOMPARE(answers->rowCount(), 1);
        QCOMPARE(cellText(answers, 0, 0), u"Оптика: первый вопрос"_s);
        // The chosen answer 2 and the right answer 3, each shown as its number and text.
        QCOMPARE(cellText(answers, 0, 1), u"2) ответ 2"_s);
        QCOMPARE(cellText(answers, 0, 2), u"3) ответ 3"_s);
        QCOMPARE(cellText(answers, 0, 3), u"неверно"_s);
        clickCell(table, 2, 2); // "н": nothing to show
        // The answers shown earlier stay in place.
        QCOMPARE(answers->rowCount(), 1);

        // Given without an extension; the sheet is saved as "ведомость.csv".
        fx->fileDialogs.saveNames = {fx->dir.filePath(u"ведомость"_s)};
        press(&d, u"SaveCsvBtn"_s);
        const CsvRows csv = parseCsv(fx->readFile(u"ведомость.csv"_s));
        // A header row plus three pupils.
        QCOMPARE(csv.size(), 4);
        QCOMPARE(csv[1], (QStringList{u"Иванов Иван"_s, u"4"_s, u"5"_s, u"4,50"_s}));

        press(&d, u"PrintBtn"_s);
        // The sheet prints in landscape, titled with the class.
        QCOMPARE(fx->printing.orientations, QList{QPageLayout::Landscape});
        QVERIFY(fx->printing.printed.value(0).contains(u"Ведомость класса 7А"_s));
        // Set last, so it stays false when any check above returned from the lambda early, and the
        // check after the window closes then fails.
        seen = true;
    };
    // Runs the checks while the sheet is modal, then closes it with its own button.
    fx->modals.expect(u"FormVedomost"_s, [&](QDialog& d) {
        inside(d);
        press(&d, u"CloseBtn"_s);
        return d.result();
    });
    clickItem(control<QListWidget>(classes, u"ClassList"_s), u"7А"_s);
    press(classes, u"MarkSheetBtn"_s);
    QVERIFY(seen);
    QCOMPARE(fx->boxes.errors(), QStringList());
    // The assignment is kept in the lists file as an alias of Иванов.
    QCOMPARE(readClassLists().require(u"7А"_s).pupilOf(pupilKey(u"Иваноа Иван"_s))->name,
             u"Иванов Иван"_s);
    // The classes window shows the name given to him.
    QCOMPARE(control<QListWidget>(classes, u"PupilList"_s)->item(0)->toolTip(),
             u"В журнале также: Иваноа Иван"_s);
}

// From the journal's list, the current class's sheet, behind the teacher's password.
void TestClassWindows::theMarkSheetFromTheJournal()
{
    ClassLists lists;
    lists.addClass(u"5А"_s);
    lists.addClass(u"6А"_s);
    lists.addPupil(u"6А"_s, u"Якин Яков"_s);
    lists.setCurrentClass(u"6А"_s);
    fx->writeFile(Files::ClassLists, lists.encode());
    logRun(u"Якин Яков"_s, u"Оптика"_s, u"5"_s, 14);

    QString shownClass;
    QString shownMark;
    // Panel5 opens the journal dialog. The gate and the sheet open only from inside it, so their
    // scripts are queued there before its action is triggered.
    fx->modals.expect(u"OKRightDlg3_1"_s, [&](QDialog& journal) {
        fx->modals.expectGate(u"PasswordDlgKlassy"_s, QString());
        fx->modals.expect(u"FormVedomost"_s, [&](QDialog& d) {
            // The sheet opens on the current class 6А, not on the first one, 5А.
            shownClass = control<QComboBox>(&d, u"ClassBox"_s)->currentText();
            shownMark = control<QTableWidget>(&d, u"MarksTable"_s)->item(0, 1)->text();
            return int(QDialog::Accepted);
        });
        trigger(&journal, u"MarkSheetAction"_s);
        return int(QDialog::Accepted);
    });
    press(fx->program.Form1(), u"Panel5"_s);
    // Captured inside the dialogs and compared after they have closed.
    QCOMPARE(shownClass, u"6А"_s);
    QCOMPARE(shownMark, u"5"_s);
}

QTEST_MAIN(TestClassWindows)
#include "tst_class_windows.moc"
