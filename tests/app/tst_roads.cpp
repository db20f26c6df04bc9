// The two roads a teacher takes, end to end through the real windows on a fresh
// installation: a test written, configured, taken and reviewed; and topics saved, merged,
// activated and deleted. After each step that writes, every file of the data folder is
// held against the record layouts in its significant bytes.
#include "app/main_window.h"
#include "app/program.h"
#include "common/panel_button.h"
#include "common/random.h"
#include "content/topics_window.h"
#include "papertest/editor_window.h"
#include "password/password_store.h"
#include "results/answers_log.h"
#include "settings/settings_dialog.h"
#include "support/app_fixture.h"
#include "support/controls.h"
#include "support/record_bytes.h"
#include "support/significant_bytes.h"
#include "testing/run_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <memory>

// Stops the road at the first failed step: a later step would only pile up noise.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace
{

// The template data folder, copied into the fixture's folder before each road; files a road leaves
// alone must stay equal to these copies.
const QString Template = QStringLiteral(ZACHET_SOURCE_DIR "/data/template");
// init sets the fixture's date to this value, so the journal and statistics records below can
// expect it.
const QString Today = QStringLiteral("16.12.2026"); // the day of every run, through the seam

// One question as the teacher types it: seven lines in testText, and one record in the bank files.
struct Question {
    QString text;
    QStringList answers; // answers 1 to 4 as typed
    QString codeLine;    // line six as typed
    // Each digit names a correct answer by its 1-based position. In the typical run, line six
    // "413" is typed and 134 is stored, meaning answers 1, 3 and 4.
    qint32 code;         // what line six stores
    QString picture;
};

// Seven lines per question: text, four answers, code line and picture, joined with no trailing
// newline. This is why kv.dat expects 7 × questions, e.g. 35 for five questions and 14 for two.
QString testText(const QList<Question>& questions)
{
    QStringList lines;
    for (const Question& q : questions)
        lines << q.text << q.answers << q.codeLine << q.picture;
    return lines.join(u'\n');
}

// ---- The records the files must hold ----------------------------------------------------

ExpectedRecord questionRecord(const Question& q)
{
    // A bank record: the question and four answers in 255-wide text fields, the int32 code, the
    // picture name in 30, and one byte whose value is not checked.
    ExpectedRecord r;
    r.text(255, q.text);
    for (const QString& answer : q.answers)
        r.text(255, answer);
    return r.int32(q.code).text(30, q.picture).ignored(1);
}

QList<ExpectedRecord> questionRecords(const QList<Question>& questions)
{
    QList<ExpectedRecord> records;
    for (const Question& q : questions)
        records.append(questionRecord(q));
    return records;
}

ExpectedRecord topicRecord(const QString& name, qint32 number)
{
    // A temy.dat entry: the topic name, its file name and its number. Number 2 gives
    // "dannye2.dat".
    return ExpectedRecord()
        .text(255, name)
        .text(255, QStringLiteral("dannye%1.dat").arg(number))
        .int32(number);
}

ExpectedRecord topicName(const QString& name)
{
    return ExpectedRecord().text(255, name);
}

// The kv.dat record: the line count of the test text.
ExpectedRecord lineCount(qint32 lines)
{
    return ExpectedRecord().int32(lines);
}

// A fn.dat record: five 10-wide fields in the roads, one for each of Edit2 to Edit6 of the
// settings dialog.
ExpectedRecord settingsRecord(const QStringList& fields)
{
    ExpectedRecord r;
    for (const QString& field : fields)
        r.text(10, field);
    return r;
}

ExpectedRecord timeLimitRecord(qint32 minutes, quint8 limitSwitch, quint8 limitOn, quint8 showClock,
                               quint8 fill)
{
    // The timdat.dat record: int32 minutes followed by four single bytes.
    return ExpectedRecord()
        .int32(minutes)
        .byte(limitSwitch)
        .byte(limitOn)
        .byte(showClock)
        .byte(fill);
}

ExpectedRecord passwordRecord(const QString& password)
{
    // The password is converted to cp1251, and each byte is shifted by passwordShift modulo 256,
    // so 0xFA plus a shift of 0x10 wraps to 0x0A. The result fills a 20-char field, followed by a
    // zero byte.
    QByteArray shifted = ExpectedRecord::cp1251(password);
    for (char& c : shifted)
        c = char((quint8(c) + passwordShift()) & 0xFF);
    return ExpectedRecord().chars(20, shifted).byte(0);
}

ExpectedRecord journalRecord(const QString& pupil, const QString& mark)
{
    // An ocenka record: the date in 15, the pupil in 50, the mark in 2.
    return ExpectedRecord().text(15, Today).text(50, pupil).text(2, mark);
}

ExpectedRecord statisticsRecord(const QString& question, bool right)
{
    // A statistics record: a leading byte 1, the question, "y" or "n" for its outcome, and the
    // date.
    return ExpectedRecord()
        .byte(1)
        .text(255, question)
        .text(5, right ? QStringLiteral("y") : QStringLiteral("n"))
        .text(20, Today);
}

// What the data folder must hold: the record files a road has written so far and the files
// it added whole; every other file is the template's, unchanged.
struct Folder {
    // Files listed here are compared record by record on their significant bytes. Files in "added"
    // are only required to exist; their content is not read.
    std::map<QString, QList<ExpectedRecord>> records;
    QStringList added;
};

// ---- Controls ----------------------------------------------------------------------------

QString lineOf(const QWidget* window, const QString& memo, int line)
{
    // The line index is 0-based. value() returns an empty string when the memo is shorter, so a
    // missing line fails the comparison instead of going out of range.
    return control<QPlainTextEdit>(window, memo)->toPlainText().split(u'\n').value(line);
}

} // namespace

