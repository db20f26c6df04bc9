/*
 * Tests the variant generator started from the main window's Panel12 button. Each test queues
 * scripted answers for the modal windows (password gate, parameter dialog, notice) in the order
 * they open, presses the button, and then checks the editor's text, the message boxes, the tone
 * and the files the fixture records. A fresh AppFixture with a four-question bank is built before
 * every test and destroyed after it, and cleanup requires modalsAsScripted() to hold. Generated
 * text is checked by position, because each variant block and key block has a fixed number of
 * lines, so the indices follow from the counts typed. Other tests cover answer sheets saved as PDF
 * or printed, counts that are empty, negative, non-numeric or too large, field resets, and the
 * designed look of the windows.
 */
#include "common/panel_button.h"
#include "common/up_down.h"
#include "paper_windows.h"
#include "papertest/editor_window.h"
#include "papertest/generator_dialog.h"
#include "papertest/page_layout.h"
#include "papertest/rtf.h"
#include "sheets/paper_test_file.h"
#include "support/app_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace
{

// Object names of the top-level windows the modal script matches: the password gate, the parameter
// dialog, the notice for too few tasks and the window OK'd after a wrong password.
const QString Gate = QStringLiteral("PasswordDlgTtxtRedak");
const QString Dialog = QStringLiteral("FormRedaktor");
const QString Notice = QStringLiteral("OKRightDlg123");
const QString WrongPassword = QStringLiteral("OKRightDlg1");

// Takes the list by value, so the caller's copy keeps its drawn order; sorting lets a shuffled
// result be compared with a fixed list.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Plays the teacher in the parameter dialog: types the counts, ticks the key when asked
// and presses "OK".
ModalScript::Action fillIn(const QString& variants, const QString& perVariant, bool key)
{
    // Whatever the action returns becomes the dialog's result
    // (theFieldsAreResetAfterAGenerationAndOnOpening compares it with runDialog()), so returning
    // dialog.result() after the OK click passes on whatever OK set.
    return [=](QDialog& dialog) {
        // Shown as the teacher sees it, so that its activation runs first.
        dialog.show();
        auto* edit1 = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* edit2 = dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        // Clearing comes first because the dialog opens with "0" in both fields; typing onto that
        // zero would add to it rather than replace it.
        edit1->clear();
        QTest::keyClicks(edit1, variants);
        edit2->clear();
        QTest::keyClicks(edit2, perVariant);
        // A click toggles the box, and after a generation it is unchecked again, so one click
        // turns the key on.
        if (key)
            QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1")),
                              Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return dialog.result();
    };
}

// Form6 is the editor window, and its RichEdit1 holds the generated text that editorLines() reads.
QTextEdit* richEdit()
{
    return topLevel(QStringLiteral("Form6"))->findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
}

} // namespace

class TestGenerator : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    // Every generation starts here; the gate and dialogs it opens are answered from the modal
    // script as it stands, so expectations must be queued before this click.
    void pressGenerator()
    {
        auto* form1 = topLevel(QStringLiteral("Form1"));
        QTest::mouseClick(form1->findChild<PanelButton*>(QStringLiteral("Panel12")), Qt::LeftButton,
                          {}, QPoint(5, 5));
    }

    // One generation from "Генератор" through the gate, with no password stored.
    void generate(const QString& variants, const QString& perVariant, bool key, bool notice = false)
    {
        // Queued in opening order: the gate with an empty typed password, which matches when no
        // password is stored, then the parameter dialog, then the notice only when the request
        // exceeds the bank.
        fx->modals.expectGate(Gate, QString());
        fx->modals.expect(Dialog, fillIn(variants, perVariant, key));
        if (notice)
            fx->modals.expectOk(Notice);
        pressGenerator();
    }

    // The sheets' PDF was written and the paper test of `variants` variants kept.
    void verifySheetsWritten(const QString& pdf, size_t variants)
    {
        // The file must exist and begin with the PDF signature, and the paper-tests file must hold
        // exactly one test.
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF"));
        const std::vector<PaperTest> tests = readPaperTests(fx->path(Files::PaperTests));
        QCOMPARE(tests.size(), size_t(1));
        QCOMPARE(tests[0].variants.size(), variants);
    }

    QString taskCountLabel()
    {
        return topLevel(Dialog)->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    }

