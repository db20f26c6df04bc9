/*
 * Tests the test window ("Form2") through a full AppFixture. Each test writes a data folder (bank,
 * line count, settings record, time limit, topic) and starts the program. It opens the window
 * through Form1's Panel7, scripts the modal name dialog and then presses Button4 to start a run.
 * Helpers find the question on screen by its text in the stored bank and work out which shuffled
 * slots hold its right answers, so answer() can answer right or wrong on purpose. Results are read
 * back by decoding fixed-size records from the journal "ocenka2.dat" and the statistics
 * "statistika2.dat". The tests cover a whole run with its review, refusals before a start, the
 * countdown, failing appends with their queue in "zapis.dat", pictures and checks of the pupil's
 * name.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "pupils/class_lists.h"
#include "settings/settings_dialog.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"
#include "support/full_disk.h"
#include "testing/run_window.h"
#include "testing/session.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{

// Slots 1 to 4 of the test window, counted from 0.
QPlainTextEdit* answerMemo(size_t slot)
{
    // Memo1 holds the question, so answer slot 0 is Memo2 and slot 3 is Memo5.
    return control<QPlainTextEdit>(programWindow(QStringLiteral("Form2")),
                                   QStringLiteral("Memo%1").arg(slot + 2));
}
// Slot 0 is RadioButton1, up to RadioButton4 for slot 3.
QRadioButton* radioButton(size_t slot)
{
    return control<QRadioButton>(programWindow(QStringLiteral("Form2")),
                                 QStringLiteral("RadioButton%1").arg(slot + 1));
}
// Slot 0 is CheckBox1, up to CheckBox4 for slot 3.
QCheckBox* checkBox(size_t slot)
{
    return control<QCheckBox>(programWindow(QStringLiteral("Form2")),
                              QStringLiteral("CheckBox%1").arg(slot + 1));
}

// Decodes only whole records of ocenka::Size bytes, so a cut trailing record is ignored and an
// empty file gives an empty list.
std::vector<ocenka> journal(const AppFixture& fx)
{
    const QByteArray bytes = fx.readFile(QStringLiteral("ocenka2.dat"));
    std::vector<ocenka> out;
    for (qsizetype at = 0; at + ocenka::Size <= bytes.size(); at += ocenka::Size)
        out.push_back(ocenka::decode(bytes.constData() + at));
    return out;
}

// Joins the outcome of each record in file order, one per question asked; for example right,
// wrong, right reads "yny".
QString statisticsOutcomes(const AppFixture& fx)
{
    const QByteArray bytes = fx.readFile(QStringLiteral("statistika2.dat"));
    QString out;
    for (qsizetype at = 0; at + statistika::Size <= bytes.size(); at += statistika::Size)
        out += statistika::decode(bytes.constData() + at).outcome;
    return out;
}

QString lineOf(const QPlainTextEdit* memo, int line)
{
    return memo->toPlainText().split(u'\n').value(line);
}

} // namespace

// Holds the fixture and the bank of the current test function, shared by the helpers below.
class TestTestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    // The records last written as the bank. questionOnScreen maps the text on screen back to these
    // records to learn their codes.
    std::vector<vopros> bank;

    // A data folder with this bank, count and intervals, and the program started.
    void startWith(std::vector<vopros> questions, int count,
                   std::array<const char*, 4> intervals = {"3-3", "2-2", "1-1", "0-0"},
                   vremya limit = {})
    {
        // Each call starts from fresh data, so a test's earlier bank or settings never leak into
        // it.
        fx->installFreshData();
        bank = std::move(questions);
        fx->writeBank(bank);
        // The line count is seven per question, so three records give 21. The refusal tests write
        // other counts later to make the count disagree with the bank.
        writeBankLineCount(qint32(bank.size() * 7));
        nastroika s;
        // The count and intervals go into the settings record as text, highest mark first:
        // intervals[0] is the range for "5".
        s.questionCount = QString::number(count);
        s.range5 = QString::fromLatin1(intervals[0]);
        s.range4 = QString::fromLatin1(intervals[1]);
        s.range3 = QString::fromLatin1(intervals[2]);
        s.range2 = QString::fromLatin1(intervals[3]);
        writeSettingsRecord(s);
        // A default vremya is written when no limit is given; aRunWithoutLimitLeavesTheTimerOff
        // relies on it leaving the timer off.
        writeTimeLimitRecord(limit);
        writeActiveTopicName(QStringLiteral("Дроби"));
        fx->start();
        // Boxes raised during start-up are cleared, so a test's error checks see only what its own
        // steps caused.
        fx->boxes.clear();
    }

    // Scripts the next "OKRightDlg": the name goes into Edit1, OKBtn is clicked, and the dialog's
    // result is handed back.
    void expectName(const QString& name)
    {
        fx->modals.expect(QStringLiteral("OKRightDlg"), [name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
    }

    // The dialog is scripted before Button4 is clicked, because the click is what opens it.
    void startRun(const QString& name = QStringLiteral("Иванов Петя"))
    {
        expectName(name);
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
    }

    // The original record of the question on screen, found by its text.
    const vopros& questionOnScreen() const
    {
        const QString text =
            lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1);
        for (const vopros& q : bank)
            if (q.question == text)
                return q;
        // qFatal aborts the whole test program, so a question that is not in the bank stops every
        // later test too.
        qFatal("no question on screen");
    }

    // The slots on screen that hold the record's correct answers.
    QList<int> correctSlots() const
    {
        // For each digit of the code, the slot showing the answer with that own number is
        // collected, then the slots are sorted. For example, if code 24 shows answer 2 in slot 3
        // and answer 4 in slot 1, the result is {1, 3}. A digit whose answer no slot shows adds
        // nothing.
        const vopros& q = questionOnScreen();
        QList<int> slots;
        for (const QChar c : QString::number(q.rightAnswerCode))
            for (int slot = 1; slot <= 4; ++slot)
                if (answerMemo(size_t(slot - 1))->toPlainText() == q.answer(c.unicode() - u'0'))
                    slots.append(slot);
        std::sort(slots.begin(), slots.end());
        return slots;
    }

    // With one right slot, a wrong answer clicks the next slot round the four: slots[0] % 4 + 1
    // turns 4 into 1. With several right slots, a wrong answer leaves out the highest one, so the
    // ticked set is a strict subset. Button1 then has to be enabled and is clicked to move on.
    void answer(bool right)
    {
        QList<int> slots = correctSlots();
        if (slots.size() == 1) {
            const int slot = right ? slots[0] : slots[0] % 4 + 1;
            radioButton(size_t(slot - 1))->click();
        } else {
            if (!right)
                slots.removeLast();
            for (const int slot : slots)
                checkBox(size_t(slot - 1))->click();
        }
        // A failing QVERIFY here returns only from answer(). The failure is recorded, but the
        // calling test goes on to its next check.
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->isEnabled());
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->click();
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so each gets its own fixture and data
    // folder.
    void init() { fx = std::make_unique<AppFixture>(); }
    // Destroying the fixture after each test ends that test's program.
    void cleanup() { fx.reset(); }

    void aTestRunGoesFromTheNameToTheMarkAndTheReview()
    {
        // The codes are 2, 24 and 3. The intervals "3-3", "2-2", "1-1" and "0-0" give the marks
        // "5" to "2" for three to zero correct.
        startWith({makeQuestion(1, 2), makeQuestion(2, 24), makeQuestion(3, 3)}, 3);
        // The window is hidden until Panel7 is pressed.
        QVERIFY(!fx->program.Form2()->isVisible());
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        QVERIFY(fx->program.Form2()->isVisible());
        QCOMPARE(fx->program.Form2()->windowTitle(), QStringLiteral("Дроби"));
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->isEnabled());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        // Before a run, all four radio buttons are shown but disabled, and all four check boxes
        // are hidden and disabled.
        for (int k = 0; k < 4; ++k) {
            QVERIFY(!radioButton(size_t(k))->isHidden());
            QVERIFY(!radioButton(size_t(k))->isEnabled());
            QVERIFY(checkBox(size_t(k))->isHidden());
            QVERIFY(!checkBox(size_t(k))->isEnabled());
        }

        startRun();
        // modalsAsScripted confirms that the scripted name dialog came and was handled.
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->isEnabled());
        QCOMPARE(lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 0),
                 QStringLiteral("Вопрос 1"));

        QStringList asked;
        QStringList correctOfWrong; // as the pupil saw them, top row first
        // The second question shown is answered wrong. The draw is random, so that may be any of
        // the three records.
        QList<bool> answers{true, false, true};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(
                lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 0),
                QStringLiteral("Вопрос %1").arg(i + 1));
            const vopros& q = questionOnScreen();
            asked.append(q.question);
            // The right answers' texts are captured in slot order before answer() moves on,
            // because the review is later compared with them row by row.
            if (i == 1)
                for (const int slot : correctSlots())
                    correctOfWrong.append(answerMemo(size_t(slot - 1))->toPlainText());
            // A code of more than one digit means several right answers, so check boxes take the
            // place of the radio buttons.
            const bool several = QString::number(q.rightAnswerCode).size() > 1;
            QCOMPARE(
                control<QCheckBox>(fx->program.Form2(), QStringLiteral("CheckBox1"))->isVisible(),
                several);
            QCOMPARE(control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"))
                         ->isVisible(),
                     !several);
            QVERIFY(control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"))
                        ->isEnabled());
            QVERIFY(!control<QLabel>(fx->program.Form2(), QStringLiteral("Image1"))->isVisible());
            answer(answers[i]);
        }

        // The finish: two of three correct gives 4, and the review shows the wrong one.
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("4"));
        // One outcome is written per question, in the order asked.
        QCOMPARE(statisticsOutcomes(*fx), QStringLiteral("yny"));
        const auto entries = journal(*fx);
        // Two of three correct falls in "2-2", so the single journal entry has mark "4" together
        // with the fixture's name and date.
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].pupilName, QStringLiteral("Иванов Петя"));
        QCOMPARE(entries[0].date, QStringLiteral("16.12.2026"));
        QCOMPARE(entries[0].mark, QStringLiteral("4"));

        // After the finish, the answer controls and Button4 are disabled, and Button5 leads
        // through the review.
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->isEnabled());
        QVERIFY(!control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"))
                     ->isEnabled());
        QVERIFY(!control<QCheckBox>(fx->program.Form2(), QStringLiteral("CheckBox1"))->isEnabled());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Label2"))->text(),
                 QStringLiteral("Правильные ответы"));
        QCOMPARE(lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 0),
                 QStringLiteral("ВОПРОС НА КОТОРЫЙ ВЫ НЕПРАВИЛЬНО ОТВЕТИЛИ"));
        // asked[1] is the record shown second, the one answered wrong.
        const QString wrongQuestion = asked[1];
        QCOMPARE(lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1),
                 wrongQuestion);
        // The correct answers from the top row down, in red.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(answerMemo(size_t(row))->toPlainText(), correctOfWrong.value(row));
        // During the review the answer memos show the correct answers in red text.
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo2"))
                     ->palette()
                     .color(QPalette::Text),
                 QColor(Qt::red));

        // With one wrong question, a single press of Button5 ends the review. Memo1 then reads
        // "Все", Button4 can start again and the mark stays in Memo6.
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->click();
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))->toPlainText(),
            QStringLiteral("Все"));
        QVERIFY(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo2"))
                    ->toPlainText()
                    .isEmpty());
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label2"))->text().isEmpty());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("4"));

        // A second start draws anew and the memos turn black again.
        const QString firstRun = fx->program.testSession().run().id();
        // An empty name is accepted here, and the new run's pupil then has an empty name: the
        // previous name is not carried over.
        startRun(QString());
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->program.testSession().run().questionNumber(), 1);
        QCOMPARE(fx->program.testSession().run().wrongCount(), 0);
        QVERIFY(fx->program.testSession().run().id() != firstRun);
        QVERIFY(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))
                    ->toPlainText()
                    .isEmpty());
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo2"))
                     ->palette()
                     .color(QPalette::Text),
                 QColor(Qt::black));
        QVERIFY(fx->program.testSession().run().pupil().name.isEmpty());
    }

    // Only the third of four answers is right, so one correct falls in "0-1" and gets "2". Three
    // wrong answers leave three questions to review.
    void threeWrongAnswersAreReviewedOneAPress()
    {
        startWith(makeQuestions(4), 4, {"4-4", "3-3", "2-2", "0-1"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        for (int i = 0; i < 4; ++i)
            answer(i == 2);
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("2"));
        QCOMPARE(statisticsOutcomes(*fx), QStringLiteral("nnyn"));
        QStringList reviewed{
            lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1)};
        // Each press of Button5 shows the next wrong question. The order must match
        // wrongQuestion(1) to (3).
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->click();
        reviewed.append(
            lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1));
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->click();
        reviewed.append(
            lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1));
        QCOMPARE(reviewed.size(), 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(reviewed[k], fx->program.testSession().run().wrongQuestion(k + 1).question);
        // After the last wrong question, Button5 stays enabled: one more press is needed to end
        // the review.
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->click();
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))->toPlainText(),
            QStringLiteral("Все"));
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
    }

    void aFiveIsPraisedWithoutReview()
    {
        // Two of three records are asked and both are answered right; "2-2" gives "5".
        startWith(makeQuestions(3), 2, {"2-2", "1-1", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        answer(true);
        answer(true);
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("5"));
        // A "5" replaces the review with the praise, padded with blanks, and Button5 stays
        // disabled.
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))->toPlainText(),
            QStringLiteral("           Молодец"));
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QCOMPARE(journal(*fx).at(0).mark, QStringLiteral("5"));
    }

    // The dialog's result is not looked at: without "OK" the run goes on under the name
    // and date of the previous run.
    void aNameDialogClosedWithoutOkKeepsThePreviousNameAndTheRunGoesOn()
    {
        // One question is asked; a right answer falls in "1-1" and a wrong one in "0-0", which
        // gives "2".
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun(QStringLiteral("Сидоров"));
        answer(true);
        // The fixture's date is changed before the second start, to show the second entry does not
        // take it.
        fx->dates.date = QStringLiteral("17.12.2026");
        // The name dialog is closed by its close box and not by OK.
        fx->modals.expectCloseBox(QStringLiteral("OKRightDlg"));
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QCOMPARE(lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 0),
                 QStringLiteral("Вопрос 1"));
        answer(false);
        const auto entries = journal(*fx);
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[1].pupilName, QStringLiteral("Сидоров"));
        // The second entry has the first run's name and date, because the closed dialog left the
        // previous pupil in place.
        QCOMPARE(entries[1].date, QStringLiteral("16.12.2026"));
        QCOMPARE(entries[1].mark, QStringLiteral("2"));
    }

    // The buttons of the test window answer Enter when they have the focus, so that a pupil
    // can take the test from the keyboard.
    void theFocusedButtonAnswersEnter()
    {
        // Return starts the run and moves on, keypad Enter also moves on, and Return on Button3
        // closes the window.
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        expectName(QStringLiteral("Клавиатура"));
        QTest::keyClick(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4")),
                        Qt::Key_Return);
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        // A right answer is selected by mouse, so Enter on Button1 finishes with "5".
        radioButton(size_t(correctSlots().at(0) - 1))->click();
        QTest::keyClick(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1")),
                        Qt::Key_Enter);
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("5"));
        QTest::keyClick(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button3")),
                        Qt::Key_Return);
        QVERIFY(!fx->program.Form2()->isVisible());
    }

    // The author's labels are there with their designed texts, and never shown.
    void theAuthorLabelsKeepTheirDesignedTexts()
    {
        // Four labels, Label5 to Label8; the last two are designed empty.
        startWith(makeQuestions(3), 2);
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        QVERIFY(fx->program.Form2()->isVisible());
        const QStringList texts{QStringLiteral("Автор теста"), QStringLiteral("Школа"), QString(),
                                QString()};
        for (int n = 5; n <= 8; ++n) {
            auto* label = control<QLabel>(fx->program.Form2(), QStringLiteral("Label%1").arg(n));
            QCOMPARE(label->text(), texts[n - 5]);
            QVERIFY(!label->isVisible());
        }
    }

    void theWindowOpensOnlyWhenTheBankHoldsTheCount()
    {
        // The bank holds 3 questions but 4 are asked for, so opening the window shows the
        // "sootKvKvtes" notice instead.
        startWith(makeQuestions(3), 4);
        QString notice;
        // The notice's text is kept to check the figures in it after the dialog has closed.
        fx->modals.expect(QStringLiteral("sootKvKvtes"), [&notice](QDialog& dialog) {
            notice = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!fx->program.Form2()->isVisible());
        // The figures the settings dialog shows, not placeholders.
        QVERIFY2(notice.contains(QStringLiteral("\nВсего вопросов - 3\nКоличество вопросов - 4 ")),
                 qPrintable(notice));
    }

    // The pupil is told and no test run starts, before any name is asked for. A damaged
    // "kv.dat" is named as such: the count under "Настройка" is not what is wrong.
    void aStartWithTooFewQuestionsIsRefused_data()
    {
        // records is the number of records in the rewritten bank and lines is the line count
        // written for it. In "the bank shrank", 3 records and 21 lines agree, so the plain "too
        // few" message comes. The other rows make the count disagree. The damage message shows the
        // count read from "kv.dat": 21 reads as 3, and a negative count or a two-byte file reads
        // as 0.
        QTest::addColumn<int>("records");
        QTest::addColumn<qint32>("lines");
        QTest::addColumn<QString>("box");
        const QString damaged =
            QStringLiteral("Файл \"kv.dat\" повреждён (вопросов по нему - %1, в теме - 4).\n\r"
                           "Сохраните тест заново (\"Корректировать \" и \"Сохранить\") или "
                           "выберите тему в окне \"Темы\": это исправит файл.");
        QTest::newRow("the bank shrank")
            << 3 << 21
            << QStringLiteral("В теме меньше вопросов, чем задано для тестирования.\n\r"
                              "Всего вопросов - 3\n\rКоличество вопросов - 4\n\r"
                              "Измените \"Количество вопросов\" в меню \"Настройка\".");
        QTest::newRow("kv.dat negative") << 4 << -7 << damaged.arg(0);
        QTest::newRow("kv.dat counts fewer") << 4 << 21 << damaged.arg(3);
        QTest::newRow("kv.dat cut short") << 4 << 0x7fffffff << damaged.arg(0);
    }

    void aStartWithTooFewQuestionsIsRefused()
    {
        QFETCH(int, records);
        QFETCH(qint32, lines);
        QFETCH(QString, box);
        // The window is opened with four good questions. The bank is then changed behind it, so
        // only the start meets the change.
        startWith(makeQuestions(4), 4);
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        fx->writeBank(makeQuestions(records));
        writeBankLineCount(lines);
        // The value 0x7fffffff marks the row where "kv.dat" is cut down to two bytes after the
        // count is written.
        if (lines == 0x7fffffff)
            fx->writeFile(QStringLiteral("kv.dat"), QByteArray(2, '\x1c'));
        // "kv.dat" is read before the click to prove that the refusal leaves it as it was.
        const QByteArray kv = fx->readFile(QStringLiteral("kv.dat"));
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        QCOMPARE(fx->readFile(QStringLiteral("kv.dat")), kv);
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(!control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"))
                     ->isEnabled());
        // The refusal comes before any countdown, so Timer1 is not running.
        QVERIFY(
            !fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }

    void aRunThatCannotBeRecordedDoesNotStart_data()
    {
        // damage names what is broken before the start, and box is the one error expected for it.
        // The first three rows are bad texts for the "4" interval.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("box");
        // Builds the message naming the mark whose interval is bad and the text found for it.
        const auto interval = [](const char* mark, const char* text) {
            return QStringLiteral("Интервал для оценки \"%1\" в \"fn.dat\" задан неверно: "
                                  "\"%2\".\n\rОценку выставить нельзя, тестирование не начато."
                                  "\n\rЗадайте интервалы в меню \"Настройка\".")
                .arg(QString::fromUtf8(mark), QString::fromUtf8(text));
        };
        QTest::newRow("x-y") << "x-y" << interval("4", "x-y");
        QTest::newRow("910") << "910" << interval("4", "910");
        QTest::newRow("empty interval") << "" << interval("4", "");
        QTest::newRow("no statistika2.dat")
            << "no statistika2.dat"
            << QStringLiteral("Нет файла \"statistika2.dat\": результат тестирования некуда "
                              "записать.\n\rТестирование не начато. Файл создаётся кнопкой "
                              "\"Очистить\" в окне \"Статистика\".");
        QTest::newRow("no ocenka2.dat")
            << "no ocenka2.dat"
            << QStringLiteral("Нет файла \"ocenka2.dat\": результат тестирования некуда "
                              "записать.\n\rТестирование не начато. Файл создаётся кнопкой "
                              "\"Очистить\" в окне \"Журнал\".");
        QTest::newRow("read-only data folder")
            << "read-only"
            << QStringLiteral("Папка данных \"%1\" не разрешает запись: результат "
                              "тестирования нельзя записать.\n\rТестирование не начато.");
        QTest::newRow("statistika2.dat a folder")
            << "folder"
            << QStringLiteral("\"statistika2.dat\" в папке данных — не обычный файл (ссылка, "
                              "папка, канал или устройство): результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.");
        QTest::newRow("statistika2.dat a link to a file outside")
            << "link"
            << QStringLiteral("\"statistika2.dat\" в папке данных — не обычный файл (ссылка, "
                              "папка, канал или устройство): результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.");
        // A lock nobody gives back: the result could not be written at the finish.
        QTest::newRow("ocenka2.dat locked for good")
            << "lock"
            << QStringLiteral("Файл \"ocenka2.dat\" занят другой программой (блокировка "
                              "\"ocenka2.dat.lock\").\n\rРезультат тестирования нельзя "
                              "записать, тестирование не начато.");
        // The run would end with its statistics refused.
        QTest::newRow("statistika2.dat write-only")
            << "write-only"
            << QStringLiteral("Файл \"statistika2.dat\" закрыт для чтения: результат "
                              "тестирования нельзя записать.\n\rТестирование не начато.");
    }

    void aRunThatCannotBeRecordedDoesNotStart()
    {
        QFETCH(QString, damage);
        QFETCH(QString, box);
        // Any damage that is not a named file case is the text written as the "4" interval.
        const bool interval = !damage.startsWith(u"no ") && damage != u"folder" &&
                              damage != u"read-only" && damage != u"write-only" &&
                              damage != u"link" && damage != u"lock";
        // The pointer from toUtf8() lives until the end of this full expression, which covers the
        // whole startWith call that copies it.
        startWith(makeQuestions(2), 1,
                  {"1-1", interval ? damage.toUtf8().constData() : "0-0", "0-0", "0-0"});
        // One filler record goes into the journal, so an unchanged file can be told from a
        // rewritten one.
        fx->writeFile(QStringLiteral("ocenka2.dat"), QByteArray(ocenka::Size, 'j'));
        // For "no …" rows, the rest of the name, after its first three characters, is the file
        // removed.
        if (damage.startsWith(u"no "))
            fx->removeFile(damage.mid(3));
        if (damage == u"folder") {
            fx->removeFile(QStringLiteral("statistika2.dat"));
            // A folder takes the place of the statistics file.
            QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("statistika2.dat")));
        }
        // The link points outside the data folder; its target is created empty first.
        QTemporaryDir outside;
        if (damage == u"link") {
            fx->removeFile(QStringLiteral("statistika2.dat"));
            const QString target = outside.filePath(QStringLiteral("private.dat"));
            QVERIFY(QFile(target).open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(target, fx->path(QStringLiteral("statistika2.dat"))));
        }
        // The lock path is created as a folder, so the lock stays taken for as long as the test
        // runs.
        if (damage == u"lock")
            QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("ocenka2.dat.lock")));
        // Neither the journal nor "fn.dat" may change when the start is refused.
        const QStringList files{QStringLiteral("ocenka2.dat"), QStringLiteral("fn.dat")};
        QList<QByteArray> before;
        for (const QString& f : files)
            before.append(fx->readFile(f));
        // The window is opened before any permission changes, so only the start meets the damage.
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        QFile folder(fx->dir.path());
        const auto permissions = folder.permissions();
        // The guard gives the folder its permissions back on every return, including QSKIP, so the
        // temporary folder can be removed afterwards.
        const auto restore = qScopeGuard([&] { folder.setPermissions(permissions); });
        if (damage == u"read-only") {
            // The expected message names the data folder in native form.
            box = box.arg(QDir::toNativeSeparators(fx->dir.path()));
            QVERIFY(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // Some users can still write into a folder without write permission, and the row
            // cannot be tested under such a user.
            if (QFileInfo(fx->dir.path()).isWritable())
                QSKIP("this user may write into any folder");
        }
        QFile statistics(fx->path(QStringLiteral("statistika2.dat")));
        // Gives the statistics file read and write permissions back on every return.
        const auto readable = qScopeGuard(
            [&] { statistics.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
        if (damage == u"write-only") {
            // Only write permission is left, so the file cannot be read.
            QVERIFY(statistics.setPermissions(QFileDevice::WriteOwner));
            if (QFileInfo(statistics).isReadable())
                QSKIP("this user may read any file");
        }
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();

        QVERIFY(fx->modalsAsScripted()); // no name dialog
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        // QVERIFY2 names the file that changed.
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(fx->readFile(files[i]) == before[i], qPrintable(files[i]));
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(!control<QRadioButton>(fx->program.Form2(), QStringLiteral("RadioButton1"))
                     ->isEnabled());
        // Memo1 stays empty, because no question was put on screen.
        QVERIFY(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))
                    ->toPlainText()
                    .isEmpty());
    }

    void noTestRunStartsAfterTheNoDataNotice()
    {
        startWith(makeQuestions(3), 3);
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        // "fn.dat" is emptied after the window has opened, so the start finds no data for the
        // marks.
        fx->writeFile(QStringLiteral("fn.dat"), {});
        fx->modals.expectCloseBox(QStringLiteral("OkRightDlg2"));
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        // The notice is read from the dialog after its close box has shut it.
        QCOMPARE(control<QPlainTextEdit>(fx->program.OkRightDlg2(), QStringLiteral("Memo1"))
                     ->toPlainText(),
                 QStringLiteral("Возможно у вас нет \nвопросов для тестирования.\nИли нет "
                                "данных\nдля контроля."));
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QVERIFY(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))
                    ->toPlainText()
                    .isEmpty());
    }

    // The clock counts down from the name, the window may be left meanwhile, and the end of
    // the time finishes the run with the answers given: a selected answer counts without
    // "Дальше"; the statistics get the questions shown, an unanswered one wrong, and none
    // for the question never reached.
    void aTimedRunCountsDownAndIsFinishedByExpiry_data()
    {
        // In the first row, the second question's right answer is selected but never sent, and it
        // still counts: two correct give "yy" and "4". In the second row it is left unanswered:
        // "yn" and "3". The third question is never reached and gets no outcome.
        QTest::addColumn<bool>("showClock");
        QTest::addColumn<bool>("selectOnSecond");
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<QString>("mark");
        QTest::newRow("clock shown, the second answer selected") << true << true << "yy"
                                                                 << "4";
        QTest::newRow("clock not shown, the second unanswered") << false << false << "yn"
                                                                << "3";
    }
    void aTimedRunCountsDownAndIsFinishedByExpiry()
    {
        QFETCH(bool, showClock);
        QFETCH(bool, selectOnSecond);
        QFETCH(QString, outcomes);
        QFETCH(QString, mark);
        // With the clock shown, the label reads "01:00" after the first tick and "00:01" after the
        // sixtieth. With it hidden, both are empty.
        const QString shown = showClock ? QStringLiteral("01:00") : QString();
        const QString last = showClock ? QStringLiteral("00:01") : QString();
        // A one-minute limit, switched on.
        vremya limit;
        limit.minutes = 1;
        limit.limitOn = 1;
        limit.limitSwitch = 1;
        limit.showClock = showClock ? 1 : 0;
        startWith(makeQuestions(3), 3, {"3-3", "2-2", "1-1", "0-0"}, limit);
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        auto* timer = fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"));
        // The countdown starts with the name dialog's OK.
        QVERIFY(timer->isActive());
        // The start reads the time limit itself; the settings dialog is not made for it.
        QVERIFY(!fx->program.createdWindow(QStringLiteral("OkRightDlg2")));
        QVERIFY(!control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->isHidden());

        answer(true);
        if (selectOnSecond)
            radioButton(size_t(correctSlots().at(0) - 1))->click();

        // The timer's own signal drives the window.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->text(), shown);
        // Leaving the window does not stop the clock.
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button3"))->click();
        QVERIFY(!fx->program.Form2()->isVisible());
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->text().isEmpty());
        // Ticks 2 to 60 bring the clock to its last second. Nothing is finished yet: no tone and
        // no journal entry.
        for (int tick = 2; tick <= 60; ++tick)
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->text(), last);
        QCOMPARE(fx->tone.count, 0);
        QVERIFY(journal(*fx).empty());
        // The 61st tick ends the run: one 1000 Hz tone, the timer stopped and the clock hidden
        // behind "Время истекло". The mark, the outcomes and one journal entry are then written.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));

        QCOMPARE(fx->tone.count, 1);
        QCOMPARE(fx->tone.lastHertz, 1000);
        QVERIFY(!timer->isActive());
        QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Label10"))->text(),
                 QStringLiteral("Время истекло"));
        QVERIFY(!control<QLabel>(fx->program.Form2(), QStringLiteral("Label10"))->isHidden());
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->isHidden());
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            mark);
        QCOMPARE(statisticsOutcomes(*fx), outcomes);
        QCOMPARE(journal(*fx).size(), size_t(1));
        QCOMPARE(journal(*fx).at(0).mark, mark);
        // No wrong answers, no review: it ends at once.
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))->toPlainText(),
            QStringLiteral("Все"));
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
        QCOMPARE(fx->program.testSession().countdown().MinutesLeft, 1);
        QCOMPARE(fx->program.testSession().countdown().SecondsLeft, 1);

        // Switching the limit off in the settings empties the notice.
        Q_EMIT fx->program.OkRightDlg2()->timeLimitSwitchedOff();
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label10"))->text().isEmpty());
    }

    void aRunWithoutLimitLeavesTheTimerOff()
    {
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        // The default vremya leaves the timer off and the clock label hidden, both before and
        // after the answer.
        QVERIFY(
            !fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label9"))->isHidden());
        answer(true);
        QVERIFY(
            !fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("5"));
    }

    // Whatever fails at the finish, the pupil sees the mark, the box names the file and says
    // where the result waits, the other file is written all the same, the finish happens
    // once, and the next finish writes what waited, once.
    void anAppendThatFailsStillShowsTheMark_data()
    {
        // failing names what is made to fail at the finish. box is the single error expected,
        // outcomes is what the statistics get, and journalEntries is how many entries the run adds
        // to the journal.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("journalEntries");
        // This text is added when the result is queued in "zapis.dat" for the next finish.
        const auto kept = [](const QString& file) {
            return QStringLiteral("\n\rРезультат сохранён в файле \"zapis.dat\" и будет дописан "
                                  "в \"%1\" при следующем тестировании.")
                .arg(file);
        };
        // Without the statistics file, no outcome is written, but the journal still gets its
        // entry.
        QTest::newRow("statistika2.dat removed")
            << "statistika2.dat"
            << QStringLiteral("Статистика теста не записана в файл \"statistika2.dat\":\n\r"
                              "File not found\nDATA/statistika2.dat") +
                   kept(QStringLiteral("statistika2.dat"))
            << "" << 1;
        // Without the journal file, the outcome "n" is written and the mark is queued.
        QTest::newRow("ocenka2.dat removed")
            << "ocenka2.dat"
            << QStringLiteral("Оценка \"2\" не записана в журнал, файл \"ocenka2.dat\":\n\r"
                              "File not found\nDATA/ocenka2.dat") +
                   kept(QStringLiteral("ocenka2.dat"))
            << "n" << 0;
        QTest::newRow("a held lock")
            << "lock"
            << QStringLiteral("Статистика теста не записана в файл \"statistika2.dat\":\n\r"
                              "Файл \"statistika2.dat\" занят другой программой (блокировка "
                              "\"statistika2.dat.lock\").") +
                   kept(QStringLiteral("statistika2.dat"))
            << "" << 1;
        // Not even the queue can be had: the session keeps the result for the next finish.
        QTest::newRow("the queue's lock held")
            << "queue"
            << QStringLiteral("Результат теста не записан:\n\rФайл \"zapis.dat\" занят другой "
                              "программой (блокировка \"zapis.dat.lock\").")
            << "" << 0;
        // The disk runs out while the journal grows, so the mark is queued and the outcome is
        // written.
        QTest::newRow("a full disk")
            << "full"
            << QStringLiteral("Оценка \"2\" не записана в журнал, файл \"ocenka2.dat\":\n\r"
                              "%1\nDATA/ocenka2.dat")
                       .arg(IoText::DiskFull) +
                   kept(QStringLiteral("ocenka2.dat"))
            << "n" << 0;
    }

    void anAppendThatFailsStillShowsTheMark()
    {
        QFETCH(QString, failing);
        QFETCH(QString, box);
        QFETCH(QString, outcomes);
        QFETCH(int, journalEntries);
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        // A journal the full disk has no room to grow.
        const int earlier = failing == u"full" ? 100 : 0;
        // The journal is written with `earlier` copies of one record; zero copies give an empty
        // file.
        fx->writeFile(
            QStringLiteral("ocenka2.dat"),
            ocenka{QStringLiteral("1.12.2026"), QStringLiteral("Ранний"), QStringLiteral("5")}
                .encode()
                .repeated(earlier));
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        // Another program holds the lock for as long as the test runs.
        QLockFile held(fx->path(failing == u"queue" ? QStringLiteral("zapis.dat.lock")
                                                    : QStringLiteral("statistika2.dat.lock")));
        // tryLock(0) takes the lock without waiting.
        if (failing == u"lock" || failing == u"queue")
            QVERIFY(held.tryLock(0));
        else if (failing != u"full")
            fx->removeFile(failing);

        // The finish must not wait for a held lock; three seconds is the allowed bound.
        QElapsedTimer clock;
        clock.start();
        {
            // The size limit is ten bytes past the earlier records. It lasts only for this block,
            // so the later writes have room.
            std::optional<FullDisk> full;
            if (failing == u"full")
                full.emplace(rlim_t(earlier * ocenka::Size + 10));
            // A wrong answer with "1-1" gives "2", and this finish is the one that meets the
            // failure.
            answer(false);
        }
        QVERIFY2(clock.elapsed() < 3000, "the window waited for the lock");

        // DATA: the data folder, where the missing file was looked for.
        box.replace(QStringLiteral("DATA/"),
                    QDir::toNativeSeparators(fx->dir.path() + QStringLiteral("/")));
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("2"));
        QCOMPARE(statisticsOutcomes(*fx), outcomes);
        QCOMPARE(int(journal(*fx).size()), earlier + journalEntries);
        if (journalEntries)
            QCOMPARE(journal(*fx).at(size_t(earlier)).mark, QStringLiteral("2"));
        // "zapis.dat" holds the waiting result, except when its own lock kept it from being
        // written.
        QCOMPARE(fx->exists(QStringLiteral("zapis.dat")), failing != u"queue");
        // The review of the wrong answer is under way; "Дальше" cannot finish again.
        QVERIFY(control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QVERIFY(!control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->isEnabled());
        // Clicking the disabled Button1 does nothing. No second box appears and no second journal
        // entry is written, so the finish happens once.
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button1"))->click();
        QCOMPARE(fx->boxes.errors().size(), 1);
        QCOMPARE(int(journal(*fx).size()), earlier + journalEntries);

        // Mended, the next pupil's finish writes the waiting result first, once.
        if (failing == u"lock" || failing == u"queue")
            held.unlock();
        else if (failing != u"full")
            fx->writeFile(failing, {});
        // The one wrong question's review is ended, so Button4 is enabled again.
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button5"))->click();
        startRun(QStringLiteral("Следующий"));
        answer(true);
        // The next finish writes the waiting result and then its own without any new box. The
        // journal ends with both names, the statistics end with "ny", and the queue file is gone.
        QCOMPARE(fx->boxes.errors().size(), 1);
        QStringList names;
        for (const ocenka& entry : journal(*fx))
            names.append(entry.pupilName);
        const QStringList both{QStringLiteral("Иванов Петя"), QStringLiteral("Следующий")};
        QCOMPARE(names.mid(names.size() - 2), both);
        QCOMPARE(statisticsOutcomes(*fx).right(2), QStringLiteral("ny"));
        QVERIFY(!fx->exists(QStringLiteral("zapis.dat")));
    }

    void aQuestionsPictureIsShown_data()
    {
        // picture is the picture file named in both records. "n" means no picture, and "N" names a
        // file that is not there. The others name a FIFO, a folder and a data file that is not an
        // image, each made below or already in the data folder. visible is whether Image1 is
        // shown, and errors holds the messages expected for the picture.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QStringList>("errors"); // each names the picture's file
        QTest::newRow("none") << "n" << false << QStringList{};
        QTest::newRow("a file") << "pic.bmp" << true << QStringList{};
        QTest::newRow("a missing file") << "N" << true << QStringList{"File not found"};
#ifdef Q_OS_UNIX
        QTest::newRow("a FIFO") << "pipe.bmp" << true << QStringList{"Bitmap image is not valid"};
#endif
        QTest::newRow("a folder") << "dir.bmp" << true << QStringList{"Bitmap image is not valid"};
        QTest::newRow("not a picture")
            << "fn.dat" << true << QStringList{"Bitmap image is not valid"};
    }
    void aQuestionsPictureIsShown()
    {
        QFETCH(QString, picture);
        QFETCH(bool, visible);
        QFETCH(QStringList, errors);
        // Two questions, so that "Тестировать" is enabled; either is drawn, both show it.
        startWith({makeQuestion(1, 1, picture), makeQuestion(2, 1, picture)}, 1,
                  {"1-1", "0-0", "0-0", "0-0"});
        // pic.bmp is an 8 by 8 green BMP written into the data folder.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(fx->path(QStringLiteral("pic.bmp")), "BMP");
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading waits for a writer that never comes.
        QCOMPARE(::mkfifo(qPrintable(fx->path(QStringLiteral("pipe.bmp"))), 0600), 0);
#endif
        // dir.bmp is a folder standing where a picture is expected.
        QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("dir.bmp")));
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        startRun();
        QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Image1"))->isVisible(),
                 visible);
        QStringList named;
        for (const QString& error : errors)
            named.append(fileError(error, fx->path(picture)));
        QCOMPARE(fx->boxes.errors(), named);
        // A failed picture still leaves the question on screen, and the run finishes as usual with
        // "5".
        QVERIFY(lineOf(control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1")), 1)
                    .startsWith(QStringLiteral("Вопрос ")));
        answer(true);
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("5"));
    }

#ifdef Q_OS_UNIX
    void aClockPictureThatIsAFifoDoesNotHangStartUp()
    {
        fx->installFreshData();
        // The data folder has a bank but startWith is not used, so the boxes raised at start-up
        // are kept for the check below.
        fx->writeBank(makeQuestions(2));
        fx->removeFile(QStringLiteral("clock.bmp"));
        // The clock picture is replaced by a FIFO before the program starts.
        QCOMPARE(::mkfifo(qPrintable(fx->path(QStringLiteral("clock.bmp"))), 0600), 0);
        fx->start();
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(QStringLiteral("Bitmap image is not valid"),
                                       fx->path(QStringLiteral("clock.bmp")))});
        // Start-up reports the FIFO as a bad bitmap and still creates all three windows.
        QVERIFY(fx->program.Form1() && fx->program.Form2() && fx->program.OkRightDlg2());
    }
#endif

    void aPupilNameThatCannotBeStoredIsQuestioned_data()
    {
        // goOn is the answer given to the confirm box. Going on stores the name with "?" in place
        // of the characters it cannot keep; declining leaves the dialog open for the corrected
        // name.
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("stored");
        QTest::newRow("go on") << true << QStringLiteral("Петя ? Иванов");
        QTest::newRow("fix it") << false << QStringLiteral("Петя Иванов");
    }

    void aPupilNameThatCannotBeStoredIsQuestioned()
    {
        QFETCH(bool, goOn);
        QFETCH(QString, stored);
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        // Confirm boxes take their answers from this list, in order.
        fx->boxes.confirmAnswers = {goOn};
        bool stayedOpen = false;
        fx->modals.expect(QStringLiteral("OKRightDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            // The result is set to Rejected first, so an Accepted result afterwards proves that
            // this OK click closed the dialog.
            dialog.setResult(QDialog::Rejected);
            edit->setText(QStringLiteral("Петя 😀 Иванов"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            if (dialog.result() != QDialog::Accepted) {
                // When the pupil declines, the dialog has to stay open with the typed text intact
                // before the corrected name is entered.
                stayedOpen = edit->text() == QStringLiteral("Петя 😀 Иванов");
                edit->setText(QStringLiteral("Петя Иванов"));
                clickButton(dialog, QStringLiteral("OKBtn"));
            }
            return dialog.result();
        });
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        // The confirm text quotes the name and lists the characters that cannot be stored.
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral(
                     "В фамилии и имени \"Петя 😀 Иванов\" есть знаки, которые нельзя "
                     "сохранить: 😀\n\rОни будут записаны как \"?\".\n\rСохранить так? "
                     "Нажмите \"Нет\", чтобы исправить.")});
        QCOMPARE(stayedOpen, !goOn);
        answer(true);
        QCOMPARE(journal(*fx).at(0).pupilName, stored);
    }

    // A tab or a line feed pasted into the name is not questioned but refused: the dialog
    // stays open for the name to be typed again.
    void aPupilNameWithAControlCharacterIsRefused()
    {
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        bool stayedOpen = false;
        fx->modals.expect(QStringLiteral("OKRightDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            // As above, Rejected first makes a later Accepted result mean that this OK click
            // closed the dialog.
            dialog.setResult(QDialog::Rejected);
            edit->setText(QStringLiteral("Петя\tИванов"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            // The name with a tab must not close the dialog.
            stayedOpen = dialog.result() != QDialog::Accepted;
            edit->setText(QStringLiteral("Петя Иванов"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(stayedOpen);
        // No confirm box is asked, only an information box.
        QVERIFY(fx->boxes.texts(QStringLiteral("confirm")).isEmpty());
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("В фамилии и имени есть управляющие знаки "
                                            "(табуляция, перевод строки). Введите имя заново.")});
        answer(true);
        QCOMPARE(journal(*fx).at(0).pupilName, QStringLiteral("Петя Иванов"));
    }

    // The class now testing is 7А; what the pupil types, how the question "not in the list"
    // is answered, and the name the journal gets.
    void theNameDialogKnowsTheCurrentClass_data()
    {
        // current is the class set as current, typed is what the pupil enters, answers are the
        // replies to the confirm boxes, stored is the name the journal gets, and questions is how
        // many confirm boxes appear. A match with different case and blanks, or with an alias,
        // stores the list's spelling without asking. An unknown name is asked about once. When the
        // pupil declines, the test types the stored name next. A class without pupils, or no
        // current class, asks nothing.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("questions");
        QTest::newRow("in the list, spelt otherwise")
            << QStringLiteral("7А") << QStringLiteral("  петрова анна ") << QList<bool>{}
            << QStringLiteral("Петрова Анна") << 0;
        QTest::newRow("an alias") << QStringLiteral("7А") << QStringLiteral("Петрова Аня")
                                  << QList<bool>{} << QStringLiteral("Петрова Анна") << 0;
        QTest::newRow("a stranger, written as typed")
            << QStringLiteral("7А") << QStringLiteral("Гость Гостев") << QList<bool>{true}
            << QStringLiteral("Гость Гостев") << 1;
        QTest::newRow("a stranger, corrected")
            << QStringLiteral("7А") << QStringLiteral("Петрва Анна") << QList<bool>{false}
            << QStringLiteral("Петров Иван") << 1;
        QTest::newRow("an empty class asks nothing")
            << QStringLiteral("5Б") << QStringLiteral("Гость Гостев") << QList<bool>{}
            << QStringLiteral("Гость Гостев") << 0;
        QTest::newRow("no current class asks nothing")
            << QString() << QStringLiteral("Гость Гостев") << QList<bool>{}
            << QStringLiteral("Гость Гостев") << 0;
    }

    void theNameDialogKnowsTheCurrentClass()
    {
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, stored);
        QFETCH(int, questions);
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        // Two classes; only 7А gets pupils, and one of them also gets an alias.
        changeClassLists([&](ClassLists& lists) {
            lists.addClass(QStringLiteral("7А"));
            lists.addClass(QStringLiteral("5Б"));
            lists.addPupil(QStringLiteral("7А"), QStringLiteral("Петров Иван"));
            lists.addPupil(QStringLiteral("7А"), QStringLiteral("Петрова Анна"));
            lists.assignAlias(QStringLiteral("7А"), QStringLiteral("Петрова Анна"),
                              QStringLiteral("Петрова Аня"));
            lists.setCurrentClass(current);
        });
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        fx->boxes.confirmAnswers = answers;
        QStringList offered;
        bool stayedOpen = false;
        fx->modals.expect(QStringLiteral("OKRightDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            // Part of the first name, in lower case, finds both pupils.
            if (QCompleter* completer = edit->completer()) {
                completer->setCompletionPrefix(QStringLiteral("АН"));
                // setCurrentRow returns false past the last completion, which ends the loop.
                for (int row = 0; completer->setCurrentRow(row); ++row)
                    offered.append(completer->currentCompletion());
            }
            // Rejected first, so that an Accepted result afterwards means this OK click closed the
            // dialog.
            dialog.setResult(QDialog::Rejected);
            edit->setText(typed);
            clickButton(dialog, QStringLiteral("OKBtn"));
            if (dialog.result() != QDialog::Accepted) {
                stayedOpen = edit->text() == typed;
                // Reached only when the typed name was declined; the stored name is then typed and
                // sent.
                edit->setText(stored);
                clickButton(dialog, QStringLiteral("OKBtn"));
            }
            return dialog.result();
        });
        control<QPushButton>(fx->program.Form2(), QStringLiteral("Button4"))->click();
        QVERIFY(fx->modalsAsScripted());
        const QStringList bothPupils{QStringLiteral("Петров Иван"), QStringLiteral("Петрова Анна")};
        // Completions are offered only for the class that has pupils.
        QCOMPARE(offered, current == QStringLiteral("7А") ? bothPupils : QStringList{});
        // The confirm question is expected `questions` times: once for an unknown name, never
        // otherwise.
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList(questions, QStringLiteral("Нет в списке 7А. Записать как есть?")));
        // The dialog stays open only when the unknown name is declined.
        QCOMPARE(stayedOpen, answers == QList<bool>{false});
        answer(true);
        QCOMPARE(journal(*fx).at(0).pupilName, stored);
    }
};

// These tests drive widgets, so the test needs the full application main.
QTEST_MAIN(TestTestWindow)
#include "tst_test_window.moc"