class TestRoads : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    // ---- Folder checks -------------------------------------------------------------------

    void checkFolder(const Folder& expected)
    {
        // The folder must hold exactly the template files plus every expected and added file,
        // deduplicated and sorted, so a file left over or missing fails here.
        QStringList wanted = QDir(Template).entryList(QDir::Files);
        for (const auto& [name, records] : expected.records)
            wanted.append(name);
        wanted.append(expected.added);
        wanted.removeDuplicates();
        wanted.sort();
        QCOMPARE(QDir(fx->dir.path()).entryList(QDir::Files, QDir::Name), wanted);

        // Record files are compared on their significant bytes, added files are skipped, and every
        // other file must equal its template copy byte for byte.
        for (const QString& name : wanted) {
            const auto it = expected.records.find(name);
            if (it != expected.records.end()) {
                const QString difference = significantDifference(fx->readFile(name), it->second);
                QVERIFY2(difference.isEmpty(),
                         qPrintable(name + QStringLiteral(": ") + difference));
            } else if (!expected.added.contains(name)) {
                QVERIFY2(fx->readFile(name) == readAll(QDir(Template).filePath(name)),
                         qPrintable(name + QStringLiteral(" changed")));
            }
        }
    }

    // ---- Steps of the teacher --------------------------------------------------------------

    void changePassword(const QString& current, const QString& newPassword)
    {
        // The dialog takes the current password, then the new one twice. A successful change shows
        // no box and sounds no tone.
        fx->modals.expect(QStringLiteral("PasswordDlg2"), [&](QDialog& d) {
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit1")), current);
            typeInto(control<QLineEdit>(&d, QStringLiteral("Password")), newPassword);
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit2")), newPassword);
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("OKBtn")), Qt::LeftButton);
            return d.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel4"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->tone.count, 0);
    }

    void expectName(const QString& name)
    {
        // The name dialog opens inside a later press, so this script must be registered before
        // that press.
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [name](QDialog& d) {
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit1")), name);
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("OKBtn")), Qt::LeftButton);
            return d.result();
        });
    }

    // "Создать" through its gate, the text pasted into the memo, "Сохранить" and the name.
    void writeTest(const QString& password, const QList<Question>& questions, const QString& name)
    {
        // Panel1 must enable Memo1 once the gate accepts the password. The text is pasted from the
        // clipboard with Ctrl+V, and the memo must then hold it exactly.
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), password);
        press(fx->program.Form1(), QStringLiteral("Panel1"));
        auto* memo = control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"));
        QVERIFY(memo->isEnabled());
        QGuiApplication::clipboard()->setText(testText(questions));
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), testText(questions));

        expectName(name);
        // "Сохранить" asks for the name through the script set just above. After the save, Label13
        // shows that name and the memo is locked again.
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(), name);
        QVERIFY(!memo->isEnabled());
    }

    // "Настройка" through its gate: the count and intervals, and the time limit applied.
    void configure(const QString& password, const QStringList& fields, int minutes)
    {
        // The shown minutes are captured inside the script, because the dialog's edits are read
        // while it is open.
        QString minutesShown;
        fx->modals.expectGate(QStringLiteral("PasswordDlg1234"), password);
        fx->modals.expect(QStringLiteral("OkRightDlg2"), [&](QDialog& d) {
            d.show(); // laid out as the teacher sees it, so the spinner's arrows have a place
            // Edit2 to Edit6 take the five fields in order.
            const QStringList edits{"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
            for (int i = 0; i < edits.size(); ++i)
                typeInto(control<QLineEdit>(&d, edits[i]), fields[i]);

            tick(control<QCheckBox>(&d, QStringLiteral("CheckBox1")));
            // The spinner's up arrow is found among UpDown1's tool buttons by its arrow type.
            QToolButton* up = nullptr;
            for (auto* arrow : control(&d, QStringLiteral("UpDown1"))->findChildren<QToolButton*>())
                if (arrow->arrowType() == Qt::UpArrow)
                    up = arrow;
            Q_ASSERT(up);
            // The up arrow is clicked once per missing minute: from 0 to 5 takes five clicks, and
            // from a value already at or above the target it takes none.
            const int from = control<QLineEdit>(&d, QStringLiteral("Edit1"))->text().toInt();
            for (int m = from; m < minutes; ++m)
                QTest::mouseClick(up, Qt::LeftButton);
            minutesShown = control<QLineEdit>(&d, QStringLiteral("Edit1"))->text();
            tick(control<QCheckBox>(&d, QStringLiteral("CheckBox2")));
            // Button1 is pressed before OK; the time-limit record checked afterwards is (5, 1, 1,
            // 1, 0).
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("Button1")), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("OKBtn")), Qt::LeftButton);
            d.hide();
            return d.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(minutesShown, QString::number(minutes));
    }

    // Answers the question on screen, rightly or not, and presses "Дальше"; gives the
    // question asked.
    void answer(const QList<Question>& questions, bool right, Question& asked)
    {
        const QString text = lineOf(fx->program.Form2(), QStringLiteral("Memo1"), 1);
        const auto q = std::find_if(questions.begin(), questions.end(),
                                    [&](const Question& q) { return q.text == text; });
        QVERIFY2(q != questions.end(), qPrintable(text));
        asked = *q;

        // The slots on screen that hold the correct answers.
        QList<int> slots;
        // Memo2 to Memo5 show the answers in screen slots 1 to 4. For each code digit, the slot
        // whose text equals that answer is collected; code 134 collects three slots. The count
        // must equal the number of digits, so each correct answer appears on screen exactly once.
        for (const QChar digit : QString::number(q->code))
            for (int slot = 1; slot <= 4; ++slot)
                if (control<QPlainTextEdit>(fx->program.Form2(),
                                            QStringLiteral("Memo%1").arg(slot + 1))
                        ->toPlainText() == q->answers[digit.digitValue() - 1])
                    slots.append(slot);
        QCOMPARE(slots.size(), QString::number(q->code).size());

        // Several correct answers are shown with check boxes; a single one is shown with radio
        // buttons.
        const bool several = slots.size() > 1;
        QCOMPARE(control(fx->program.Form2(), QStringLiteral("CheckBox1"))->isVisible(), several);
        QCOMPARE(control(fx->program.Form2(), QStringLiteral("RadioButton1"))->isVisible(),
                 !several);
        auto* picture = control<QLabel>(fx->program.Form2(), QStringLiteral("Image1"));
        // The picture label appears only when the picture field is not "n", and it must carry the
        // 8×6 image the typical road saves.
        QCOMPARE(picture->isVisible(), q->picture != u"n");
        if (picture->isVisible())
            QCOMPARE(picture->pixmap().size(), QSize(8, 6));

        // A wrong answer to a several-answer question leaves out the last correct slot, so it is
        // answered in part. For a single answer, slot % 4 + 1 picks the next slot round, so slot 4
        // becomes 1 and never the right one.
        if (several) {
            if (!right)
                slots.removeLast();
            for (const int slot : slots)
                tick(control<QCheckBox>(fx->program.Form2(),
                                        QStringLiteral("CheckBox%1").arg(slot)));
        } else {
            const int slot = right ? slots[0] : slots[0] % 4 + 1;
            tick(control<QRadioButton>(fx->program.Form2(),
                                       QStringLiteral("RadioButton%1").arg(slot)));
        }
        press(fx->program.Form2(), QStringLiteral("Button1"));
    }

    // "Тестировать", "Начать тестировать", the name and every question; the wrong ones are
    // those named. Gives the questions in asking order.
    void takeTest(const QList<Question>& questions, const QString& pupil,
                  const QStringList& answeredWrongly, QList<Question>& asked)
    {
        // Panel7 shows Form2, and Button4 asks for the pupil's name.
        press(fx->program.Form1(), QStringLiteral("Panel7"));
        QVERIFY(fx->program.Form2()->isVisible());
        fx->modals.expect(QStringLiteral("OKRightDlg"), [&](QDialog& d) {
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit1")), pupil);
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("OKBtn")), Qt::LeftButton);
            return d.result();
        });
        press(fx->program.Form2(), QStringLiteral("Button4"));
        QVERIFY(fx->modalsAsScripted());

        // The limit runs from the confirmed name, with the clock in view.
        auto* timer = fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QVERIFY(control(fx->program.Form2(), QStringLiteral("Label9"))->isVisible());

        for (int k = 1; k <= questions.size(); ++k) {
            QCOMPARE(lineOf(fx->program.Form2(), QStringLiteral("Memo1"), 0),
                     QStringLiteral("Вопрос %1").arg(k));
            const QString text = lineOf(fx->program.Form2(), QStringLiteral("Memo1"), 1);
            Question q;
            answer(questions, !answeredWrongly.contains(text), q);
            // A failed comparison inside answer only leaves answer, so the loop checks and stops
            // here as well.
            if (QTest::currentTestFailed())
                return;
            asked.append(q);
        }
        // After the last question the timer must have stopped.
        QVERIFY(!timer->isActive());
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    // The review after the mark: each wrong question in asking order with its correct
    // answers, then "Все".
    void review(const QList<Question>& wrongInOrder)
    {
        for (qsizetype i = 0; i < wrongInOrder.size(); ++i) {
            const Question& q = wrongInOrder[i];
            QCOMPARE(lineOf(fx->program.Form2(), QStringLiteral("Memo1"), 0),
                     QStringLiteral("ВОПРОС НА КОТОРЫЙ ВЫ НЕПРАВИЛЬНО ОТВЕТИЛИ"));
            QCOMPARE(lineOf(fx->program.Form2(), QStringLiteral("Memo1"), 1), q.text);
            QCOMPARE(control<QLabel>(fx->program.Form2(), QStringLiteral("Label2"))->text(),
                     QStringLiteral("Правильные ответы"));
            // The shown answers are compared as sorted sets after empty memos are dropped, so only
            // which answers appear is checked, not their slot order.
            QStringList shown;
            for (int row = 2; row <= 5; ++row)
                shown.append(
                    control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo%1").arg(row))
                        ->toPlainText());
            QStringList correct;
            for (const QChar digit : QString::number(q.code))
                correct.append(q.answers[digit.digitValue() - 1]);
            shown.removeAll(QString());
            shown.sort();
            correct.sort();
            QCOMPARE(shown, correct);
            press(fx->program.Form2(), QStringLiteral("Button5"));
        }
        // After the last wrong question, Memo1 reads "Все", Button5 is disabled and Button4 is
        // enabled again.
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo1"))->toPlainText(),
            QStringLiteral("Все"));
        QVERIFY(!control(fx->program.Form2(), QStringLiteral("Button5"))->isEnabled());
        QVERIFY(control(fx->program.Form2(), QStringLiteral("Button4"))->isEnabled());
    }

    QString journalAsShown()
    {
        QString shown;
        // The journal text is read while the dialog is open, and its Panel1 then closes it.
        fx->modals.expect(QStringLiteral("OKRightDlg3_1"), [&](QDialog& d) {
            shown = control<QPlainTextEdit>(&d, QStringLiteral("Memo1"))->toPlainText();
            press(&d, QStringLiteral("Panel1"));
            return d.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel5"));
        return shown;
    }

    // The statistics as computed on "Panel1": the list and the labels by name.
    std::map<QString, QString> statisticsAsShown()
    {
        // Panel1 of Form5 computes the figures before the memo and labels are read; Panel4 then
        // closes the dialog.
        std::map<QString, QString> shown;
        fx->modals.expect(QStringLiteral("Form5"), [&](QDialog& d) {
            press(&d, QStringLiteral("Panel1"));
            shown[QStringLiteral("Memo2")] =
                control<QPlainTextEdit>(&d, QStringLiteral("Memo2"))->toPlainText();
            for (const char* label : {"Label1", "Label2", "Label3", "Label7", "Label8", "Label11",
                                      "Label12", "Label13"})
                shown[QString::fromLatin1(label)] =
                    control<QLabel>(&d, QString::fromLatin1(label))->text();
            press(&d, QStringLiteral("Panel4"));
            return d.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel10"));
        return shown;
    }

    // "Генератор" through its gate: two variants with the key, then the editor's "Печать";
    // gives the printed text.
    void generateAndPrint(const QString& password, int tasksPerVariant, QString& printed)
    {
        // Edit1 asks for two variants and Edit2 sets the tasks per variant; CheckBox1 is ticked
        // before OK.
        fx->modals.expectGate(QStringLiteral("PasswordDlgTtxtRedak"), password);
        fx->modals.expect(QStringLiteral("FormRedaktor"), [&](QDialog& d) {
            d.show(); // its activation fills the task count
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit1")), QStringLiteral("2"));
            typeInto(control<QLineEdit>(&d, QStringLiteral("Edit2")),
                     QString::number(tasksPerVariant));
            tick(control<QCheckBox>(&d, QStringLiteral("CheckBox1")));
            QTest::mouseClick(control<QPushButton>(&d, QStringLiteral("OKBtn")), Qt::LeftButton);
            d.hide();
            return d.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel12"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());

        QVERIFY(fx->program.Form6()->isVisible());
        // The print button is the tool button whose default action is named ToolButton3. Exactly
        // one printed text must be recorded.
        QToolButton* print = nullptr;
        for (auto* button : fx->program.Form6()->findChildren<QToolButton*>())
            if (button->defaultAction() && button->defaultAction()->objectName() == u"ToolButton3")
                print = button;
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(fx->printing.printed.size(), 1);
        printed = fx->printing.printed.first();
    }

    void openTopics()
    {
        // The topics gate is passed with an empty password; while FormTemy8 is open, Form1 must
        // stay disabled.
        fx->modals.expectGate(QStringLiteral("OkPasswordTemy"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel6"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->program.FormTemy8()->isVisible());
        QVERIFY(!fx->program.Form1()->isEnabled());
    }

    QListWidget* topicList()
    {
        return control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"));
    }

    QStringList listedTopics()
    {
        QStringList names;
        for (int i = 0; i < topicList()->count(); ++i)
            names.append(topicList()->item(i)->text());
        return names;
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AppFixture>();
        // The template folder is copied instead of installing fresh data. The date and the random
        // seed are fixed, so question order and paper variants repeat on every run.
        fx->copyFilesFrom(Template);
        fx->dates.date = Today;
        programRandom().seed(20261216);
    }

    void cleanup() { fx.reset(); }

    void aTypicalTestRun()
    {
        const QString password = QStringLiteral("Учитель");
        const QString topic = QStringLiteral("Механика");
        const QString pupil = QStringLiteral("Иванов Петя");
        const QList<Question> questions{
            {QStringLiteral("Единица измерения силы"),
             {QStringLiteral("Ньютон"), QStringLiteral("Джоуль"), QStringLiteral("Ватт"),
              QStringLiteral("Паскаль")},
             QStringLiteral("1"),
             1,
             QStringLiteral("n")},
            {QStringLiteral("Какие из величин векторные?"),
             {QStringLiteral("Скорость"), QStringLiteral("Масса"), QStringLiteral("Сила"),
              QStringLiteral("Ускорение")},
             QStringLiteral("413"),
             134,
             QStringLiteral("n")},
            {QStringLiteral("Что изображено на рисунке?"),
             {QStringLiteral("Брусок"), QStringLiteral("Шар"), QStringLiteral("Мензурка"),
              QStringLiteral("Линейка")},
             QStringLiteral("3"),
             3,
             QStringLiteral("ris1.bmp")},
            {QStringLiteral("Прибор для измерения массы"),
             {QStringLiteral("Термометр"), QStringLiteral("Весы"), QStringLiteral("Манометр"),
              QStringLiteral("Барометр")},
             QStringLiteral("2"),
             2,
             QStringLiteral("n")},
            {QStringLiteral("Сколько секунд в минуте?"),
             {QStringLiteral("30"), QStringLiteral("100"), QStringLiteral("24"),
              QStringLiteral("60")},
             QStringLiteral("4"),
             4,
             QStringLiteral("n")},
        };
        // ris1.bmp is the 8×6 picture that answer() expects on screen; it counts as an added file,
        // not a record file.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(fx->path(QStringLiteral("ris1.bmp")), "BMP"));

        fx->start();
        QVERIFY(fx->boxes.shown.isEmpty());
        Folder folder;
        folder.added = QStringList{QStringLiteral("ris1.bmp")};

        STEP(changePassword(QString(), password));
        folder.records[QStringLiteral("par.dat")] = {passwordRecord(password)};
        STEP(checkFolder(folder));

        STEP(writeTest(password, questions, topic));
        // After the save, the working bank danye.dat and the new topic file dannye2.dat both hold
        // the five questions. kv.dat holds 5 × 7 = 35, and temy.dat holds the template's topic 1
        // followed by the new topic 2.
        folder.records[QStringLiteral("danye.dat")] = questionRecords(questions);
        folder.records[QStringLiteral("dannye2.dat")] = questionRecords(questions);
        folder.records[QStringLiteral("kv.dat")] = {lineCount(35)};
        folder.records[QStringLiteral("fat.dat")] = {topicName(topic)};
        folder.records[QStringLiteral("temy.dat")] = {
            topicRecord(QStringLiteral("Физика. 7 класс"), 1), topicRecord(topic, 2)};
        STEP(checkFolder(folder));

        const QStringList settings{"5", "5-5", "4-4", "2-3", "0-1"};
        STEP(configure(password, settings, 5));
        folder.records[QStringLiteral("fn.dat")] = {settingsRecord(settings)};
        folder.records[QStringLiteral("timdat.dat")] = {timeLimitRecord(5, 1, 1, 1, 0)};
        STEP(checkFolder(folder));

        // Three right of five gives 3; the several-answer question is answered in part.
        QList<Question> asked;
        // Question 1 has several answers and is answered in part, and question 3 is answered
        // wrongly. The remaining three are right, which gives the mark 3 in Memo6.
        STEP(takeTest(questions, pupil, {questions[1].text, questions[3].text}, asked));
        QCOMPARE(
            control<QPlainTextEdit>(fx->program.Form2(), QStringLiteral("Memo6"))->toPlainText(),
            QStringLiteral("3"));
        // The wrong questions are kept in asking order, because the review shows them in that
        // order.
        QList<Question> wrongInOrder;
        for (const Question& q : asked)
            if (q.text == questions[1].text || q.text == questions[3].text)
                wrongInOrder.append(q);
        STEP(review(wrongInOrder));
        folder.records[QStringLiteral("ocenka2.dat")] = {journalRecord(pupil, "3")};
        QList<ExpectedRecord> statistics;
        // The statistics file holds one record per asked question, in asking order, with "y" only
        // for the three right ones.
        for (const Question& q : asked)
            statistics.append(statisticsRecord(q.text, q.text != questions[1].text &&
                                                           q.text != questions[3].text));
        folder.records[QStringLiteral("statistika2.dat")] = statistics;
        // The answers log has the run, each asked question with its outcome, in asking order.
        folder.added += QStringList{QStringLiteral("otvety.dat"), QStringLiteral("otvety.idx")};
        STEP(checkFolder(folder));
        {
            const AnswersLog log = readAnswersLog();
            QCOMPARE(log.runs.size(), size_t(1));
            QCOMPARE(log.runs[0].pupil, pupil);
            QCOMPARE(log.runs[0].mark, QStringLiteral("3"));
            QCOMPARE(log.runs[0].topic, fx->program.activeTopic().name());
            QCOMPARE(log.runs[0].answerCount, quint32(asked.size()));
            for (qsizetype k = 0; k < asked.size(); ++k) {
                const LoggedAnswer& a = log.answers[size_t(k)];
                // Each logged answer points into log.questions by index; the question it points to
                // must be the one asked at that position.
                QCOMPARE(log.questions[a.question].question.question, asked[k].text);
                QCOMPARE(a.right,
                         asked[k].text != questions[1].text && asked[k].text != questions[3].text);
            }
        }
        // Button3 closes Form2.
        press(fx->program.Form2(), QStringLiteral("Button3"));
        QVERIFY(!fx->program.Form2()->isVisible());

        // The journal and the statistics show that run.
        QCOMPARE(journalAsShown(), Today + QStringLiteral(" ----- ") + pupil + QString(19, u'-') +
                                       QStringLiteral("3"));
        const auto shown = statisticsAsShown();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        // Memo2 lists only the two wrong questions, each as its text, "Ответили  0%" and a rule of
        // 215 underscores.
        const QString rule = QString(215, u'_');
        QStringList listed;
        for (const Question& q : wrongInOrder)
            listed << q.text << QStringLiteral("Ответили  0%") << rule;
        QCOMPARE(shown.at(QStringLiteral("Memo2")), listed.join(u'\n'));
        QCOMPARE(shown.at(QStringLiteral("Label1")),
                 QStringLiteral("Статистика ответов на вопросы с  %1  по  %1").arg(Today));
        QCOMPARE(shown.at(QStringLiteral("Label13")), QStringLiteral("с   %1  по  %1").arg(Today));
        QCOMPARE(shown.at(QStringLiteral("Label3")), QStringLiteral("Средний балл - 3"));
        QCOMPARE(shown.at(QStringLiteral("Label2")), QStringLiteral("Качество знаний - 0%"));
        QCOMPARE(shown.at(QStringLiteral("Label7")), QStringLiteral("0"));
        QCOMPARE(shown.at(QStringLiteral("Label8")), QStringLiteral("0"));
        QCOMPARE(shown.at(QStringLiteral("Label11")), QStringLiteral("1"));
        QCOMPARE(shown.at(QStringLiteral("Label12")), QStringLiteral("0"));

        // Two paper variants share the four questions without a picture.
        QString printed;
        STEP(generateAndPrint(password, 2, printed));
        // The picture question is never printed. Each of the other four appears exactly once, with
        // all its answers, spread over two variants of two tasks.
        for (const Question& q : questions) {
            QCOMPARE(printed.count(q.text), q.picture == u"n" ? 1 : 0);
            if (q.picture == u"n")
                for (const QString& a : q.answers)
                    QVERIFY2(printed.contains(a), qPrintable(a));
        }
        QVERIFY(printed.contains(QStringLiteral("Вариант  2")));
        QVERIFY(printed.contains(QStringLiteral("Задача  2 - "))); // the key

        // Generating and printing must write nothing to the data folder.
        STEP(checkFolder(folder));
        QVERIFY(fx->modalsAsScripted());
    }
    void topicsSavedMergedActivatedAndDeleted()
    {
        const QString demo = QStringLiteral("Физика. 7 класс");
        const QString optics = QStringLiteral("Оптика");
        const QString electricity = QStringLiteral("Электричество");
        const QString merged = QStringLiteral("Оптика и электричество");
        // Question i gets code i % 4 + 1, so questions 1, 2 and 3 have codes 2, 3 and 4.
        const auto questionsOf = [](const QString& topic, int count) {
            QList<Question> questions;
            for (int i = 1; i <= count; ++i)
                questions.append({QStringLiteral("%1, вопрос %2").arg(topic).arg(i),
                                  {QStringLiteral("один"), QStringLiteral("два"),
                                   QStringLiteral("три"), QStringLiteral("четыре")},
                                  QString::number(i % 4 + 1),
                                  i % 4 + 1,
                                  QStringLiteral("n")});
            return questions;
        };
        const QList<Question> a = questionsOf(optics, 2);
        const QList<Question> b = questionsOf(electricity, 3);

        fx->start();
        QVERIFY(fx->boxes.shown.isEmpty());
        Folder folder;

        // Two topics saved: each becomes the active one with a file of its own.
        STEP(writeTest(QString(), a, optics));
        folder.records[QStringLiteral("danye.dat")] = questionRecords(a);
        folder.records[QStringLiteral("dannye2.dat")] = questionRecords(a);
        // Two questions give 2 × 7 = 14 lines, and the three of the second topic give 21.
        folder.records[QStringLiteral("kv.dat")] = {lineCount(14)};
        folder.records[QStringLiteral("fat.dat")] = {topicName(optics)};
        folder.records[QStringLiteral("temy.dat")] = {topicRecord(demo, 1), topicRecord(optics, 2)};
        STEP(checkFolder(folder));

        STEP(writeTest(QString(), b, electricity));
        folder.records[QStringLiteral("danye.dat")] = questionRecords(b);
        folder.records[QStringLiteral("dannye3.dat")] = questionRecords(b);
        folder.records[QStringLiteral("kv.dat")] = {lineCount(21)};
        folder.records[QStringLiteral("fat.dat")] = {topicName(electricity)};
        folder.records[QStringLiteral("temy.dat")].append(topicRecord(electricity, 3));
        STEP(checkFolder(folder));

        // The merge: "Добавить" appends the selected topic to the working bank, "Сохранить"
        // names the whole as a new topic.
        STEP(openTopics());
        QCOMPARE(listedTopics(), (QStringList{demo, optics, electricity}));
        // "Добавить" appends the selected optics to the working bank, which still holds
        // electricity, so danye.dat becomes b then a. Button1 stays disabled until the merge is
        // saved.
        STEP(clickItem(topicList(), optics));
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        QVERIFY(!control(fx->program.FormTemy8(), QStringLiteral("Button1"))->isEnabled());
        folder.records[QStringLiteral("danye.dat")] = questionRecords(b + a);
        STEP(checkFolder(folder));

        expectName(merged);
        // "Сохранить" stores the merged bank as topic 4 in dannye4.dat and makes it active, with 5
        // × 7 = 35 lines.
        press(fx->program.FormTemy8(), QStringLiteral("Button5"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(listedTopics(), (QStringList{demo, optics, electricity, merged}));
        QVERIFY(control(fx->program.FormTemy8(), QStringLiteral("Button1"))->isEnabled());
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(), merged);
        folder.records[QStringLiteral("dannye4.dat")] = questionRecords(b + a);
        folder.records[QStringLiteral("kv.dat")] = {lineCount(35)};
        folder.records[QStringLiteral("fat.dat")] = {topicName(merged)};
        folder.records[QStringLiteral("temy.dat")].append(topicRecord(merged, 4));
        STEP(checkFolder(folder));

        // Activation: fewer questions than the count set in the template brings the notice,
        // and the topic is active all the same.
        STEP(clickItem(topicList(), optics));
        fx->modals.expectOk(QStringLiteral("sootKvKvtes"));
        // Optics has only two questions, so activating it brings the sootKvKvtes notice, closed
        // with OK. danye.dat and kv.dat then go back to its two questions.
        press(fx->program.FormTemy8(), QStringLiteral("Button3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(), optics);
        folder.records[QStringLiteral("danye.dat")] = questionRecords(a);
        folder.records[QStringLiteral("kv.dat")] = {lineCount(14)};
        folder.records[QStringLiteral("fat.dat")] = {topicName(optics)};
        STEP(checkFolder(folder));

        // Deleting the active topic: its file goes, the last entry takes its place, and no
        // topic is active any more.
        STEP(clickItem(topicList(), optics));
        // The single confirm box is answered yes. The optics entry at index 1 is replaced by the
        // last entry, merged, giving demo, merged, electricity.
        fx->boxes.confirmAnswers = {true};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Вы действительно хотите удалить?")});
        QCOMPARE(fx->boxes.texts(QStringLiteral("yes")).size(), 1);
        QVERIFY(fx->boxes.errors().isEmpty());
        QCOMPARE(listedTopics(), (QStringList{demo, merged, electricity}));
        QVERIFY(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text().isEmpty());
        // The working bank and fat.dat must exist but hold no records. dannye2.dat is dropped from
        // the expected files, so checkFolder fails if it is still in the folder.
        folder.records[QStringLiteral("danye.dat")] = {};
        folder.records[QStringLiteral("fat.dat")] = {};
        folder.records.erase(QStringLiteral("dannye2.dat"));
        folder.records[QStringLiteral("temy.dat")] = {topicRecord(demo, 1), topicRecord(merged, 4),
                                                      topicRecord(electricity, 3)};
        STEP(checkFolder(folder));

        // With no topic active, closing the topics window leaves Panel7 disabled, while Panel1
        // stays available to write a new test.
        press(fx->program.FormTemy8(), QStringLiteral("Button1"));
        QVERIFY(!fx->program.FormTemy8()->isVisible());
        QVERIFY(fx->program.Form1()->isEnabled());
        QVERIFY(!control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7"))->isEnabled());
        QVERIFY(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel1"))->isEnabled());
        QVERIFY(fx->modalsAsScripted());
    }
};

QTEST_MAIN(TestRoads)
#include "tst_roads.moc"
