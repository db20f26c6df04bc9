#include "app/main_window.h"
#include "common/program_state.h"
#include "content/bank_files.h"
#include "settings/settings_dialog.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "testing/test_run.h"
#include "testing/test_window.h"

#include <QCheckBox>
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
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{

std::vector<ocenka> journal(const AppFixture& fx)
{
    const QByteArray bytes = fx.readFile(QStringLiteral("ocenka2.dat"));
    std::vector<ocenka> out;
    for (qsizetype at = 0; at + ocenka::Size <= bytes.size(); at += ocenka::Size)
        out.push_back(ocenka::decode(bytes.constData() + at));
    return out;
}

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

class TestTestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    std::vector<vopros> bank;

    // A data folder with this bank, count and intervals, and the program started.
    void startWith(std::vector<vopros> questions, int count,
                   std::array<const char*, 4> intervals = {"3-3", "2-2", "1-1", "0-0"},
                   vremya limit = {})
    {
        fx->installFreshData();
        bank = std::move(questions);
        fx->writeBank(bank);
        writeBankLineCount(qint32(bank.size() * 7));
        nastroika s;
        s.questionCount = QString::number(count);
        s.range5 = QString::fromLatin1(intervals[0]);
        s.range4 = QString::fromLatin1(intervals[1]);
        s.range3 = QString::fromLatin1(intervals[2]);
        s.range2 = QString::fromLatin1(intervals[3]);
        writeSettingsRecord(s);
        writeTimeLimitRecord(limit);
        writeActiveTopicName(QStringLiteral("Дроби"));
        fx->start();
        fx->boxes.clear();
    }

    void expectName(const QString& name)
    {
        fx->modals.expect(QStringLiteral("OKRightDlg"), [name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
            clickButton(dialog, QStringLiteral("OKBtn"));
            return dialog.result();
        });
    }

    void startRun(const QString& name = QStringLiteral("Иванов Петя"))
    {
        expectName(name);
        Form2->Button4->click();
    }

    // The original record of the question on screen, found by its text.
    const vopros& questionOnScreen() const
    {
        const QString text = lineOf(Form2->Memo1, 1);
        for (const vopros& q : bank)
            if (q.question == text)
                return q;
        qFatal("no question on screen");
    }

    // The slots on screen that hold the record's correct answers.
    QList<int> correctSlots() const
    {
        const vopros& q = questionOnScreen();
        QList<int> slots;
        for (const QChar c : QString::number(q.rightAnswerCode))
            for (int slot = 1; slot <= 4; ++slot)
                if (Form2->answerMemos()[size_t(slot - 1)]->toPlainText() ==
                    q.answer(c.unicode() - u'0'))
                    slots.append(slot);
        std::sort(slots.begin(), slots.end());
        return slots;
    }

    void answer(bool right)
    {
        QList<int> slots = correctSlots();
        if (slots.size() == 1) {
            const int slot = right ? slots[0] : slots[0] % 4 + 1;
            Form2->radioButtons()[size_t(slot - 1)]->click();
        } else {
            if (!right)
                slots.removeLast();
            for (const int slot : slots)
                Form2->checkBoxes()[size_t(slot - 1)]->click();
        }
        QVERIFY(Form2->Button1->isEnabled());
        Form2->Button1->click();
    }

private Q_SLOTS:
    void init() { fx = std::make_unique<AppFixture>(); }
    void cleanup() { fx.reset(); }

    void aTestRunGoesFromTheNameToTheMarkAndTheReview()
    {
        startWith({makeQuestion(1, 2), makeQuestion(2, 24), makeQuestion(3, 3)}, 3);
        QVERIFY(!Form2->isVisible());
        Form1->Panel7Click();
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Дроби"));
        QVERIFY(!Form2->Button1->isEnabled());
        QVERIFY(!Form2->Button5->isEnabled());
        QVERIFY(Form2->Button4->isEnabled());
        for (int k = 0; k < 4; ++k) {
            QVERIFY(!Form2->radioButtons()[size_t(k)]->isHidden());
            QVERIFY(!Form2->radioButtons()[size_t(k)]->isEnabled());
            QVERIFY(Form2->checkBoxes()[size_t(k)]->isHidden());
            QVERIFY(!Form2->checkBoxes()[size_t(k)]->isEnabled());
        }

        startRun();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!Form2->Button4->isEnabled());
        QVERIFY(!Form2->Button1->isEnabled());
        QCOMPARE(lineOf(Form2->Memo1, 0), QStringLiteral("Вопрос 1"));

        QStringList asked;
        QStringList correctOfWrong; // as the pupil saw them, top row first
        QList<bool> answers{true, false, true};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lineOf(Form2->Memo1, 0), QStringLiteral("Вопрос %1").arg(i + 1));
            const vopros& q = questionOnScreen();
            asked.append(q.question);
            if (i == 1)
                for (const int slot : correctSlots())
                    correctOfWrong.append(Form2->answerMemos()[size_t(slot - 1)]->toPlainText());
            const bool several = QString::number(q.rightAnswerCode).size() > 1;
            QCOMPARE(Form2->CheckBox1->isVisible(), several);
            QCOMPARE(Form2->RadioButton1->isVisible(), !several);
            QVERIFY(Form2->RadioButton1->isEnabled());
            QVERIFY(!Form2->Image1->isVisible());
            answer(answers[i]);
        }

        // The finish: two of three correct gives 4, and the review shows the wrong one.
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("4"));
        QCOMPARE(statisticsOutcomes(*fx), QStringLiteral("yny"));
        const auto entries = journal(*fx);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].pupilName, QStringLiteral("Иванов Петя"));
        QCOMPARE(entries[0].date, QStringLiteral("16.12.2026"));
        QCOMPARE(entries[0].mark, QStringLiteral("4"));

        QVERIFY(!Form2->Button1->isEnabled());
        QVERIFY(!Form2->RadioButton1->isEnabled());
        QVERIFY(!Form2->CheckBox1->isEnabled());
        QVERIFY(!Form2->Button4->isEnabled());
        QVERIFY(Form2->Button5->isEnabled());
        QCOMPARE(Form2->Label2->text(), QStringLiteral("Правильные ответы"));
        QCOMPARE(lineOf(Form2->Memo1, 0),
                 QStringLiteral("ВОПРОС НА КОТОРЫЙ ВЫ НЕПРАВИЛЬНО ОТВЕТИЛИ"));
        const QString wrongQuestion = asked[1];
        QCOMPARE(lineOf(Form2->Memo1, 1), wrongQuestion);
        // The correct answers from the top row down, in red.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(Form2->answerMemos()[size_t(row)]->toPlainText(), correctOfWrong.value(row));
        QCOMPARE(Form2->Memo2->palette().color(QPalette::Text), QColor(Qt::red));

        Form2->Button5->click();
        QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("Все"));
        QVERIFY(Form2->Memo2->toPlainText().isEmpty());
        QVERIFY(Form2->Label2->text().isEmpty());
        QVERIFY(!Form2->Button5->isEnabled());
        QVERIFY(Form2->Button4->isEnabled());
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("4"));

        // A second start draws anew and the memos turn black again.
        startRun(QString());
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(TestRun.QuestionIndex, 1);
        QCOMPARE(TestRun.WrongCount, 0);
        QCOMPARE(TestRun.ReviewIndex, 0);
        QVERIFY(Form2->Memo6->toPlainText().isEmpty());
        QCOMPARE(Form2->Memo2->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(TestRun.JournalEntry.pupilName.isEmpty());
    }

    void threeWrongAnswersAreReviewedOneAPress()
    {
        startWith(makeQuestions(4), 4, {"4-4", "3-3", "2-2", "0-1"});
        Form1->Panel7Click();
        startRun();
        for (int i = 0; i < 4; ++i)
            answer(i == 2);
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("2"));
        QCOMPARE(statisticsOutcomes(*fx), QStringLiteral("nnyn"));
        QStringList reviewed{lineOf(Form2->Memo1, 1)};
        Form2->Button5->click();
        reviewed.append(lineOf(Form2->Memo1, 1));
        Form2->Button5->click();
        reviewed.append(lineOf(Form2->Memo1, 1));
        QCOMPARE(reviewed.size(), 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(reviewed[k],
                     bank[size_t(TestRun.WrongList[size_t(k)].questionNo - 1)].question);
        QVERIFY(Form2->Button5->isEnabled());
        Form2->Button5->click();
        QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("Все"));
        QVERIFY(Form2->Button4->isEnabled());
    }

    void aFiveIsPraisedWithoutReview()
    {
        startWith(makeQuestions(3), 2, {"2-2", "1-1", "0-0", "0-0"});
        Form1->Panel7Click();
        startRun();
        answer(true);
        answer(true);
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("5"));
        QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("           Молодец"));
        QVERIFY(Form2->Button4->isEnabled());
        QVERIFY(!Form2->Button5->isEnabled());
        QCOMPARE(journal(*fx).at(0).mark, QStringLiteral("5"));
    }

    // The dialog's result is not looked at: without "OK" the run goes on under the name
    // and date of the previous run.
    void aNameDialogClosedWithoutOkKeepsThePreviousNameAndTheRunGoesOn()
    {
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        Form1->Panel7Click();
        startRun(QStringLiteral("Сидоров"));
        answer(true);
        fx->dates.date = QStringLiteral("17.12.2026");
        fx->modals.expectCloseBox(QStringLiteral("OKRightDlg"));
        Form2->Button4->click();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!Form2->Button4->isEnabled());
        QCOMPARE(lineOf(Form2->Memo1, 0), QStringLiteral("Вопрос 1"));
        answer(false);
        const auto entries = journal(*fx);
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[1].pupilName, QStringLiteral("Сидоров"));
        QCOMPARE(entries[1].date, QStringLiteral("16.12.2026"));
        QCOMPARE(entries[1].mark, QStringLiteral("2"));
    }

    // The buttons of the test window answer Enter when they have the focus, so that a pupil
    // can take the test from the keyboard.
    void theFocusedButtonAnswersEnter()
    {
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        Form1->Panel7Click();
        expectName(QStringLiteral("Клавиатура"));
        QTest::keyClick(Form2->Button4, Qt::Key_Return);
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!Form2->Button4->isEnabled());
        Form2->radioButtons()[size_t(correctSlots().at(0) - 1)]->click();
        QTest::keyClick(Form2->Button1, Qt::Key_Enter);
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("5"));
        QTest::keyClick(Form2->Button3, Qt::Key_Return);
        QVERIFY(!Form2->isVisible());
    }

    void theWindowOpensOnlyWhenTheBankHoldsTheCount()
    {
        startWith(makeQuestions(3), 4);
        fx->modals.expectOk(QStringLiteral("sootKvKvtes"));
        Form1->Panel7Click();
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(!Form2->isVisible());
    }

    // The pupil is told and no test run starts, before any name is asked for. A damaged
    // "kv.dat" is named as such: the count under "Настройка" is not what is wrong.
    void aStartWithTooFewQuestionsIsRefused_data()
    {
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
        startWith(makeQuestions(4), 4);
        Form1->Panel7Click();
        fx->writeBank(makeQuestions(records));
        writeBankLineCount(lines);
        if (lines == 0x7fffffff)
            fx->writeFile(QStringLiteral("kv.dat"), QByteArray(2, '\x1c'));
        const QByteArray kv = fx->readFile(QStringLiteral("kv.dat"));
        Form2->Button4->click();
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        QCOMPARE(fx->readFile(QStringLiteral("kv.dat")), kv);
        QVERIFY(Form2->Button4->isEnabled());
        QVERIFY(!Form2->RadioButton1->isEnabled());
        QVERIFY(!OkRightDlg2->Timer1->isActive());
    }

    void aRunThatCannotBeRecordedDoesNotStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("box");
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
            << QStringLiteral("Файл \"statistika2.dat\" защищён от записи: результат "
                              "тестирования нельзя записать.\n\rТестирование не начато.");
    }

    void aRunThatCannotBeRecordedDoesNotStart()
    {
        QFETCH(QString, damage);
        QFETCH(QString, box);
        const bool interval =
            !damage.startsWith(u"no ") && damage != u"folder" && damage != u"read-only";
        startWith(makeQuestions(2), 1,
                  {"1-1", interval ? damage.toUtf8().constData() : "0-0", "0-0", "0-0"});
        fx->writeFile(QStringLiteral("ocenka2.dat"), QByteArray(ocenka::Size, 'j'));
        if (damage.startsWith(u"no "))
            fx->removeFile(damage.mid(3));
        if (damage == u"folder") {
            fx->removeFile(QStringLiteral("statistika2.dat"));
            QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("statistika2.dat")));
        }
        const QStringList files{QStringLiteral("ocenka2.dat"), QStringLiteral("fn.dat")};
        QList<QByteArray> before;
        for (const QString& f : files)
            before.append(fx->readFile(f));
        Form1->Panel7Click();
        QFile folder(fx->dir.path());
        const auto permissions = folder.permissions();
        const auto restore = qScopeGuard([&] { folder.setPermissions(permissions); });
        if (damage == u"read-only") {
            box = box.arg(QDir::toNativeSeparators(fx->dir.path()));
            QVERIFY(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (QFileInfo(fx->dir.path()).isWritable())
                QSKIP("this user may write into any folder");
        }
        Form2->Button4->click();

        QVERIFY(fx->modalsAsScripted()); // no name dialog
        QCOMPARE(fx->boxes.errors(), QStringList{box});
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(fx->readFile(files[i]) == before[i], qPrintable(files[i]));
        QVERIFY(Form2->Button4->isEnabled());
        QVERIFY(!Form2->RadioButton1->isEnabled());
        QVERIFY(Form2->Memo1->toPlainText().isEmpty());
    }

    void noTestRunStartsAfterTheNoDataNotice()
    {
        startWith(makeQuestions(3), 3);
        Form1->Panel7Click();
        fx->writeFile(QStringLiteral("fn.dat"), {});
        fx->modals.expectCloseBox(QStringLiteral("OkRightDlg2"));
        Form2->Button4->click();
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(OkRightDlg2->Memo1->toPlainText(),
                 QStringLiteral("Возможно у вас нет \nвопросов для тестирования.\nИли нет "
                                "данных\nдля контроля."));
        QVERIFY(Form2->Button4->isEnabled());
        QVERIFY(Form2->Memo1->toPlainText().isEmpty());
    }

    void aTimedRunCountsDownAndIsFinishedByExpiry_data()
    {
        QTest::addColumn<bool>("showClock");
        QTest::newRow("clock shown") << true;
        QTest::newRow("clock not shown") << false;
    }
    void aTimedRunCountsDownAndIsFinishedByExpiry()
    {
        QFETCH(bool, showClock);
        const QString shown = showClock ? QStringLiteral("01:00") : QString();
        const QString last = showClock ? QStringLiteral("00:01") : QString();
        vremya limit;
        limit.minutes = 1;
        limit.limitOn = 1;
        limit.limitSwitch = 1;
        limit.showClock = showClock ? 1 : 0;
        startWith(makeQuestions(3), 3, {"3-3", "2-2", "1-1", "0-0"}, limit);
        Form1->Panel7Click();
        startRun();
        QVERIFY(OkRightDlg2->Timer1->isActive());
        QVERIFY(OkRightDlg2->CheckBox1->isChecked());
        QCOMPARE(OkRightDlg2->CheckBox2->isChecked(), showClock);
        QCOMPARE(OkRightDlg2->Edit1->text(), QStringLiteral("1"));
        QVERIFY(!Form2->Label9->isHidden());

        answer(true);
        // A radio selection without "Дальше" still counts.
        Form2->radioButtons()[size_t(correctSlots().at(0) - 1)]->click();

        // The timer's own signal drives the window.
        QVERIFY(QMetaObject::invokeMethod(OkRightDlg2->Timer1, "timeout"));
        QCOMPARE(Form2->Label9->text(), shown);
        // Leaving the window does not stop the clock.
        Form2->Button3->click();
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form2->Label9->text().isEmpty());
        for (int tick = 2; tick <= 60; ++tick)
            QVERIFY(QMetaObject::invokeMethod(OkRightDlg2->Timer1, "timeout"));
        QCOMPARE(Form2->Label9->text(), last);
        QCOMPARE(fx->tone.count, 0);
        QVERIFY(QMetaObject::invokeMethod(OkRightDlg2->Timer1, "timeout"));

        QCOMPARE(fx->tone.count, 1);
        QCOMPARE(fx->tone.lastHertz, 1000);
        QVERIFY(!OkRightDlg2->Timer1->isActive());
        QCOMPARE(Form2->Label10->text(), QStringLiteral("Время истекло"));
        QVERIFY(!Form2->Label10->isHidden());
        QVERIFY(Form2->Label9->isHidden());
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("4"));
        QCOMPARE(statisticsOutcomes(*fx), QStringLiteral("yyy"));
        QCOMPARE(journal(*fx).size(), size_t(1));
        // No wrong answers, mark 4: the review ends at once.
        QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("Все"));
        QVERIFY(Form2->Button4->isEnabled());
        QCOMPARE(Program.MinutesLeft, 1);
        QCOMPARE(Program.SecondsLeft, 1);

        // Switching the limit off in the settings empties the notice.
        Q_EMIT OkRightDlg2->timeLimitSwitchedOff();
        QVERIFY(Form2->Label10->text().isEmpty());
    }

    void aRunWithoutLimitLeavesTheTimerOff()
    {
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        Form1->Panel7Click();
        startRun();
        QVERIFY(!OkRightDlg2->Timer1->isActive());
        QVERIFY(Form2->Label9->isHidden());
        answer(true);
        QVERIFY(!OkRightDlg2->Timer1->isActive());
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("5"));
    }

    // Whatever fails at the finish, the pupil sees the mark, the box names the file, the
    // other file is written all the same, and the finish happens once.
    void anAppendThatFailsStillShowsTheMark_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("journalEntries");
        QTest::newRow("statistika2.dat removed")
            << "statistika2.dat"
            << QStringLiteral("Статистика теста не записана в файл \"statistika2.dat\":\n\r"
                              "File not found")
            << "" << 1;
        QTest::newRow("ocenka2.dat removed")
            << "ocenka2.dat"
            << QStringLiteral("Оценка \"2\" не записана в журнал, файл \"ocenka2.dat\":\n\r"
                              "File not found")
            << "n" << 0;
        QTest::newRow("a held lock")
            << "lock"
            << QStringLiteral("Статистика теста не записана в файл \"statistika2.dat\":\n\r"
                              "Файл \"statistika2.dat\" занят другой программой (блокировка "
                              "\"statistika2.dat.lock\").")
            << "" << 1;
    }

    void anAppendThatFailsStillShowsTheMark()
    {
        QFETCH(QString, failing);
        QFETCH(QString, box);
        QFETCH(QString, outcomes);
        QFETCH(int, journalEntries);
        startWith(makeQuestions(2), 1, {"1-1", "0-0", "0-0", "0-0"});
        Form1->Panel7Click();
        startRun();
        // Another program holds the lock for as long as the test runs.
        QLockFile held(fx->path(QStringLiteral("statistika2.dat.lock")));
        if (failing == u"lock")
            QVERIFY(held.tryLock(0));
        else
            fx->removeFile(failing);

        QElapsedTimer clock;
        clock.start();
        answer(false);
        QVERIFY2(clock.elapsed() < 3000, "the window waited for the lock");

        QCOMPARE(fx->boxes.errors(), QStringList{box});
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("2"));
        QCOMPARE(statisticsOutcomes(*fx), outcomes);
        QCOMPARE(int(journal(*fx).size()), journalEntries);
        if (journalEntries)
            QCOMPARE(journal(*fx).at(0).mark, QStringLiteral("2"));
        QVERIFY(!fx->exists(failing) || failing == u"lock");
        // The review of the wrong answer is under way; "Дальше" cannot finish again.
        QVERIFY(Form2->Button5->isEnabled());
        QVERIFY(!Form2->Button1->isEnabled());
        Form2->Button1->click();
        QCOMPARE(fx->boxes.errors().size(), 1);
        QCOMPARE(int(journal(*fx).size()), journalEntries);
    }

    void aQuestionsPictureIsShown_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QStringList>("errors");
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
        startWith({makeQuestion(1, 1, picture)}, 1, {"1-1", "0-0", "0-0", "0-0"});
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(fx->path(QStringLiteral("pic.bmp")), "BMP");
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading waits for a writer that never comes.
        QCOMPARE(::mkfifo(qPrintable(fx->path(QStringLiteral("pipe.bmp"))), 0600), 0);
