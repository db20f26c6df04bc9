/*
 * Exercises the topic list in temy.dat and each action that changes it: naming a new or corrected
 * test, activating, adding and merging topics, deleting, and the password gate of the topics
 * window. An entry is a 516-byte record of topic name, question-file name and number, and its file
 * is dannye<number>.dat. The active topic's name has its own file beside the bank and its line
 * count. Tests seed entries and files, start the program and press panels and window buttons, with
 * dialogs and confirmations scripted by the fixture, then compare file bytes before and after.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/file_names.h"
#include "common/panel_button.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using Numbers = QList<qint32>;

namespace
{

// Questions whose texts name their topic, so that a bank shows where it came from.
std::vector<vopros> topicQuestions(const QString& topic, int count)
{
    // Numbering starts at 1, and every field other than the question text comes from makeQuestion.
    std::vector<vopros> questions;
    for (int i = 1; i <= count; ++i) {
        vopros q = makeQuestion(i);
        q.question = QStringLiteral("%1: вопрос %2").arg(topic).arg(i);
        questions.push_back(q);
    }
    return questions;
}

// One seeded entry: its name, its number, which also picks its file dannye<number>.dat, and how
// many questions that file gets.
struct Topic {
    QString name;
    qint32 number;
    int questions;
};

// "temy.dat" with the entries in this order, each with its own question file.
void seedTopics(AppFixture& fx, const QList<Topic>& topics)
{
    // Each file's questions are tagged with name plus number, such as "А3", so two entries named
    // alike still get different texts. temy.dat is written once, after all files.
    QByteArray entries;
    for (const auto& t : topics) {
        const QString file = topicFileName(t.number);
        entries += tema{t.name, file, t.number}.encode();
        fx.writeBank(topicQuestions(t.name + QString::number(t.number), t.questions), file);
    }
    fx.writeFile(Files::Topics, entries);
}

// Writes a settings record in which only the question count is set, every other field as a
// default-constructed nastroika leaves it.
void setQuestionCount(const QString& count)
{
    nastroika settings;
    settings.questionCount = count;
    writeSettingsRecord(settings);
}

// The topics window opened through its gate with the right (empty) password.
void openTopics(AppFixture& fx)
{
    // Boxes from earlier steps are dropped. After the press the topics window must be visible and
    // the main window disabled while it is open.
    fx.boxes.clear();
    fx.modals.expectGate(QStringLiteral("OkPasswordTemy"), QString());
    press(fx.program.Form1(), QStringLiteral("Panel6"));
    QVERIFY(fx.program.FormTemy8()->isVisible());
    QVERIFY(!fx.program.Form1()->isEnabled());
}

// Selects the first item whose text matches exactly, so with duplicate names this is the earliest
// row. A failing QVERIFY returns from this helper only and marks the test failed, and the caller
// carries on.
void select(const QString& name)
{
    const auto found =
        control<QListWidget>(programWindow(QStringLiteral("FormTemy8")), QStringLiteral("ListBox1"))
            ->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    control<QListWidget>(programWindow(QStringLiteral("FormTemy8")), QStringLiteral("ListBox1"))
        ->setCurrentItem(found.first());
}

QStringList listed()
{
    QStringList names;
    for (int i = 0; i < control<QListWidget>(programWindow(QStringLiteral("FormTemy8")),
                                             QStringLiteral("ListBox1"))
                            ->count();
         ++i)
        names.append(control<QListWidget>(programWindow(QStringLiteral("FormTemy8")),
                                          QStringLiteral("ListBox1"))
                         ->item(i)
                         ->text());
    return names;
}

std::vector<tema> topicsOnDisk()
{
    return readTopics();
}

// Scripts the next name dialog of a new or corrected test: it types the name, presses OK and
// returns the dialog's result.
void expectName(AppFixture& fx, const QString& name)
{
    fx.modals.expect(QStringLiteral("OkNameTestDlg"), [name](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        clickButton(dialog, QStringLiteral("OKBtn"));
        return dialog.result();
    });
}

// Writes a one-question test with "Создать" and names it.
void createTest(AppFixture& fx, const QString& name, int questions = 1)
{
    // Panel1 opens a blank test behind its own gate. Each question takes seven lines (text, four
    // answers, "1" and "n"), so two questions make 14 lines, the count later read from kv.dat.
    // Panel3 then saves and brings up the name dialog.
    fx.modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
    press(fx.program.Form1(), QStringLiteral("Panel1"));
    QStringList lines;
    for (int i = 1; i <= questions; ++i)
        lines << QStringLiteral("Вопрос %1").arg(i) << QStringLiteral("а") << QStringLiteral("б")
              << QStringLiteral("в") << QStringLiteral("г") << QStringLiteral("1")
              << QStringLiteral("n");
    control<QPlainTextEdit>(fx.program.Form1(), QStringLiteral("Memo1"))
        ->setPlainText(lines.join(u'\n'));
    expectName(fx, name);
    press(fx.program.Form1(), QStringLiteral("Panel3"));
}

// A panel's own state, whatever the main window's state around it.
bool panelOn(int number)
{
    return control<PanelButton>(programWindow(QStringLiteral("Form1")),
                                QStringLiteral("Panel%1").arg(number))
        ->isEnabledTo(programWindow(QStringLiteral("Form1")));
}

// Reads any path, inside the data folder or not. A file that cannot be opened gives empty bytes.
QByteArray readAny(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// at() throws std::out_of_range if the file holds no record at that index.
QString questionOf(const QString& file, size_t index)
{
    return readQuestions(file).at(index).question;
}

} // namespace

class TestTopics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a new fixture with freshly installed data, and cleanup drops it.
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
    }
    void cleanup() { fx.reset(); }

    // 516 bytes = 256 for the name field, 256 for the file-name field and 4 for the number.
    // "Физика" is 6 single bytes after length 6, the file name's length 12 sits at 256, and
    // 0x01020304 is stored low byte first at 512.
    void temaRecordLayout()
    {
        const tema t{QStringLiteral("Физика"), QStringLiteral("dannye12.dat"), 0x01020304};
        const QByteArray r = t.encode();
        QCOMPARE(r.size(), 516);
        QCOMPARE(quint8(r[0]), quint8(6));
        QCOMPARE(r.mid(1, 6), QByteArray("\xD4\xE8\xE7\xE8\xEA\xE0"));
        QCOMPARE(quint8(r[256]), quint8(12));
        QCOMPARE(r.mid(257, 12), QByteArray("dannye12.dat"));
        QCOMPARE(r.mid(512, 4), QByteArray("\x04\x03\x02\x01", 4));
        QCOMPARE(tema::decode(r.constData()), t);

        // A name of 300 characters keeps its first 255.
        const tema longName{QString(300, u'ы'), QStringLiteral("dannye1.dat"), 1};
        const QByteArray l = longName.encode();
        QCOMPARE(quint8(l[0]), quint8(255));
        QCOMPARE(tema::decode(l.constData()).topicName, QString(255, u'ы'));
        // topicFileName writes the number in decimal between "dannye" and ".dat".
        QCOMPARE(topicFileName(12), QStringLiteral("dannye12.dat"));
    }

    // The new number is one more than the largest existing one, wherever it stands: none gives 1,
    // then 1, 2, 5 give 6, and 7, 3 give 8.
    void namingANewTestFilesItAsTheActiveTopic_data()
    {
        QTest::addColumn<Numbers>("existing");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("first topic") << Numbers{} << 1;
        QTest::newRow("1, 2, 5") << Numbers{1, 2, 5} << 6;
        QTest::newRow("largest not last") << Numbers{7, 3} << 8;
    }

    void namingANewTestFilesItAsTheActiveTopic()
    {
        QFETCH(Numbers, existing);
        QFETCH(qint32, expected);

        QList<Topic> topics;
        for (const qint32 n : existing)
            topics.append({QStringLiteral("Тема %1").arg(n), n, 2});
        seedTopics(*fx, topics);
        fx->start();

        fx->boxes.clear();
        // 250 letters plus the 6 of "лишнее" make 256, one more than a name field holds, so the
        // name stored and shown is the first 255 characters.
        const QString name = QString(250, u'и') + QStringLiteral("лишнее");
        createTest(*fx, name, 2);
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.errors().isEmpty());

        const QString cut = name.left(255);
        const auto onDisk = topicsOnDisk();
        // Naming appends exactly one entry, copies the bank into the new file byte for byte, makes
        // the cut name active in the file, the program, the label and the title, and leaves 14
        // lines for two questions.
        QCOMPARE(onDisk.size(), size_t(existing.size() + 1));
        QCOMPARE(onDisk.back(), (tema{cut, topicFileName(expected), expected}));
        QCOMPARE(fx->readFile(topicFileName(expected)), fx->readFile(Files::Bank));
        QCOMPARE(readQuestions(Files::Bank).size(), size_t(2));
        QCOMPARE(readActiveTopicName(), cut);
        // The active-topic file is exactly one 256-byte name field.
        QCOMPARE(fx->readFile(Files::ActiveTopic).size(), 256);
        QCOMPARE(fx->program.activeTopic().name(), cut);
        QCOMPARE(readBankLineCount(), 14);
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(), cut);
        QCOMPARE(fx->program.Form1()->windowTitle(), cut);
    }

    // With an empty name, none of OK, Esc or the close box may dismiss the name dialog. The script
    // sets the result to Rejected and shows the dialog, so afterwards it can tell whether any
    // attempt hid or accepted it. It then hides the dialog itself and returns Rejected.
    void anUnnamedNewTestIsNeverFiledIntoAnotherTopic()
    {
        seedTopics(*fx, {{QStringLiteral("Физика"), 1, 2}});
        fx->writeBank(topicQuestions(QStringLiteral("Физика1"), 2));
        writeActiveTopicName(QStringLiteral("Физика"));
        fx->start();
        const QByteArray temy = fx->readFile(Files::Topics);
        const QByteArray physics = fx->readFile(QStringLiteral("dannye1.dat"));

        // Neither "OK" on an empty name, nor Esc, nor the close box leaves the dialog.
        bool left = true;
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [&left](QDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->clear();
            clickButton(dialog, QStringLiteral("OKBtn"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            dialog.close();
            // left becomes true if any of the three attempts hid the dialog or accepted it.
            left = !dialog.isVisible() || dialog.result() == QDialog::Accepted;
            dialog.hide();
            return dialog.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel1"));
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("Новый\nа\nб\nв\nг\n1\nn"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!left);
        // The only box is the request for a name, from OK pressed on the empty field. Topics,
        // active name, label and title must stay as before.
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("ВВедите имя темы")});
        QVERIFY(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text().isEmpty());
        QVERIFY(fx->program.Form1()->windowTitle().isEmpty());
        QCOMPARE(readActiveTopicName(), QStringLiteral("Физика"));
        QCOMPARE(fx->readFile(Files::Topics), temy);

        // Should the text be corrected before it has a name, it is named as a topic of its
        // own; the earlier topic keeps its questions.
        QString shownName = QStringLiteral("?");
        bool editable = false;
        // The gate must be scripted before Panel2 is pressed. The name dialog only comes with
        // Panel3, so its script can be registered after the correction is open.
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [&](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            shownName = field->text();
            editable = field->isEnabled();
            field->setText(QStringLiteral("Механика"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(shownName, QString());
        QVERIFY(editable);
        // The name field came up empty and editable, since the test never got a name. Naming it
        // "Механика" files it as entry 2 with the corrected text "Новый", and dannye1.dat keeps
        // the Физика questions.
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")), physics);
        QCOMPARE(topicsOnDisk().back(),
                 (tema{QStringLiteral("Механика"), QStringLiteral("dannye2.dat"), 2}));
        QCOMPARE(fx->readFile(QStringLiteral("dannye2.dat")), fx->readFile(Files::Bank));
        QCOMPARE(readQuestions(Files::Bank)[0].question, QStringLiteral("Новый"));
        QCOMPARE(readActiveTopicName(), QStringLiteral("Механика"));
    }

    // temy.dat is removed after start. Naming then fails with the standard missing-file error and
    // files nothing: no topic list and no dannye1.dat appear, and the active name stays "Прежняя".
    // The bank's line count still reads 14 for two questions, and the label stays empty.
    void namingWithoutTopicListChangesNothing()
    {
        writeActiveTopicName(QStringLiteral("Прежняя"));
        fx->start();
        fx->removeFile(Files::Topics);
        const QByteArray active = fx->readFile(Files::ActiveTopic);

        fx->boxes.clear();
        createTest(*fx, QStringLiteral("Новая"), 2);
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(Files::Topics))});
        QCOMPARE(fx->readFile(Files::ActiveTopic), active);
        QCOMPARE(fx->program.activeTopic().name(), QStringLiteral("Прежняя"));
        QVERIFY(!fx->exists(Files::Topics));
        QVERIFY(!fx->exists(topicFileName(1)));
        QCOMPARE(readBankLineCount(), 14);
        QVERIFY(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text().isEmpty());
    }

    // Once number 3 is deleted, the largest left is 2, so the next new test gets 3 again. Button1
    // closes the topics window and enables the main window again before createTest presses its
    // panels.
    void deletingTheLargestNumberFreesIt()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 1},
                         {QStringLiteral("Б"), 2, 1},
                         {QStringLiteral("В"), 3, 1}});
        fx->start();

        openTopics(*fx);
        select(QStringLiteral("В"));
        fx->boxes.confirmAnswers = {true};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QVERIFY(!fx->exists(QStringLiteral("dannye3.dat")));
        press(fx->program.FormTemy8(), QStringLiteral("Button1"));
        QVERIFY(fx->program.Form1()->isEnabled());
        QVERIFY(!fx->program.FormTemy8()->isVisible());

        createTest(*fx, QStringLiteral("Г"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(topicsOnDisk().back(),
                 (tema{QStringLiteral("Г"), QStringLiteral("dannye3.dat"), 3}));
    }

    // Two entries named "А": dannye1.dat (1 question) first, dannye3.dat (3) last.
    void twoTopicsNamedAlike_activationUsesTheLast()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 1},
                         {QStringLiteral("Б"), 2, 2},
                         {QStringLiteral("А"), 3, 3}});
        // With two questions configured, dannye3.dat's three are enough, so no box appears. Row 0,
        // the first "А", is selected, yet the bank receives dannye3.dat's bytes and 21 lines,
        // seven per question, and both windows take "А" as title.
        setQuestionCount(QStringLiteral("2"));
        fx->start();

        openTopics(*fx);
        // Duplicate names appear as separate rows in file order.
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("А")}));
        control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))->setCurrentRow(0);
        press(fx->program.FormTemy8(), QStringLiteral("Button3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->readFile(Files::Bank), fx->readFile(QStringLiteral("dannye3.dat")));
        QCOMPARE(readBankLineCount(), 21);
        QCOMPARE(readActiveTopicName(), QStringLiteral("А"));
        QCOMPARE(fx->program.FormTemy8()->windowTitle(), QStringLiteral("А"));
        QCOMPARE(fx->program.Form1()->windowTitle(), QStringLiteral("А"));
    }

    // Add appends the last "А" entry's three questions to the bank's two, five in all, and index 2
    // is the first one added.
    void twoTopicsNamedAlike_addUsesTheLast()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 1},
                         {QStringLiteral("Б"), 2, 2},
                         {QStringLiteral("А"), 3, 3}});
        fx->writeBank(topicQuestions(QStringLiteral("Б2"), 2));
        fx->start();

        openTopics(*fx);
        control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))->setCurrentRow(0);
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        const auto bank = readQuestions(Files::Bank);
        QCOMPARE(bank.size(), size_t(5));
        QCOMPARE(bank[2].question, questionOf(QStringLiteral("dannye3.dat"), 0));
    }

    // The correction is saved under the active name "А" into the last matching entry's file,
    // dannye3.dat. dannye1.dat and the entry count stay as they were. expectOk only presses OK on
    // the name dialog.
    void twoTopicsNamedAlike_correctionSavesIntoTheLast()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 1},
                         {QStringLiteral("Б"), 2, 2},
                         {QStringLiteral("А"), 3, 3}});
        fx->writeBank(topicQuestions(QStringLiteral("исправленная"), 2));
        writeActiveTopicName(QStringLiteral("А"));
        const QByteArray first = fx->readFile(QStringLiteral("dannye1.dat"));
        fx->start();

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.errors().isEmpty());
        QCOMPARE(fx->readFile(QStringLiteral("dannye3.dat")), fx->readFile(Files::Bank));
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")), first);
        QCOMPARE(topicsOnDisk().size(), size_t(3));
    }

    // Row 2, the second "А", is selected, yet deletion removes the first entry named "А" and its
    // dannye1.dat. The last entry, "Г", moves into the freed place, so the files read dannye4,
    // dannye2, dannye3, the list reads Г, Б, А and no row stays selected.
    void twoTopicsNamedAlike_deleteRemovesTheFirst()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 1},
                         {QStringLiteral("Б"), 2, 2},
                         {QStringLiteral("А"), 3, 3},
                         {QStringLiteral("Г"), 4, 1}});
        fx->start();

        openTopics(*fx);
        control<QListWidget>(fx->program.FormTemy8(), QStringLiteral("ListBox1"))->setCurrentRow(2);
        fx->boxes.confirmAnswers = {true};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("Вы действительно хотите удалить?")});
        QVERIFY(!fx->exists(QStringLiteral("dannye1.dat")));
        QVERIFY(fx->exists(QStringLiteral("dannye3.dat")));
        // The last entry took the place of the deleted one.
        const auto onDisk = topicsOnDisk();
        QCOMPARE(onDisk.size(), size_t(3));
        QCOMPARE(onDisk[0].fileName, QStringLiteral("dannye4.dat"));
        QCOMPARE(onDisk[1].fileName, QStringLiteral("dannye2.dat"));
        QCOMPARE(onDisk[2].fileName, QStringLiteral("dannye3.dat"));
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("Г"), QStringLiteral("Б"), QStringLiteral("А")}));
        QCOMPARE(fx->program.FormTemy8()->selectedRow(), -1);
        QCOMPARE(fx->readFile(Files::TimeLimit).size(), 8);
    }

    // Deleting the active topic shows the warning, then empties the bank and the active-topic
    // file, but the line count stays 21. The label is cleared while the main window's title keeps
    // "Б".
    void deletingTheActiveTopic()
    {
        seedTopics(*fx, {{QStringLiteral("А"), 1, 2}, {QStringLiteral("Б"), 2, 3}});
        fx->writeBank(topicQuestions(QStringLiteral("Б2"), 3));
        writeActiveTopicName(QStringLiteral("Б"));
        writeBankLineCount(21);
        fx->start();

        openTopics(*fx);
        select(QStringLiteral("Б"));
        fx->boxes.clear();
        fx->boxes.confirmAnswers = {true};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));

        QCOMPARE(fx->boxes.texts(QStringLiteral("yes")),
                 QStringList{QStringLiteral("Вы удалите активную тему.\n\rДля продолжения "
                                            "тестирования \n\rвыбирите новую тему")});
        QCOMPARE(fx->readFile(Files::Bank), QByteArray());
        QCOMPARE(fx->readFile(Files::ActiveTopic), QByteArray());
        QCOMPARE(readBankLineCount(), 21);
        QVERIFY(fx->program.activeTopic().name().isEmpty());
        QVERIFY(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text().isEmpty());
        QCOMPARE(fx->program.Form1()->windowTitle(), QStringLiteral("Б"));
        QVERIFY(!fx->exists(QStringLiteral("dannye2.dat")));
        QCOMPARE(listed(), QStringList{QStringLiteral("А")});
        // Panels 2, 4, 5, 7 and 9 to 12 are off, while 1, 6, 8 and 13 stay on.
        for (int n : {2, 4, 5, 7, 9, 10, 11, 12})
            QVERIFY2(!panelOn(n), qPrintable(QString::number(n)));
        for (int n : {1, 6, 13, 8})
            QVERIFY2(panelOn(n), qPrintable(QString::number(n)));
    }

    // With the first confirmation answered false, the entry and its file stay.
    void deletingTheLastRemainingTopic()
    {
        seedTopics(*fx, {{QStringLiteral("Одна"), 1, 2}});
        writeActiveTopicName(QStringLiteral("Другая"));
        fx->start();

        openTopics(*fx);
        select(QStringLiteral("Одна"));
        fx->boxes.confirmAnswers = {false};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QCOMPARE(topicsOnDisk().size(), size_t(1));
        QVERIFY(fx->exists(QStringLiteral("dannye1.dat")));

        // Answered true, the only entry goes and temy.dat becomes empty. The active-topic file is
        // emptied too, though its name "Другая" was not the one deleted, and no active-topic
        // warning appears.
        select(QStringLiteral("Одна"));
        fx->boxes.confirmAnswers = {true};
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QVERIFY(listed().isEmpty());
        QCOMPARE(fx->readFile(Files::Topics), QByteArray());
        QCOMPARE(fx->readFile(Files::ActiveTopic), QByteArray());
        QVERIFY(!fx->exists(QStringLiteral("dannye1.dat")));
        QVERIFY(fx->boxes.texts(QStringLiteral("yes")).isEmpty());
    }

    // The first Add disables Button1 to Button3 until the merge is saved. Adding "Другая" twice
    // appends its three questions twice, 2 + 3 + 3 = 8 in the bank, while dannye1.dat keeps its 2
    // records. Button5 then names the merge, files it as number 3 and makes it active.
    void mergingTheSameTopicTwice()
    {
        seedTopics(*fx, {{QStringLiteral("Активная"), 1, 2}, {QStringLiteral("Другая"), 2, 3}});
        fx->writeBank(topicQuestions(QStringLiteral("Активная1"), 2));
        writeActiveTopicName(QStringLiteral("Активная"));
        fx->start();

        openTopics(*fx);
        select(QStringLiteral("Другая"));
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        QVERIFY(
            !control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button1"))->isEnabled());
        QVERIFY(
            !control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button2"))->isEnabled());
        QVERIFY(
            !control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button3"))->isEnabled());
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        QCOMPARE(readQuestions(Files::Bank).size(), size_t(8));
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")).size(), 2 * vopros::Size);

        expectName(*fx, QStringLiteral("Слияние"));
        press(fx->program.FormTemy8(), QStringLiteral("Button5"));
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->boxes.shown.isEmpty());

        const auto merged = readQuestions(QStringLiteral("dannye3.dat"));
        QCOMPARE(merged.size(), size_t(8));
        // Questions 2 and 5 are the first question of "Другая" from each of the two adds.
        QCOMPARE(merged[2].question, merged[5].question);
        QCOMPARE(topicsOnDisk().back(),
                 (tema{QStringLiteral("Слияние"), QStringLiteral("dannye3.dat"), 3}));
        QCOMPARE(readActiveTopicName(), QStringLiteral("Слияние"));
        // 56 lines is eight questions of seven lines each.
        QCOMPARE(readBankLineCount(), 56);
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Слияние"));
        QCOMPARE(listed(), (QStringList{QStringLiteral("Активная"), QStringLiteral("Другая"),
                                        QStringLiteral("Слияние")}));
        // After the save neither the outdated-list flag nor the added flag remains set, and
        // Button1 is enabled again.
        QVERIFY(!fx->program.authoring().topicListOutdated());
        QVERIFY(!fx->program.authoring().topicAdded());
        QVERIFY(
            control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button1"))->isEnabled());
    }

    // Each row gives a button number, whether "А" is selected first, and the one information box
    // the press must show in place of acting. Save with a selection but no earlier Add has its own
    // text.
    void missingChoicesAreToldPlainly_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("activate") << 3 << false << QStringLiteral("Вы не выбрали тему.");
        QTest::newRow("delete") << 2 << false << QStringLiteral("Вы не выбрали тему для удаления");
        QTest::newRow("add") << 4 << false << QStringLiteral("Вы не выбрали тему для добавления");
        QTest::newRow("save") << 5 << false << QStringLiteral("Вы не добавили тему для сохранения");
        QTest::newRow("save without add")
            << 5 << true << QStringLiteral("Вы не нажали кнопку \"Добавить\"");
    }

    void missingChoicesAreToldPlainly()
    {
        QFETCH(int, button);
        QFETCH(bool, selected);
        QFETCH(QString, message);

        seedTopics(*fx, {{QStringLiteral("А"), 1, 2}});
        fx->start();
        openTopics(*fx);
        if (selected)
            select(QStringLiteral("А"));
        const QByteArray temy = fx->readFile(Files::Topics);
        fx->boxes.clear();
        // The button is found by its object name built from the row's number. temy.dat must then
        // keep its bytes, and exactly one box is shown.
        fx->program.FormTemy8()
            ->findChild<QPushButton*>(QStringLiteral("Button%1").arg(button))
            ->click();
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")), QStringList{message});
        QCOMPARE(fx->boxes.shown.size(), 1);
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->readFile(Files::Topics), temy);
    }

    // Five ways out of the gate: the close box, Cancel, a wrong password acknowledged in
    // OKRightDlg1, a missing password file and a missing topic list. Each must give the main
    // window back with the topics window closed.
    void theTopicsGateGivesTheMainWindowBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("Отмена") << QStringLiteral("cancel");
        QTest::newRow("wrong password") << QStringLiteral("wrong");
        QTest::newRow("missing par.dat") << QStringLiteral("no password file");
        QTest::newRow("missing temy.dat") << QStringLiteral("no topics file");
    }

    void theTopicsGateGivesTheMainWindowBack()
    {
        QFETCH(QString, way);

        seedTopics(*fx, {{QStringLiteral("А"), 1, 2}});
        fx->start();

        const QString gate = QStringLiteral("OkPasswordTemy");
        bool mainDisabledMeanwhile = false;
        // typeAnd scripts the gate: it records whether the main window is disabled while the gate
        // is up, types a non-empty password and ends the dialog by finish. finish is a plain
        // function pointer, so each lambda passed in must capture nothing.
        const auto typeAnd = [&](void (*finish)(QDialog&)) {
            fx->modals.expect(gate, [this, &mainDisabledMeanwhile, finish](QDialog& dialog) {
                mainDisabledMeanwhile = !fx->program.Form1()->isEnabled();
                dialog.findChild<QLineEdit*>(QStringLiteral("Password"))
                    ->setText(QStringLiteral("что-то"));
                finish(dialog);
                return dialog.result();
            });
        };
        if (way == u"close box") {
            typeAnd([](QDialog& d) { d.close(); });
        } else if (way == u"cancel") {
            typeAnd([](QDialog& d) { clickButton(d, QStringLiteral("CancelBtn")); });
        } else if (way == u"wrong") {
            typeAnd([](QDialog& d) { clickButton(d, QStringLiteral("OKBtn")); });
            fx->modals.expectOk(QStringLiteral("OKRightDlg1"));
        } else if (way == u"no password file") {
            fx->removeFile(Files::Password);
            typeAnd([](QDialog& d) { clickButton(d, QStringLiteral("OKBtn")); });
        } else {
            // The list cannot be filled: the gate is not shown at all.
            fx->removeFile(Files::Topics);
            // Set by hand, since no gate appears here to observe the main window.
            mainDisabledMeanwhile = true;
        }
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel6"));

        // In every way the password field is left empty and no tone sounds. The error list names
        // the missing file for the two "no ..." rows and is empty for the rest.
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(mainDisabledMeanwhile);
        QVERIFY(fx->program.Form1()->isEnabled());
        QVERIFY(!fx->program.FormTemy8()->isVisible());
        QVERIFY(control<QLineEdit>(fx->program.OkPasswordTemy(), QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
        QCOMPARE(fx->tone.count, 0);
        // Each missing file is the one named.
        const QString missing = way == u"no password file" ? Files::Password : Files::Topics;
        QCOMPARE(fx->boxes.errors(),
                 way.startsWith(u"no ")
                     ? QStringList{fileError(IoText::FileNotFound, fx->path(missing))}
                     : QStringList{});
    }

    // Five questions are configured but the topic has three. Activation shows sootKvKvtes,
    // accepted with OK, and still goes on: the name, label, three questions and 21 lines are all
    // set, and panels such as 7, off at start, turn on. The topics window stays open and keeps the
    // main window disabled.
    void activatingATopicWithFewerQuestionsThanConfigured()
    {
        seedTopics(*fx, {{QStringLiteral("Короткая"), 1, 3}});
        setQuestionCount(QStringLiteral("5"));
        fx->start();
        QVERIFY(!panelOn(7));

        openTopics(*fx);
        select(QStringLiteral("Короткая"));
        fx->modals.expectOk(QStringLiteral("sootKvKvtes"));
        press(fx->program.FormTemy8(), QStringLiteral("Button3"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(readActiveTopicName(), QStringLiteral("Короткая"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Короткая"));
        QCOMPARE(readQuestions(Files::Bank).size(), size_t(3));
        QCOMPARE(readBankLineCount(), 21);
        for (int n : {1, 2, 4, 5, 7, 9, 10, 11, 12})
            QVERIFY2(panelOn(n), qPrintable(QString::number(n)));
        QVERIFY(fx->program.FormTemy8()->isVisible());
        QVERIFY(!fx->program.Form1()->isEnabled());
    }

    // Activating an entry whose file is gone reports that file and leaves the bank, the
    // active-topic file, the line count, the active topic and the label as they were.
    void activatingATopicWhoseFileIsMissingChangesNothing()
    {
        seedTopics(*fx, {{QStringLiteral("Старая"), 1, 2}, {QStringLiteral("Пропавшая"), 2, 3}});
        fx->removeFile(QStringLiteral("dannye2.dat"));
        fx->writeBank(topicQuestions(QStringLiteral("Старая1"), 2));
        writeActiveTopicName(QStringLiteral("Старая"));
        writeBankLineCount(14);
        setQuestionCount(QStringLiteral("2"));
        fx->start();
        const QByteArray bank = fx->readFile(Files::Bank);
        const QByteArray active = fx->readFile(Files::ActiveTopic);

        openTopics(*fx);
        select(QStringLiteral("Пропавшая"));
        press(fx->program.FormTemy8(), QStringLiteral("Button3"));
        QCOMPARE(
            fx->boxes.errors(),
            QStringList{fileError(IoText::FileNotFound, fx->path(QStringLiteral("dannye2.dat")))});
        QCOMPARE(fx->readFile(Files::Bank), bank);
        QCOMPARE(fx->readFile(Files::ActiveTopic), active);
        QCOMPARE(readBankLineCount(), 14);
        QCOMPARE(fx->program.activeTopic().name(), QStringLiteral("Старая"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Старая"));
    }

    // The active name "Забытая" has no entry, so the correction reports only that and creates no
    // file beside dannye1.dat, which keeps its bytes.
    void aCorrectionWhoseTopicIsNotListedIsReported()
    {
        seedTopics(*fx, {{QStringLiteral("Другая"), 1, 2}});
        fx->writeBank(topicQuestions(QStringLiteral("Б"), 2));
        writeActiveTopicName(QStringLiteral("Забытая"));
        const QByteArray other = fx->readFile(QStringLiteral("dannye1.dat"));
        fx->start();

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(),
                 QStringList{QStringLiteral("Тема \"Забытая\" не найдена в \"temy.dat\"")});
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")), other);
        QCOMPARE(QDir(fx->dir.path()).entryList({QStringLiteral("dannye*")}, QDir::Files),
                 QStringList{QStringLiteral("dannye1.dat")});
    }

    // The bank is removed inside the name-dialog script, so the copy fails only after the name is
    // given. The error names the bank, and dannye1.dat keeps all its old bytes.
    void aFailedCopyLeavesItsTargetWhole()
    {
        seedTopics(*fx, {{QStringLiteral("Физика"), 1, 3}, {QStringLiteral("Пропавшая"), 2, 2}});
        fx->removeFile(QStringLiteral("dannye2.dat"));
        fx->writeBank(topicQuestions(QStringLiteral("Физика1"), 3));
        writeActiveTopicName(QStringLiteral("Физика"));
        fx->start();
        const QByteArray topicFile = fx->readFile(QStringLiteral("dannye1.dat"));

        // The bank vanishes while the correction waits for its name.
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [this](QDialog& dialog) {
            fx->removeFile(Files::Bank);
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(Files::Bank))});
        QCOMPARE(fx->readFile(QStringLiteral("dannye1.dat")), topicFile);

        // "Добавить" of a topic whose file is missing leaves the bank as it was.
        fx->writeBank(topicQuestions(QStringLiteral("Физика1"), 3));
        // The bank is written again because the failed correction left it removed.
        const QByteArray bank = fx->readFile(Files::Bank);
        openTopics(*fx);
        select(QStringLiteral("Пропавшая"));
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        QCOMPARE(
            fx->boxes.errors(),
            QStringList{fileError(IoText::FileNotFound, fx->path(QStringLiteral("dannye2.dat")))});
        QCOMPARE(fx->readFile(Files::Bank), bank);
    }

    // Five stored names that lead away from the plain topic files: a "../" path to a temporary
    // file, an absolute path, a picture, a program file spelled in another letter case, and a
    // subfolder path.
    void fileNamesLeavingTheDataFolderAreNeverTouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent folder") << QStringLiteral("parent");
        QTest::newRow("absolute path") << QStringLiteral("absolute");
        QTest::newRow("subfolder") << QStringLiteral("subfolder");
        QTest::newRow("a file of the program") << QStringLiteral("program");
        QTest::newRow("a picture") << QStringLiteral("picture");
    }

    void fileNamesLeavingTheDataFolderAreNeverTouched()
    {
        QFETCH(QString, kind);

        // A question file outside the plain names of the data folder.
        QTemporaryFile outside(QDir::temp().filePath(QStringLiteral("zachet-XXXXXX.dat")));
        QString victimPath;
        QString storedName;
        if (kind == u"parent") {
            // The temporary file exists on disk only once opened, and it is removed when outside
            // goes out of scope.
            QVERIFY(outside.open());
            victimPath = QFileInfo(outside).absoluteFilePath();
            storedName = QStringLiteral("../") + QFileInfo(outside).fileName();
        } else if (kind == u"absolute") {
            victimPath = fx->path(QStringLiteral("victim.dat"));
            storedName = victimPath;
        } else if (kind == u"picture") {
            victimPath = fx->path(QStringLiteral("brusok.bmp"));
            storedName = QStringLiteral("brusok.bmp");
        } else if (kind == u"program") {
            victimPath = fx->path(QStringLiteral("statistika2.dat"));
            storedName = QStringLiteral("Statistika2.dat");
        } else {
            QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("sub")));
            victimPath = fx->path(QStringLiteral("sub/victim.dat"));
            storedName = QStringLiteral("sub/victim.dat");
        }
        // The outside file gets real questions, so any copy over it would change its bytes.
        writeQuestions(victimPath, topicQuestions(QStringLiteral("чужая"), 2));
        const QByteArray victim = readAny(victimPath);
        QVERIFY(!victim.isEmpty());
        fx->writeFile(Files::Topics,
                      tema{QStringLiteral("Чужая"), storedName, 1}.encode() +
                          tema{QStringLiteral("Своя"), QStringLiteral("dannye2.dat"), 2}.encode());
        fx->writeBank(topicQuestions(QStringLiteral("своя"), 3), QStringLiteral("dannye2.dat"));
        fx->writeBank(topicQuestions(QStringLiteral("рабочая"), 3));
        // The active name points at the refused entry, so the correction targets that entry's
        // file.
        writeActiveTopicName(QStringLiteral("Чужая"));
        fx->start();
        const QByteArray bank = fx->readFile(Files::Bank);
        // Every action on the entry must give this same refusal, naming the stored file name.
        const QString refused =
            QStringLiteral("Недопустимое имя файла темы в \"temy.dat\": \"%1\"").arg(storedName);

        // Correction: the bank is not copied over it.
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel2"));
        fx->modals.expectOk(QStringLiteral("OkNameTestDlg"));
        fx->boxes.clear();
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QCOMPARE(fx->boxes.errors(), QStringList{refused});
        QCOMPARE(readAny(victimPath), victim);

        openTopics(*fx);
        // Activate and Add are each tried on the refused entry. Both must refuse and leave the
        // bank's bytes unchanged.
        for (auto* button :
             {control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button3")),
              control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button4"))}) {
            select(QStringLiteral("Чужая"));
            fx->boxes.clear();
            button->click();
            QCOMPARE(fx->boxes.errors(), QStringList{refused});
            QCOMPARE(fx->readFile(Files::Bank), bank);
        }

        // Delete: the entry goes, the file stays.
        control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button1"))->setEnabled(true);
        // Both buttons are enabled directly, so Button2's press reaches deletion whatever state
        // the earlier refusals left them in.
        control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button2"))->setEnabled(true);
        select(QStringLiteral("Чужая"));
        fx->boxes.clear();
        fx->boxes.confirmAnswers = {true};
        // Deletion reports the refusal, yet it drops the entry from temy.dat and the list, while
        // the outside file stays with its bytes.
        press(fx->program.FormTemy8(), QStringLiteral("Button2"));
        QCOMPARE(fx->boxes.errors(), QStringList{refused});
        QVERIFY(QFileInfo::exists(victimPath));
        QCOMPARE(readAny(victimPath), victim);
        QCOMPARE(listed(), QStringList{QStringLiteral("Своя")});
        QVERIFY(fx->modalsAsScripted());
    }

    // Accepted names are "dannye" in lower case, a number without leading zero and ".dat", with
    // nothing before or after. Paths, blanks, the bank, other program files and the empty name are
    // refused.
    void onlyTheProgramsOwnTopicFileNamesAreUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("topic file") << QStringLiteral("dannye3.dat") << true;
        QTest::newRow("two digits") << QStringLiteral("dannye12.dat") << true;
        QTest::newRow("a picture") << QStringLiteral("brusok.bmp") << false;
        QTest::newRow("leading zero") << QStringLiteral("dannye03.dat") << false;
        QTest::newRow("no number") << QStringLiteral("dannye.dat") << false;
        QTest::newRow("capital") << QStringLiteral("Dannye3.dat") << false;
        QTest::newRow("more after") << QStringLiteral("dannye3.dat.bmp") << false;
        QTest::newRow("blank") << QStringLiteral("dannye3.dat ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\dannye3.dat") << false;
        QTest::newRow("absolute") << QStringLiteral("/tmp/dannye3.dat") << false;
        QTest::newRow("the working bank") << QStringLiteral("danye.dat") << false;
        QTest::newRow("the password, upper case") << QStringLiteral("PAR.DAT") << false;
    }

    void onlyTheProgramsOwnTopicFileNamesAreUsed()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(isTopicFileName(name), accepted);
    }

    // Four damaged lists: empty, cut by one byte, an entry numbered apart from its file, and an
    // added entry with 2147483647, the largest qint32, where one more would overflow. In every row
    // the new topic must take number 3 and leave dannye1.dat and dannye2.dat untouched.
    void aNewTopicNeverTakesAnExistingFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("empty temy.dat") << QStringLiteral("empty") << 3;
        QTest::newRow("temy.dat cut by a byte") << QStringLiteral("cut") << 3;
        QTest::newRow("entry numbered apart from its file") << QStringLiteral("renumbered") << 3;
        QTest::newRow("the largest number there is") << QStringLiteral("largest") << 3;
    }

    void aNewTopicNeverTakesAnExistingFile()
    {
        QFETCH(QString, damage);
        QFETCH(qint32, expected);

        seedTopics(*fx, {{QStringLiteral("Первая"), 1, 2}, {QStringLiteral("Вторая"), 2, 3}});
        if (damage == u"empty") {
            fx->writeFile(Files::Topics, {});
        } else if (damage == u"cut") {
            const QByteArray temy = fx->readFile(Files::Topics);
            // Dropping one byte leaves the second 516-byte record incomplete.
            fx->writeFile(Files::Topics, temy.left(temy.size() - 1));
        } else if (damage == u"largest") {
            fx->writeFile(
                Files::Topics,
                fx->readFile(Files::Topics) +
                    tema{QStringLiteral("Сбой"), topicFileName(2147483647), 2147483647}.encode());
        } else {
            // The second entry carries number 1 while naming dannye2.dat.
            fx->writeFile(Files::Topics,
                          tema{QStringLiteral("Первая"), topicFileName(1), 1}.encode() +
                              tema{QStringLiteral("Вторая"), topicFileName(2), 1}.encode());
        }
        fx->start();
        const QByteArray first = fx->readFile(topicFileName(1));
        const QByteArray second = fx->readFile(topicFileName(2));

        fx->boxes.clear();
        createTest(*fx, QStringLiteral("Новая"), 2);
        QVERIFY(fx->modalsAsScripted());
        // Every damage must pass with no box shown.
        QVERIFY(fx->boxes.shown.isEmpty());
        QCOMPARE(fx->readFile(topicFileName(1)), first);
        QCOMPARE(fx->readFile(topicFileName(2)), second);
        QCOMPARE(topicsOnDisk().back(),
                 (tema{QStringLiteral("Новая"), topicFileName(expected), expected}));
        QCOMPARE(fx->readFile(topicFileName(expected)), fx->readFile(Files::Bank));
    }

    // The merge is pending after Add, then the bank is removed before Save. The failed copy must
    // leave temy.dat, the active-topic file and the active topic as they were, with no
    // dannye3.dat.
    void aNamingThatCannotCopyTheBankFilesNothing()
    {
        seedTopics(*fx, {{QStringLiteral("Активная"), 1, 2}, {QStringLiteral("Другая"), 2, 3}});
        fx->writeBank(topicQuestions(QStringLiteral("Активная1"), 2));
        writeActiveTopicName(QStringLiteral("Активная"));
        fx->start();
        const QByteArray temy = fx->readFile(Files::Topics);
        const QByteArray active = fx->readFile(Files::ActiveTopic);

        openTopics(*fx);
        select(QStringLiteral("Другая"));
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        fx->removeFile(Files::Bank);
        expectName(*fx, QStringLiteral("Слияние"));
        fx->boxes.clear();
        press(fx->program.FormTemy8(), QStringLiteral("Button5"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(Files::Bank))});
        QCOMPARE(fx->readFile(Files::Topics), temy);
        QCOMPARE(fx->readFile(Files::ActiveTopic), active);
        QCOMPARE(fx->program.activeTopic().name(), QStringLiteral("Активная"));
        QVERIFY(!fx->exists(topicFileName(3)));
    }

    // "½" cannot be stored in a name field, so the program asks first. Answering yes stores the
    // name with "?" in its place, and answering no keeps the dialog open for another name.
    void aTopicNameThatCannotBeStoredIsQuestioned_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("stored");
        QTest::newRow("go on") << true << QStringLiteral("Дроби ?");
        QTest::newRow("fix it") << false << QStringLiteral("Дроби, половины");
    }

    void aTopicNameThatCannotBeStoredIsQuestioned()
    {
        QFETCH(bool, goOn);
        QFETCH(QString, stored);
        seedTopics(*fx, {{QStringLiteral("Дроби ?"), 1, 2}});
        fx->start();
        const QByteArray first = fx->readFile(topicFileName(1));

        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QString());
        press(fx->program.Form1(), QStringLiteral("Panel1"));
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("В\nа\nб\nв\nг\n1\nn"));
        fx->boxes.clear();
        fx->boxes.confirmAnswers = {goOn};
        bool stayedOpen = false;
        // The result is set to Rejected first, so after the first OK an unaccepted dialog shows
        // that it stayed open. The script then checks the typed text is still there and confirms a
        // second name.
        fx->modals.expect(QStringLiteral("OkNameTestDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            dialog.setResult(QDialog::Rejected);
            edit->setText(QStringLiteral("Дроби ½"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            if (dialog.result() != QDialog::Accepted) {
                stayedOpen = edit->text() == QStringLiteral("Дроби ½");
                edit->setText(QStringLiteral("Дроби, половины"));
                clickButton(dialog, QStringLiteral("OKBtn"));
            }
            return dialog.result();
        });
        press(fx->program.Form1(), QStringLiteral("Panel3"));
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral(
                     "В имени темы \"Дроби ½\" есть знаки, которые нельзя сохранить: ½\n\r"
                     "Они будут записаны как \"?\".\n\rСохранить так? "
                     "Нажмите \"Нет\", чтобы исправить.")});
        QCOMPARE(stayedOpen, !goOn);
        // Even when the stored name equals the existing "Дроби ?", it becomes a new entry numbered
        // 2, and dannye1.dat stays as it was.
        QCOMPARE(topicsOnDisk().back(), (tema{stored, topicFileName(2), 2}));
        QCOMPARE(readActiveTopicName(), stored);
        QCOMPARE(fx->readFile(topicFileName(1)), first);
    }

    // A real 4x4 BMP serves as the file of the "Рисунок" entry. Add refuses the name, leaves no
    // merge pending and keeps Button1 enabled. Save then only says Add was not pressed, and the
    // bank, the topic list and the picture keep their bytes.
    void aRefusedAddLeavesNoMergePending()
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(fx->path(QStringLiteral("brusok.bmp")), "BMP"));
        const QByteArray pictureBytes = fx->readFile(QStringLiteral("brusok.bmp"));
        seedTopics(*fx, {{QStringLiteral("Своя"), 1, 2}});
        fx->writeFile(
            Files::Topics,
            fx->readFile(Files::Topics) +
                tema{QStringLiteral("Рисунок"), QStringLiteral("brusok.bmp"), 2}.encode());
        fx->writeBank(topicQuestions(QStringLiteral("Своя1"), 2));
        writeActiveTopicName(QStringLiteral("Своя"));
        fx->start();
        const QByteArray bank = fx->readFile(Files::Bank);
        const QByteArray temy = fx->readFile(Files::Topics);

        openTopics(*fx);
        select(QStringLiteral("Рисунок"));
        press(fx->program.FormTemy8(), QStringLiteral("Button4"));
        QCOMPARE(fx->boxes.errors(),
                 QStringList{
                     QStringLiteral("Недопустимое имя файла темы в \"temy.dat\": \"brusok.bmp\"")});
        QVERIFY(!fx->program.authoring().topicAdded());
        QVERIFY(
            control<QPushButton>(fx->program.FormTemy8(), QStringLiteral("Button1"))->isEnabled());

        fx->boxes.clear();
        press(fx->program.FormTemy8(), QStringLiteral("Button5"));
        QVERIFY(fx->modalsAsScripted()); // no name dialog
        QCOMPARE(fx->boxes.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Вы не нажали кнопку \"Добавить\"")});
        QCOMPARE(fx->readFile(Files::Bank), bank);
        QCOMPARE(fx->readFile(Files::Topics), temy);
        QCOMPARE(fx->readFile(QStringLiteral("brusok.bmp")), pictureBytes);
    }

private:
    std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(TestTopics)
#include "tst_topics.moc"
