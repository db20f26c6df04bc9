/*
 * Drives the settings dialog through a shared application fixture that installs data files, starts
 * the program and records message boxes, scripted modal dialogs and tones. Each test builds its
 * own fixture, so files written by one test do not reach the next. Layout tests read positions,
 * sizes, texts, tool tips and the focus chain straight off the created widgets. Behaviour tests
 * type into the five fields, click buttons or press the main window's panel, then compare what
 * landed in fn.dat with the record encoded by nastroika and with the boxes and modals that were
 * shown. Opening tests also pin down the order in which the opening reads its files.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/up_down.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "password/wrong_password_notice.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_notice.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace
{

// Record that fn.dat holds before most tests; tests that expect nothing saved compare the file
// against this encoding byte for byte.
const nastroika OldSettings{"10", "9-10", "6-8", "3-5", "0-2"};

// Fills Edit2 to Edit6 in order from fields; QStringList::value returns an empty string past the
// end, so a shorter list blanks the remaining fields, e.g. two entries leave Edit4 to Edit6 empty.
void type(TOkRightDlg2& dialog, const QStringList& fields)
{
    QLineEdit* edits[] = {control<QLineEdit>(&dialog, QStringLiteral("Edit2")),
                          control<QLineEdit>(&dialog, QStringLiteral("Edit3")),
                          control<QLineEdit>(&dialog, QStringLiteral("Edit4")),
                          control<QLineEdit>(&dialog, QStringLiteral("Edit5")),
                          control<QLineEdit>(&dialog, QStringLiteral("Edit6"))};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(fields.value(i));
}

// Lists a record's five texts in the same order as type() fills the fields, so typed, saved and
// decoded values compare as plain string lists.
QStringList fieldsOf(const nastroika& n)
{
    return {n.questionCount, n.range5, n.range4, n.range3, n.range2};
}

// Picks the shown text by widget kind; any other kind, such as the group box, compares as an empty
// string, which is why those rows carry no text.
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, stopping the test before a fixture is
    // built if the current directory is gone.
    void init() { QVERIFY(QDir::current().exists()); }

    // The designed places and texts; the group's controls sit relative to GroupBox1.
    void controlsAreWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("text");
        // Adds one data row named after the widget; the text is decoded as UTF-8 so the Cyrillic
        // captions compare correctly.
        const auto row = [](const char* name, int x, int y, const char* text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QPoint(x, y)
                                << QString::fromUtf8(text);
        };
        row("Label1", 47, 19, "");
        row("Label4", 65, 181, "Количество вопросов");
        row("Edit2", 200, 176, "");
        row("Label5", 121, 203, "Оценки:");
        row("Label13", 192, 209, "Введите количество верных ответов, например, 10-10");
        row("Label6", 144, 229, "отлично");
        row("Edit3", 200, 228, "");
        row("Label10", 198, 256, "Введите количество верных ответов,например, 6-9");
        row("Label7", 148, 278, "хорошо");
        row("Edit4", 200, 278, "");
        row("Label11", 232, 303, "например,  4-5  (можно 5-5)");
        row("Label8", 78, 323, "удовлетворительно");
        row("Edit5", 200, 323, "");
        row("Label12", 232, 349, "например,  0-3");
        row("Label9", 64, 371, "неудовлетворительно");
        row("Edit6", 200, 371, "");
        row("OKBtn", 200, 414, "OK");
        row("CancelBtn", 390, 414, "Выход");
        row("GroupBox1", 553, 165, "");
        row("Label3", 41, 15, "Интервал времени");
        row("CheckBox1", 24, 37, "Время ответа");
        row("CheckBox2", 24, 68, "Показывать время");
        row("Edit1", 24, 104, "1");
        row("UpDown1", 57, 104, "");
        row("Label2", 24, 134, "Минуты");
        row("Button1", 13, 173, "Применить");
        row("Button2", 104, 173, "Выход");
    }

    void controlsAreWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, place);
        QFETCH(QString, text);
        // Fresh data and a start are enough here: the layout is checked as created, before any
        // opening from the main window.
        AppFixture fx;
        fx.installFreshData();
        fx.start();
        // findChild searches the whole widget tree, so controls inside GroupBox1 are found too,
        // and pos() gives their place relative to their own parent.
        const QWidget* w = fx.program.OkRightDlg2()->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->pos(), place);
        QCOMPARE(textOf(w), text);
    }

    void theWindowsAreDesigned()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.start();
        TOkRightDlg2& d = *fx.program.OkRightDlg2();
        QCOMPARE(d.size(), QSize(792, 477));
        QCOMPARE(d.windowTitle(), QStringLiteral("Настройка"));
        QCOMPARE(control<QPlainTextEdit>(&d, QStringLiteral("Memo1"))->geometry(),
                 QRect(35, 39, 321, 112));
        QVERIFY(control<QPlainTextEdit>(&d, QStringLiteral("Memo1"))->isReadOnly());
        QCOMPARE(control<QLabel>(&d, QStringLiteral("Image1"))->geometry(),
                 QRect(553, 31, 193, 121));
        QCOMPARE(control<QGroupBox>(&d, QStringLiteral("GroupBox1"))->size(), QSize(193, 211));
        QVERIFY(control<QGroupBox>(&d, QStringLiteral("GroupBox1"))->title().isEmpty());
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->size(), QSize(33, 24));
        QCOMPARE(control<UpDown>(&d, QStringLiteral("UpDown1"))->size(), QSize(16, 24));
        // Label1 and Label5 are the two labels expected in Colors::Red; the check reads the
        // WindowText role of each label's own palette.
        for (QLabel* red : {control<QLabel>(&d, QStringLiteral("Label1")),
                            control<QLabel>(&d, QStringLiteral("Label5"))})
            QCOMPARE(red->palette().color(QPalette::WindowText), Colors::Red);
        QCOMPARE(control<QLabel>(&d, QStringLiteral("Label1"))->toolTip(),
                 QStringLiteral("Количество вопросов в тесте без рисунков"));
        QCOMPARE(control<QPlainTextEdit>(&d, QStringLiteral("Memo1"))->toolTip(),
                 QStringLiteral("Предыдущая настройка"));
        QCOMPARE(control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->toolTip(),
                 QStringLiteral("Установить время ответа"));
        QCOMPARE(control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->toolTip(),
                 QStringLiteral("При установке флажка ученик будет видеть время "));
        QVERIFY(control<QPushButton>(&d, QStringLiteral("OKBtn"))->isDefault());

        // Tab order: OK, Выход, the five fields, the memo, then the time-limit group.
        const QList<QWidget*> designed{control<QPushButton>(&d, QStringLiteral("OKBtn")),
                                       control<QPushButton>(&d, QStringLiteral("CancelBtn")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit2")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit3")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit4")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit5")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit6")),
                                       control<QPlainTextEdit>(&d, QStringLiteral("Memo1")),
                                       control<QCheckBox>(&d, QStringLiteral("CheckBox1")),
                                       control<QCheckBox>(&d, QStringLiteral("CheckBox2")),
                                       control<QLineEdit>(&d, QStringLiteral("Edit1")),
                                       control<QPushButton>(&d, QStringLiteral("Button1")),
                                       control<QPushButton>(&d, QStringLiteral("Button2"))};
        // Walks the focus chain once round from OKBtn, keeping only the listed widgets; other
        // focusable widgets may sit between them, but the listed ones must follow each other in
        // the designed order. The loop ends only when the chain comes back to OKBtn.
        QList<QWidget*> chain;
        QWidget* w = control<QPushButton>(&d, QStringLiteral("OKBtn"));
        do {
            if (designed.contains(w))
                chain.append(w);
            w = w->nextInFocusChain();
        } while (w != control<QPushButton>(&d, QStringLiteral("OKBtn")));
        QCOMPARE(chain, designed);

        // Besides the settings dialog, the notice and the password gate created at start-up are
        // checked for size, memo font, default button and captions.
        QCOMPARE(fx.program.OKRightDlg12()->size(), QSize(353, 231));
        QCOMPARE(fx.program.OKRightDlg12()->findChild<QPlainTextEdit*>("Memo1")->font().pixelSize(),
                 15);
        QVERIFY(fx.program.OKRightDlg12()->findChild<QPushButton*>("OKBtn")->isDefault());

        TPasswordDlg1234& gate = *fx.program.PasswordDlg1234();
        QCOMPARE(gate.size(), QSize(233, 93));
        QCOMPARE(gate.windowTitle(), QStringLiteral("Настройка"));
        QCOMPARE(control<QLabel>(&gate, QStringLiteral("Label1"))->text(),
                 QStringLiteral("Введите пароль и нажмите Ок."));
        QCOMPARE(control<QPushButton>(&gate, QStringLiteral("CancelBtn"))->text(),
                 QStringLiteral("Отмена"));
        // A six-letter password must show as six asterisks, so the field echoes in password mode;
        // clearing it afterwards leaves the gate empty again.
        control<QLineEdit>(&gate, QStringLiteral("Password"))->setText(QStringLiteral("пароль"));
        QCOMPARE(control<QLineEdit>(&gate, QStringLiteral("Password"))->displayText(),
                 QStringLiteral("******"));
        control<QLineEdit>(&gate, QStringLiteral("Password"))->clear();
    }

    // What "OK" leaves in "fn.dat", and what it tells the teacher on the way.
    void okSavesOrRefuses_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QStringList>("typed");
        // The record's five texts when saved; empty: "fn.dat" keeps its old bytes.
        QTest::addColumn<QStringList>("saved");
        // Expected text of the single error box; empty means no error box at all.
        QTest::addColumn<QString>("error");

        // Marks shared by the 20-question rows; prepending the count gives the five texts, e.g.
        // "20", "18-20", "13-17", "8-12", "0-7".
        const QStringList marks20{"18-20", "13-17", "8-12", "0-7"};
        // Message expected when a part of an interval cannot be read as a number; %1 is filled
        // with the part the row expects to be quoted.
        const QString notANumber = QStringLiteral("'%1' is not a valid integer value");

        // Rows with both saved and error empty expect the notice instead of a save, e.g. all
        // fields empty, a count of 20 against a bank of 19, or overlapping intervals.
        QTest::newRow("all empty") << 20 << QStringList{"", "", "", "", ""} << QStringList{} << "";
        QTest::newRow("20 questions")
            << 20 << (QStringList{"20"} + marks20) << (QStringList{"20"} + marks20) << "";
        // 31 fits the bank of 40 but the notice allows no more than 30 questions in a test, so
        // nothing is saved.
        QTest::newRow("31") << 40 << QStringList{"31", "29-31", "20-28", "10-19", "0-9"}
                            << QStringList{} << "";
        QTest::newRow("above the bank")
            << 19 << (QStringList{"20"} + marks20) << QStringList{} << "";
        // A count equal to the bank size is accepted, so the bank limit is inclusive.
        QTest::newRow("equal to the bank") << 12 << QStringList{"12", "10-12", "7-9", "4-6", "0-3"}
                                           << QStringList{"12", "10-12", "7-9", "4-6", "0-3"} << "";
        QTest::newRow("30 of 40") << 40 << QStringList{"30", "27-30", "20-26", "10-19", "0-9"}
                                  << QStringList{"30", "27-30", "20-26", "10-19", "0-9"} << "";
        // Blanks are expected to be dropped and each interval written low to high, so "20-18" is
        // saved as "18-20" and " 20 " as "20".
        QTest::newRow("reversed and blanks")
            << 20 << QStringList{" 20 ", "20-18", "13 - 17", "12-8", "7-0"}
            << QStringList{"20", "18-20", "13-17", "8-12", "0-7"} << "";
        // Texts already in order are expected to be saved as typed, leading zeros included, and a
        // one-value interval such as 7-7 is accepted.
        QTest::newRow("zeros and a single")
            << 20 << QStringList{"020", "18-20", "13-17", "7-7", "05-06"}
            << QStringList{"020", "18-20", "13-17", "7-7", "05-06"} << "";
        // Non-digit characters are expected to be dropped before checking and storing: "2a5"
        // becomes 25 and "1 2-1 5" becomes 12-15.
        QTest::newRow("2a5 and 1 2-1 5")
            << 25 << QStringList{"2a5", "23-25", "16-22", "1 2-1 5", "0-11"}
            << QStringList{"25", "23-25", "16-22", "12-15", "0-11"} << "";
        // 18-21 reaches past the count of 20, 17-18 overlaps 18-20, and an empty interval is
        // incomplete; all three get the notice.
        QTest::newRow("18-21 over 20")
            << 20 << QStringList{"20", "18-21", "13-17", "8-12", "0-7"} << QStringList{} << "";
        QTest::newRow("17-18 under 18-20")
            << 20 << QStringList{"20", "18-20", "17-18", "8-12", "0-7"} << QStringList{} << "";
        QTest::newRow("one interval empty")
            << 20 << QStringList{"20", "18-20", "13-17", "", "0-7"} << QStringList{} << "";
        // A text without a dash, or with nothing on one side of it, is expected to give the
        // conversion error with an empty quoted part instead of the notice.
        QTest::newRow("5") << 20 << QStringList{"20", "5", "13-17", "8-12", "0-7"} << QStringList{}
                           << notANumber.arg("");
        QTest::newRow("5-") << 20 << QStringList{"20", "18-20", "5-", "8-12", "0-7"}
                            << QStringList{} << notANumber.arg("");
        QTest::newRow("-5") << 20 << QStringList{"20", "18-20", "13-17", "-5", "0-7"}
                            << QStringList{} << notANumber.arg("");
        // With two dashes the part after the first one, "2-3", is quoted as the value that is not
        // a number.
        QTest::newRow("1-2-3") << 20 << QStringList{"20", "18-20", "13-17", "8-12", "1-2-3"}
                               << QStringList{} << notANumber.arg("2-3");
        QTest::newRow("count without digits")
            << 20 << (QStringList{"двадцать"} + marks20) << QStringList{} << notANumber.arg("");
        // 4294967296 is 2^32, one more than the largest 32-bit unsigned value, so the count is
        // expected to be refused as not a valid integer.
        QTest::newRow("count beyond 32 bits") << 20 << (QStringList{"4294967296"} + marks20)
                                              << QStringList{} << notANumber.arg("4294967296");
    }

    void okSavesOrRefuses()
    {
        QFETCH(int, bank);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, saved);
        QFETCH(QString, error);

        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(bank));
        // The old record is written before start, so a refused OK can be shown to leave exactly
        // these bytes behind.
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.start();
        // Only refusals without an error box script the notice, answered with OK; in every other
        // row no modal is scripted.
        if (saved.isEmpty() && error.isEmpty())
            fx.modals.expectOk("OKRightDlg12");

        type(*fx.program.OkRightDlg2(), typed);
        // Sets an impossible result first, so the Accepted result checked below must come from
        // this click and not from an earlier close.
        fx.program.OkRightDlg2()->setResult(-1);
        clickButton(*fx.program.OkRightDlg2(), "OKBtn");

        QVERIFY(fx.modalsAsScripted());
        QCOMPARE(fx.boxes.errors(), error.isEmpty() ? QStringList{} : QStringList{error});
        // "OK" closes the dialog whatever came of it.
        QCOMPARE(fx.program.OkRightDlg2()->result(), int(QDialog::Accepted));
        const QByteArray file = fx.readFile("fn.dat");
        if (saved.isEmpty()) {
            QCOMPARE(file, OldSettings.encode());
        } else {
            // A save must leave exactly one record of nastroika::Size bytes, and the dialog's
            // settings in memory must match what was written.
            QCOMPARE(file.size(), nastroika::Size);
            QCOMPARE(fieldsOf(nastroika::decode(file.constData())), saved);
            QCOMPARE(fieldsOf(fx.program.OkRightDlg2()->settings()), saved);
        }
    }

    void okWithoutTheBankSavesNothing()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.start();
        fx.removeFile("danye.dat");
        fx.program.OkRightDlg2()->openFromMainWindow(20);
        type(*fx.program.OkRightDlg2(), {"20", "18-20", "13-17", "8-12", "0-7"});
        clickButton(*fx.program.OkRightDlg2(), "OKBtn");
        // Exactly one error, naming danye.dat with its full path; fn.dat keeps its bytes and the
        // settings in memory stay at the old record, yet the dialog is still accepted.
        QCOMPARE(fx.boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx.path("danye.dat"))});
        QCOMPARE(fx.readFile("fn.dat"), OldSettings.encode());
        QCOMPARE(fx.program.OkRightDlg2()->settings(), OldSettings);
        QCOMPARE(fx.program.OkRightDlg2()->result(), int(QDialog::Accepted));
    }

    // The new record replaces the file as a whole: the old file is never cut open and
    // written over, so a write that fails half way cannot leave a broken record.
    void savingReplacesTheFileAsAWhole()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.start();
        // A second name for the old file: whatever is written into that file shows there.
        QCOMPARE(::link(qPrintable(fx.path("fn.dat")), qPrintable(fx.path("old-fn.dat"))), 0);
        type(*fx.program.OkRightDlg2(), {"20", "18-20", "13-17", "8-12", "0-7"});
        clickButton(*fx.program.OkRightDlg2(), "OKBtn");
        // The linked name still reading the old bytes shows that fn.dat now names a new file,
        // rather than the old one being overwritten.
        QCOMPARE(fx.readFile("old-fn.dat"), OldSettings.encode());
        QCOMPARE(nastroika::decode(fx.readFile("fn.dat").constData()),
                 (nastroika{"20", "18-20", "13-17", "8-12", "0-7"}));
    }

    void aSaveThatCannotBeWrittenIsReported()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.start();
        fx.removeFile("fn.dat");
        // A directory under the name fn.dat makes any write of the file fail; exactly one error
        // box is expected and the directory stays in place.
        QVERIFY(QDir(fx.dir.path()).mkdir("fn.dat"));
        type(*fx.program.OkRightDlg2(), {"20", "18-20", "13-17", "8-12", "0-7"});
        clickButton(*fx.program.OkRightDlg2(), "OKBtn");
        QCOMPARE(fx.boxes.errors().size(), 1);
        QVERIFY(QFileInfo(fx.path("fn.dat")).isDir());
    }

    void theNoticeHasItsSixLines()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.start();
        QCOMPARE(fx.program.OKRightDlg12()->windowTitle(), QStringLiteral("Настройка"));
        QCOMPARE(fx.program.OKRightDlg12()->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
                 QStringLiteral("Вы неверно заполнили или количество\n"
                                "вопросов в тесте превышает их\n"
                                "общее количество.\n"
                                "Возможно, интервалы пересекаются.\n"
                                "Вернитесь назад и заполните снова.\n"
                                "Количество вопросов в тесте должно быть не больше 30."));
    }

    // "Выход" leaves both files as they were, and the typed texts stay for next time.
    void leavingWritesNothing()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.start();
        // Snapshot of the time-limit file, so the comparison below shows that neither exit wrote
        // it, even with both boxes ticked.
        const QByteArray timeLimit = fx.readFile("timdat.dat");
        type(*fx.program.OkRightDlg2(), {"20", "18-20", "13-17", "8-12", "0-7"});
        control<QCheckBox>(fx.program.OkRightDlg2(), QStringLiteral("CheckBox1"))->setChecked(true);
        control<QCheckBox>(fx.program.OkRightDlg2(), QStringLiteral("CheckBox2"))->setChecked(true);
        // Each button is checked from a reset result, so CancelBtn and Button2 are each shown to
        // reject the dialog on their own.
        fx.program.OkRightDlg2()->setResult(-1);
        clickButton(*fx.program.OkRightDlg2(), "CancelBtn");
        QCOMPARE(fx.program.OkRightDlg2()->result(), int(QDialog::Rejected));
        fx.program.OkRightDlg2()->setResult(-1);
        clickButton(*fx.program.OkRightDlg2(), "Button2");
        QCOMPARE(fx.program.OkRightDlg2()->result(), int(QDialog::Rejected));
        QCOMPARE(fx.readFile("fn.dat"), OldSettings.encode());
        QCOMPARE(fx.readFile("timdat.dat"), timeLimit);
        // The typed text survives the exit, because leaving does not reset the fields.
        QCOMPARE(control<QLineEdit>(fx.program.OkRightDlg2(), QStringLiteral("Edit3"))->text(),
                 QStringLiteral("18-20"));
        QVERIFY(fx.modalsAsScripted());
    }

    // "Настройка": the dialog is filled, then the gate; the right password opens it.
    void openingFillsTheDialogAndAsksForThePassword()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.setPassword("учитель");
        fx.start();
        QString memo;
        // Scripts the gate to be answered with the right password, then the settings dialog
        // itself; the lambda reads the memo while the dialog is open, types a new record and
        // accepts.
        fx.modals.expectGate("PasswordDlg1234", "учитель");
        fx.modals.expect("OkRightDlg2", [&](QDialog& dialog) {
            memo = control<QPlainTextEdit>(fx.program.OkRightDlg2(), QStringLiteral("Memo1"))
                       ->toPlainText();
            type(*fx.program.OkRightDlg2(), {"12", "11-12", "8-10", "4-7", "0-3"});
            clickButton(dialog, "OKBtn");
            return dialog.result();
        });
        // Pressing Panel11 on the main window starts the opening: Label1 and the memo are filled
        // from the bank and fn.dat before the gate is shown.
        press(fx.program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(fx.modalsAsScripted());
        QCOMPARE(control<QLabel>(fx.program.OkRightDlg2(), QStringLiteral("Label1"))->text(),
                 QStringLiteral("Всего вопросов - 20"));
        // The memo starts with an empty line and lists the old record's five texts, one per line.
        QCOMPARE(memo, QStringLiteral("\n"
                                      "Количество вопросов в тесте - 10\n"
                                      "Количество вопросов на отлично - 9-10\n"
                                      "Количество вопросов на хорошо - 6-8\n"
                                      "Количество вопросов на удовлетворительно - 3-5\n"
                                      "Количество вопросов на неудовлетворительно - 0-2"));
        QCOMPARE(nastroika::decode(fx.readFile("fn.dat").constData()),
                 (nastroika{"12", "11-12", "8-10", "4-7", "0-3"}));
        // After the opening the gate's password field is expected to be empty again, with no
        // message box and no tone.
        QVERIFY(control<QLineEdit>(fx.program.PasswordDlg1234(), QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
        QVERIFY(fx.boxes.shown.isEmpty());
        QCOMPARE(fx.tone.count, 0);
    }

    void aWrongPasswordShowsTheNoticeWithTheTone()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.setPassword("учитель");
        fx.start();
        // The password differs only in the case of its first letter and must be refused; show()
        // makes the gate visible so the next script can see it behind the notice.
        fx.modals.expect("PasswordDlg1234", [](QDialog& dialog) {
            control<QLineEdit>(&dialog, QStringLiteral("Password"))->setText("Учитель");
            dialog.show();
            clickButton(dialog, "OKBtn");
            return dialog.result();
        });
        bool gateVisibleBehind = false;
        // Records whether the gate is still visible while the wrong-password notice is open.
        fx.modals.expect("OKRightDlg1", [&](QDialog& dialog) {
            gateVisibleBehind = fx.program.PasswordDlg1234()->isVisible();
            clickButton(dialog, "OKBtn");
            return dialog.result();
        });
        press(fx.program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(fx.modalsAsScripted());
        QVERIFY(gateVisibleBehind);
        // Exactly one 1000 Hz tone of 200 ms is expected, and the field is cleared after the
        // refusal.
        QCOMPARE(fx.tone.count, 1);
        QCOMPARE(fx.tone.lastHertz, 1000);
        QCOMPARE(fx.tone.lastMilliseconds, 200);
        QVERIFY(control<QLineEdit>(fx.program.PasswordDlg1234(), QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
    }

    void anEmptySettingsFileSaysNoData()
    {
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(3));
        fx.start();
        // Closing the gate by its close box ends the opening, yet Label1 and the memo have already
        // been filled; with no record in fn.dat each memo line ends with nothing, followed by a
        // final line.
        fx.modals.expectCloseBox("PasswordDlg1234");
        press(fx.program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(fx.modalsAsScripted());
        QCOMPARE(control<QLabel>(fx.program.OkRightDlg2(), QStringLiteral("Label1"))->text(),
                 QStringLiteral("Всего вопросов - 3"));
        QCOMPARE(control<QPlainTextEdit>(fx.program.OkRightDlg2(), QStringLiteral("Memo1"))
                     ->toPlainText(),
                 QStringLiteral("\n"
                                "Количество вопросов в тесте - \n"
                                "Количество вопросов на отлично - \n"
                                "Количество вопросов на хорошо - \n"
                                "Количество вопросов на удовлетворительно - \n"
                                "Количество вопросов на неудовлетворительно - \n"
                                "Нет данных"));
    }

    // A failing file step abandons the opening: the gate is not shown.
    void openingFailures_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("error");
        // The memo text expected after the failure; it shows how far the opening got before it
        // stopped.
        QTest::addColumn<QString>("memo");
        // The bank is read first: the memo still holds the text set before the press.
        QTest::newRow("no bank") << "danye.dat"
                                 << "File not found"
                                 << "old memo";
        // Without fn.dat the memo is expected to be empty afterwards.
        QTest::newRow("no settings file") << "fn.dat"
                                          << "File not found"
                                          << "";
        // The time-limit file is read after fn.dat: the memo is already filled with the old record
        // when it fails.
        QTest::newRow("no time limit") << "timdat.dat"
                                       << "File not found"
                                       << "\nКоличество вопросов в тесте - 10\n"
                                          "Количество вопросов на отлично - 9-10\n"
                                          "Количество вопросов на хорошо - 6-8\n"
                                          "Количество вопросов на удовлетворительно - 3-5\n"
                                          "Количество вопросов на неудовлетворительно - 0-2";
    }

    void openingFailures()
    {
        QFETCH(QString, missing);
        QFETCH(QString, error);
        QFETCH(QString, memo);
        AppFixture fx;
        fx.installFreshData();
        fx.writeBank(makeQuestions(20));
        fx.writeFile("fn.dat", OldSettings.encode());
        fx.start();
        // Marker text, so a memo left untouched by the opening can be told apart from one that was
        // cleared or refilled.
        control<QPlainTextEdit>(fx.program.OkRightDlg2(), QStringLiteral("Memo1"))
            ->setPlainText("old memo");
        fx.removeFile(missing);
        press(fx.program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(fx.modalsAsScripted());
        // No modal dialog appears, the gate included.
        QVERIFY(fx.modals.shown.isEmpty());
        // The box names the file that is missing, not another one the opening reads.
        QCOMPARE(fx.boxes.errors(), QStringList{fileError(error, fx.path(missing))});
        QCOMPARE(control<QPlainTextEdit>(fx.program.OkRightDlg2(), QStringLiteral("Memo1"))
                     ->toPlainText(),
                 memo);
    }
};

// QTEST_MAIN builds the application object and runs every private slot, each _data function
// feeding its test's rows.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