#endif
        QVERIFY(QDir(fx->dir.path()).mkdir(QStringLiteral("dir.bmp")));
        Form1->Panel7Click();
        startRun();
        QCOMPARE(Form2->Image1->isVisible(), visible);
        QCOMPARE(fx->boxes.errors(), errors);
        QCOMPARE(lineOf(Form2->Memo1, 1), QStringLiteral("Вопрос 1"));
        answer(true);
        QCOMPARE(Form2->Memo6->toPlainText(), QStringLiteral("5"));
    }

#ifdef Q_OS_UNIX
    void aClockPictureThatIsAFifoDoesNotHangStartUp()
    {
        fx->installFreshData();
        fx->writeBank(makeQuestions(2));
        fx->removeFile(QStringLiteral("clock.bmp"));
        QCOMPARE(::mkfifo(qPrintable(fx->path(QStringLiteral("clock.bmp"))), 0600), 0);
        fx->start();
        QCOMPARE(fx->boxes.errors(), QStringList{QStringLiteral("Bitmap image is not valid")});
        QVERIFY(Form1 && Form2 && OkRightDlg2);
    }
#endif

    void aPupilNameThatCannotBeStoredIsQuestioned_data()
    {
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
        Form1->Panel7Click();
        fx->boxes.confirmAnswers = {goOn};
        bool stayedOpen = false;
        fx->modals.expect(QStringLiteral("OKRightDlg"), [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            dialog.setResult(QDialog::Rejected);
            edit->setText(QStringLiteral("Петя 😀 Иванов"));
            clickButton(dialog, QStringLiteral("OKBtn"));
            if (dialog.result() != QDialog::Accepted) {
                stayedOpen = edit->text() == QStringLiteral("Петя 😀 Иванов");
                edit->setText(QStringLiteral("Петя Иванов"));
                clickButton(dialog, QStringLiteral("OKBtn"));
            }
            return dialog.result();
        });
        Form2->Button4->click();
        QVERIFY(fx->modalsAsScripted());
        QCOMPARE(fx->boxes.texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral(
                     "В фамилии и имени \"Петя 😀 Иванов\" есть знаки, которые нельзя "
                     "сохранить: 😀\n\rОни будут записаны как \"?\".\n\rСохранить так? "
                     "Нажмите \"Нет\", чтобы исправить.")});
        QCOMPARE(stayedOpen, !goOn);
        answer(true);
        QCOMPARE(journal(*fx).at(0).pupilName, stored);
    }
};

QTEST_MAIN(TestTestWindow)
#include "tst_test_window.moc"