private Q_SLOTS:
    void init()
    {
        // The bank holds 4 picture-free questions, so any request above 4 tasks in total reaches
        // the notice.
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(4));
        fx->start();
        // Clearing after start() keeps messages raised during start-up out of each test's checks
        // of errors() and shown.
        fx->boxes.clear();
    }

    void cleanup()
    {
        // The flag is read before reset and asserted after it, so the fixture is torn down even
        // when QVERIFY fails and returns early.
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
    }

    // The sheets are made of the last generation's variants: their tasks, in order, with the
    // right answers of the key; before a generation there is nothing to make them of.
    void answerSheetsHoldTheGeneratedVariants()
    {
        auto* editor = topLevel<TForm6>(QStringLiteral("Form6"));
        auto* sheets = editor->findChild<QAction*>(QStringLiteral("SheetsPdf1"));
        // Triggered before any generation, this gives one information box and writes no
        // paper-tests file.
        sheets->trigger();
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")).size(), 1);
        QVERIFY(!QFile::exists(fx->path(Files::PaperTests)));

        // Layout for 2 variants of 2 tasks: each variant has a heading, then per task a task line,
        // four answers and a blank (6 lines), then one more blank, so 1 + 12 + 1 = 14 lines. The
        // key starts at 2 × 14 = 28, with a heading, one line per task and a blank per variant.
        // Variant 2, task 2 is therefore at 14 + 1 + 6 = 21, and its key line is at 28 + 4 + 1 + 1
        // = 34.
        generate(QStringLiteral("2"), QStringLiteral("2"), true);
        const QStringList lines = editorLines();
        const QString pdf = fx->path(QStringLiteral("sheets.pdf"));
        fx->fileDialogs.saveNames.append(pdf);
        sheets->trigger();
        QVERIFY(fx->boxes.errors().isEmpty());
        verifySheetsWritten(pdf, 2);
        // A QVERIFY inside verifySheetsWritten returns only from that helper, so this stops the
        // test before tests[0] is read from a file that may hold no test.
        if (QTest::currentTestFailed())
            return;
        const std::vector<PaperTest> tests = readPaperTests(fx->path(Files::PaperTests));
        for (int v = 0; v < 2; ++v) {
            for (int t = 0; t < 2; ++t) {
                const PaperTask& task = tests[0].variants[size_t(v)][size_t(t)];
                QCOMPARE(lines[v * 14 + 1 + t * 6],
                         QStringLiteral("Задача %1  ").arg(t + 1) + task.question);
                QCOMPARE(lines[28 + v * 4 + 1 + t],
                         QStringLiteral("Задача  %1 - %2").arg(t + 1).arg(task.rightCode));
            }
        }
    }

    // The parameter dialog offers the same sheets from its context menu, of the variants the
    // editor shows, without a control added to its face.
    void answerSheetsFromTheParameterDialog()
    {
        generate(QStringLiteral("2"), QStringLiteral("2"), false);
        const QString pdf = fx->path(QStringLiteral("dialog.pdf"));
        fx->fileDialogs.saveNames.append(pdf);
        fx->modals.expectGate(Gate, QString());
        Qt::ContextMenuPolicy policy = Qt::DefaultContextMenu;
        QStringList texts;
        // The second opening is scripted to record the context-menu policy and the action texts,
        // trigger the first action (sheets saved under the queued name) and reject, so the
        // variants shown stay those of the first generation.
        fx->modals.expect(Dialog, [&](QDialog& dialog) {
            policy = dialog.contextMenuPolicy();
            for (const QAction* action : dialog.actions())
                texts.append(action->text());
            dialog.actions().constFirst()->trigger();
            return int(QDialog::Rejected);
        });
        pressGenerator();
        QCOMPARE(policy, Qt::ActionsContextMenu);
        QCOMPARE(texts, (QStringList{QStringLiteral("Бланки ответов…"),
                                     QStringLiteral("Напечатать бланки…")}));
        QVERIFY(fx->boxes.errors().isEmpty());
        verifySheetsWritten(pdf, 2);
    }

    // The same sheets through the print dialog: the paper test is kept once they are
    // printed, not when the dialog was cancelled or the printer failed.
    void answerSheetsPrinted_keptOnlyWhenPrinted_data()
    {
        // kept is both the number of paper tests stored and the page prints counted by the
        // printing stub; it is 1 only when the print dialog is accepted and no failure is set.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("kept");
        QTest::newRow("printed") << true << QString() << 1;
        QTest::newRow("cancelled") << false << QString() << 0;
        QTest::newRow("printer failed") << true << QStringLiteral("Принтер не отвечает.") << 0;
    }

    void answerSheetsPrinted_keptOnlyWhenPrinted()
    {
        QFETCH(bool, accept);
        QFETCH(QString, failure);
        QFETCH(int, kept);
        generate(QStringLiteral("2"), QStringLiteral("2"), false);
        fx->printing.accept = accept;
        fx->printing.failure = failure;
        fx->printing.pdfFile = fx->path(QStringLiteral("printed.pdf"));
        topLevel<TForm6>(QStringLiteral("Form6"))
            ->findChild<QAction*>(QStringLiteral("PrintSheets1"))
            ->trigger();
        QCOMPARE(int(readPaperTests(fx->path(Files::PaperTests)).size()), kept);
        // A printer failure must surface as exactly one error box with its text; the other rows
        // raise none.
        QCOMPARE(fx->boxes.errors(), failure.isEmpty() ? QStringList() : QStringList{failure});
        QCOMPARE(fx->printing.pagePrints, kept);
        if (kept) {
            QFile printed(fx->printing.pdfFile);
            QVERIFY(printed.open(QIODevice::ReadOnly));
            QVERIFY(printed.readAll().startsWith("%PDF"));
        }
    }

    // Only a picture field of exactly "n" makes a task; the answers are printed in their
    // new order and the key names the new places of the right answers.
    void generatedVariantMatchesItsKey()
    {
        // Questions 2 to 4 carry the picture fields "N", "n " and "pic.bmp", none exactly "n", so
        // only question 1 counts, as the label check below shows.
        fx->writeBank({makeQuestion(1, 134), makeQuestion(2, 2, QStringLiteral("N")),
                       makeQuestion(3, 3, QStringLiteral("n ")),
                       makeQuestion(4, 2, QStringLiteral("pic.bmp"))});
        generate(QStringLiteral("1"), QStringLiteral("1"), true);

        QCOMPARE(taskCountLabel(), QStringLiteral("Всего задач в тесте - 1"));
        const QStringList lines = editorLines();
        // 12 lines: heading, task, four answers and two blanks, then the key heading, the key
        // line, a blank and the closing line.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Вариант  1"));
        QCOMPARE(lines[1], QStringLiteral("Задача 1  Вопрос 1"));
        QStringList printed;
        // Each answer line starts with "  <slot>   ", six characters, so mid(6) leaves the answer
        // text in printed order.
        for (int slot = 1; slot <= 4; ++slot) {
            QVERIFY(lines[1 + slot].startsWith(QStringLiteral("  %1   ").arg(slot)));
            printed.append(lines[1 + slot].mid(6));
        }
        QCOMPARE(sorted(printed),
                 QStringList({"Ответ 1.1", "Ответ 1.2", "Ответ 1.3", "Ответ 1.4"}));
        QCOMPARE(lines.mid(6, 3), QStringList({"    ", "    ", "Вариант  1"}));
        const QRegularExpressionMatch key =
            QRegularExpression(QStringLiteral("^Задача  1 - (\\d+)$")).match(lines[9]);
        QVERIFY2(key.hasMatch(), qPrintable(lines[9]));
        QStringList right;
        // Each key digit is a printed slot; mapping it back through printed gives answer texts
        // that must be the right ones, whatever order was drawn.
        for (const QChar digit : key.captured(1))
            right.append(printed[digit.digitValue() - 1]);
        QCOMPARE(sorted(right), QStringList({"Ответ 1.1", "Ответ 1.3", "Ответ 1.4"}));
        QCOMPARE(lines.mid(10), QStringList({"    ", "     "}));

        QVERIFY(topLevel(QStringLiteral("Form6"))->isVisible());
        QVERIFY(!topLevel(Dialog)->isVisible());
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // The command line saves the same document the editor shows: pages, fonts and all.
    void theCommandLineWritesTheEditorsDocument()
    {
        generate(QStringLiteral("2"), QStringLiteral("2"), true);
        const QByteArray shown = writeRtf(*richEdit()->document());
        QCOMPARE(shown.count("\\pagebb"), 2);
        // paperTestRtf rebuilds the document from the plain lines alone and must give exactly the
        // bytes written from the editor's own document, page marks included.
        QCOMPARE(paperTestRtf(editorLines()), shown);
    }

    void countsGiveTheirHeadingsAndBlankLines_data()
    {
        QTest::addColumn<QString>("variants");
        QTest::addColumn<QString>("perVariant");
        QTest::addColumn<QStringList>("lines");
        // A zero or negative count in either field leaves only the closing five-space line, which
        // replaces the earlier text. With variants but no tasks there are two blocks of heading
        // and blank, repeated in the key, so 4 + 4 + 1 = 9 lines.
        QTest::newRow("nothing asked") << "0"
                                       << "0" << QStringList{"     "};
        // The key repeats the headings, with no task under them.
        QTest::newRow("variants without tasks")
            << "2"
            << "0" << QStringList{"Вариант  1", "    ",       "Вариант  2", "    ", "Вариант  1",
                                  "    ",       "Вариант  2", "    ",       "     "};
        QTest::newRow("tasks without variants") << "0"
                                                << "3" << QStringList{"     "};
        QTest::newRow("both negative") << "-2"
                                       << "-2" << QStringList{"     "};
    }

    void countsGiveTheirHeadingsAndBlankLines()
    {
        QFETCH(QString, variants);
        QFETCH(QString, perVariant);
        QFETCH(QStringList, lines);
        richEdit()->setPlainText(QStringLiteral("Прежний текст"));
        generate(variants, perVariant, true);
        QCOMPARE(editorLines(), lines);
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->tone.count, 0);
    }

    void everyTaskUsedOnceWhenTheyAreAllAskedFor()
    {
        generate(QStringLiteral("2"), QStringLiteral("2"), false);
        QStringList questions;
        // No key was asked for, so every line starting "Задача " is a task line; the section after
        // the first double space is the question text.
        for (const QString& line : editorLines())
            if (line.startsWith(QStringLiteral("Задача ")))
                questions.append(line.section(QStringLiteral("  "), 1));
        QCOMPARE(questions.size(), 4);
        QCOMPARE(sorted(questions), QStringList({"Вопрос 1", "Вопрос 2", "Вопрос 3", "Вопрос 4"}));
    }

    // Every press draws anew: the task order and every task's answer order.
    void eachPressGivesANewDraw()
    {
        fx->writeBank(makeQuestions(8));
        generate(QStringLiteral("1"), QStringLiteral("8"), true);
        const QStringList first = editorLines();
        generate(QStringLiteral("1"), QStringLiteral("8"), true);
        QCOMPARE(editorLines().size(), first.size());
        // Eight tasks in one variant, drawn twice, give the same number of lines but different
        // text.
        QVERIFY(editorLines() != first);
    }

    // The count line stays at the end of the editor's text; nothing is generated, and the
    // next attempt starts again from "Генератор".
    void tooManyTasksGetTheNotice_data()
    {
        QTest::addColumn<QString>("variants");
        QTest::addColumn<QString>("perVariant");
        QTest::addColumn<QString>("total");
        QTest::newRow("one too many") << "1"
                                      << "5"
                                      << "5";
        QTest::newRow("each variant its own tasks") << "2"
                                                    << "3"
                                                    << "6";
        // 2 × 2147483647 = 4294967294 and 2147483647 × 2147483647 = 4611686014132420609 both
        // exceed 32 bits, so these rows expect the full products in the count line and the notice.
        QTest::newRow("beyond 32 bits") << "2"
                                        << "2147483647"
                                        << "4294967294";
        QTest::newRow("both at the 32-bit limit") << "2147483647"
                                                  << "2147483647"
                                                  << "4611686014132420609";
    }

    void tooManyTasksGetTheNotice()
    {
        QFETCH(QString, variants);
        QFETCH(QString, perVariant);
        QFETCH(QString, total);
        richEdit()->setPlainText(QStringLiteral("Прежний текст"));
        generate(variants, perVariant, false, true);
        // The count line is appended after the earlier text, which is kept.
        QCOMPARE(editorLines(), QStringList({"Прежний текст", "Количество вопросов  -  " + total}));
        QVERIFY(!topLevel(Dialog)->isVisible());
        QVERIFY(fx->boxes.shown.isEmpty());
        // Below its designed text the notice says what was asked for: no task is used twice
        // in the whole set.
        auto* notice = topLevel<QDialog>(Notice);
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("У вас нет столько задач.\n Повторите заново."));
        // ReasonLabel takes %1, %2 and %3 from the row and names the 4 picture-free tasks of the
        // bank.
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("ReasonLabel"))->text(),
                 QStringLiteral("нужно %1 × %2 = %3 разных задач, без рисунка их 4")
                     .arg(variants, perVariant, total));
    }

    void aBankOfPicturesOnlyHasNoTasks()
    {
        fx->writeBank({makeQuestion(1, 1, QStringLiteral("a.bmp")),
                       makeQuestion(2, 1, QStringLiteral("b.bmp"))});
        generate(QStringLiteral("1"), QStringLiteral("1"), false, true);
        QCOMPARE(taskCountLabel(), QStringLiteral("Всего задач в тесте - 0"));
        // The editor started empty, so only the count line is there, showing the 1 task asked for.
        QCOMPARE(editorLines(), QStringList({"Количество вопросов  -  1"}));
    }

    // After the tone the total is 0: no notice, and an editor with only the closing line.
    void anEmptyCountSoundsTheToneAndAsksForNothing()
    {
        // An empty variants field sounds a 1000 Hz tone for 200 ms and counts as 0, so 0 × 3 = 0
        // tasks are needed and no notice appears.
        generate(QString(), QStringLiteral("3"), false);
        QCOMPARE(fx->tone.count, 1);
        QCOMPARE(fx->tone.lastHertz, 1000);
        QCOMPARE(fx->tone.lastMilliseconds, 200);
        QCOMPARE(editorLines(), QStringList({"     "}));
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    void aCountThatIsNoNumberIsReported()
    {
        generate(QStringLiteral("1"), QStringLiteral("1a"), false);
        // The parse failure is reported in a single error box, and neither the editor nor the
        // dialog is left visible.
        QCOMPARE(fx->boxes.errors(), QStringList({"'1a' is not a valid integer value"}));
        QVERIFY(!topLevel(QStringLiteral("Form6"))->isVisible());
        QVERIFY(!topLevel(Dialog)->isVisible());
    }

    void theFieldsAreResetAfterAGenerationAndOnOpening()
    {
        generate(QStringLiteral("1"), QStringLiteral("2"), true);
        auto* dialog = topLevel<TFormRedaktor>(Dialog);
        // After the generation both fields are back to "0", the key box is unchecked and
        // showAnswerKey() is off.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), "0");
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), "0");
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(!dialog->showAnswerKey());

        // Opening again shows zeros and an empty Label4, whatever was left in the fields.
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("7"));
        dialog->findChild<QLabel*>(QStringLiteral("Label4"))->setText(QStringLiteral("x"));
        // Returns Rejected only when the fields read "0" and "0" and Label4 is empty (together
        // "00"); any leftover text gives 42, which fails the comparison with runDialog().
        fx->modals.expect(Dialog, [](QDialog& d) {
            d.show();
            const QString state = d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text() +
                                  d.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text() +
                                  d.findChild<QLabel*>(QStringLiteral("Label4"))->text();
            d.hide();
            return state == QStringLiteral("00") ? int(QDialog::Rejected) : 42;
        });
        QCOMPARE(dialog->runDialog(), int(QDialog::Rejected));
    }

    void theSpinnersStayWithinTheirRange()
    {
        auto* dialog = topLevel<TFormRedaktor>(Dialog);
        auto* edit1 = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* upDown = dialog->findChild<UpDown*>(QStringLiteral("UpDown1"));
        // UpDown1 keeps Edit1 between 0 and 100: stepping past either end leaves the text
        // unchanged, while stepping up from 0 gives 1.
        edit1->setText(QStringLiteral("100"));
        upDown->stepUp();
        QCOMPARE(edit1->text(), QStringLiteral("100"));
        edit1->setText(QStringLiteral("0"));
        upDown->stepDown();
        QCOMPARE(edit1->text(), QStringLiteral("0"));
        upDown->stepUp();
        QCOMPARE(edit1->text(), QStringLiteral("1"));
    }

    void escapeLeavesTheDialogWithoutAGeneration()
    {
        richEdit()->setPlainText(QStringLiteral("Прежний текст"));
        fx->modals.expectGate(Gate, QString());
        // Escape closes the dialog without a generation: the earlier text stays and the editor is
        // not shown.
        fx->modals.expectEscape(Dialog);
        pressGenerator();
        QCOMPARE(editorLines(), QStringList({"Прежний текст"}));
        QVERIFY(!topLevel(QStringLiteral("Form6"))->isVisible());
    }

    void aWrongPasswordOpensNoDialog()
    {
        fx->setPassword(QStringLiteral("учитель"));
        // The typed password differs from the stored one, so the notice is OK'd, one tone sounds
        // and the parameter dialog never opens.
        fx->modals.expectGate(Gate, QStringLiteral("ученик"));
        fx->modals.expectOk(WrongPassword);
        pressGenerator();
        QCOMPARE(fx->tone.count, 1);
        QVERIFY(!fx->modals.shown.contains(Dialog));
    }

    // The bank is read before the password is asked: a failure there shows no gate.
    void aBankThatCannotBeReadStopsBeforeTheGate_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing bank") << true << "File not found";
        QTest::newRow("negative code") << false << "'-' is not a valid integer value";
    }

    void aBankThatCannotBeReadStopsBeforeTheGate()
    {
        QFETCH(bool, missing);
        QFETCH(QString, error);
        // One row removes danye.dat; the other writes a question with code -3, which fails the
        // read.
        if (missing)
            fx->removeFile(QStringLiteral("danye.dat"));
        else
            fx->writeBank({makeQuestion(1, 1), makeQuestion(2, -3)});
        pressGenerator();
        // The missing bank is named; a number that is no number is one line.
        QCOMPARE(
            fx->boxes.errors(),
            QStringList{missing ? fileError(error, fx->path(QStringLiteral("danye.dat"))) : error});
        // Not even the gate was shown.
        QVERIFY(fx->modals.shown.isEmpty());
    }

    void theWindowsAreDesigned()
    {
        auto* dialog = topLevel<QDialog>(Dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Установка параметров"));
        // The parameter dialog's title, size, tooltip, red bold 13-pixel labels, key box text and
        // OK as the default button are all fixed.
        QCOMPARE(dialog->size(), QSize(486, 250));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->toolTip(),
                 QStringLiteral("Задачи выводятся те, которые на содержат рисунок."));
        for (const char* name : {"Label1", "Label4"}) {
            const QLabel* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pixelSize(), 13);
        }
        QCOMPARE(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->text(),
                 QStringLiteral("- Выводить ответы"));
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->isDefault());

        auto* notice = topLevel<QDialog>(Notice);
        QCOMPARE(notice->size(), QSize(280, 130));
        QCOMPARE(notice->windowTitle(), QString());
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("У вас нет столько задач.\n Повторите заново."));

        auto* gate = topLevel<QDialog>(Gate);
        QCOMPARE(gate->windowTitle(), QStringLiteral("Пароль -> Текстовый редактор"));
        QCOMPARE(gate->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Введите пароль и нажмите ОК"));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because a Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestGenerator)
#include "tst_generator.moc"
