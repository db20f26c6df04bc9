/*
 * Starts the program on prepared data files and checks what the main window shows. It covers which
 * of the thirteen panel buttons are enabled for a given bank size, which error boxes start-up
 * reports and in what order, and the designed geometry and captions of the bar. It also covers
 * hover colours, exit, and the password gate each guarded panel opens by mouse or keyboard.
 * Further tests check which program windows exist after start-up and the class action in the
 * context menu. The fixture is rebuilt for every test; its modals member plays a scripted reply to
 * each modal dialog, and its boxes member records every message box.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/panel_button.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The error box text for a bank with too few questions, kept exactly as shown, including its
// "\n\r" pair.
const QString NoQuestions = QStringLiteral(
    "Нет вопросов теста. Нажмите Ок.\n\rЩелчок по кнопке \"Создать\" Наберите текст теста");

// Reads Panel1 to Panel13 of Form1 and joins the numbers of the enabled ones with commas. For
// example, all enabled except 3 and 11 gives "1,2,4,5,6,7,8,9,10,12,13".
QString enabledPanels()
{
    QStringList on;
    for (int n = 1; n <= 13; ++n)
        if (control<PanelButton>(programWindow(QStringLiteral("Form1")),
                                 QStringLiteral("Panel%1").arg(n))
                ->isEnabled())
            on << QString::number(n);
    return on.join(u',');
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
    }
    void cleanup() { fx.reset(); }

    void startUpCountsTheBank_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("enabled");
        // With fewer than two questions, the box appears and panels 2, 3, 7, 11 and 12 stay off.
        // With two questions, only panel 3 stays off.
        QTest::newRow("empty bank")
            << 0 << QStringList{NoQuestions} << QStringLiteral("1,4,5,6,8,9,10,13");
        QTest::newRow("one question counts as none")
            << 1 << QStringList{NoQuestions} << QStringLiteral("1,4,5,6,8,9,10,13");
        QTest::newRow("two questions")
            << 2 << QStringList{} << QStringLiteral("1,2,4,5,6,7,8,9,10,11,12,13");
    }

    void startUpCountsTheBank()
    {
        QFETCH(int, questions);
        QFETCH(QStringList, errors);
        QFETCH(QString, enabled);
        fx->writeBank(makeQuestions(questions));
        fx->start();
        QCOMPARE(fx->boxes.errors(), errors);
        // The stored count is the number written, even for the single-question row, which the
        // panels treat as none.
        QCOMPARE(fx->program.activeTopic().BankQuestionCount, questions);
        QCOMPARE(enabledPanels(), enabled);
        QVERIFY(
            !control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->isEnabled());
        QVERIFY(fx->modalsAsScripted());
    }

    // fat.dat is filled first, so an empty Label13 below shows that start-up stopped before
    // reading it rather than finding it empty.
    void aMissingBankStopsStartUpWithTheDesignedPanels()
    {
        writeActiveTopicName(QStringLiteral("Физика"));
        fx->removeFile(QStringLiteral("danye.dat"));
        fx->start();
        QCOMPARE(fx->boxes.errors(), QStringList{fileError(IoText::FileNotFound,
                                                           fx->path(QStringLiteral("danye.dat")))});
        QCOMPARE(fx->program.activeTopic().BankQuestionCount, 0);
        // With the bank missing, panel 3 and panel 11 are off, unlike with an empty bank.
        QCOMPARE(enabledPanels(), QStringLiteral("1,2,4,5,6,7,8,9,10,12,13"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QString()); // fat.dat is never reached
    }

    // With only fat.dat missing, the panels are as for a full bank, and both the topic label and
    // the window title stay empty.
    void aMissingTopicFileLeavesTheNameEmpty()
    {
        fx->writeBank(makeQuestions(3));
        fx->removeFile(QStringLiteral("fat.dat"));
        fx->start();
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(QStringLiteral("fat.dat")))});
        QCOMPARE(enabledPanels(), QStringLiteral("1,2,4,5,6,7,8,9,10,11,12,13"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QString());
        QCOMPARE(fx->program.Form1()->windowTitle(), QString());
    }

    void theLastTopicOfFatIsShown()
    {
        fx->writeBank(makeQuestions(2));
        QByteArray fat;
        for (const char* name : {"\xC0", "\xC1", "\xD2\xE5\xEC\xE0 3"}) {
            // Each fat.dat record is 256 bytes: a length byte, then that many name bytes, then
            // zero padding. A one-byte name gives a record of 1, that byte and 254 zeros. Three
            // records are written, and the shown topic must come from the last.
            QByteArray record(256, '\0');
            record[0] = char(qstrlen(name));
            record.replace(1, int(qstrlen(name)), name);
            fat += record;
        }
        fx->writeFile(QStringLiteral("fat.dat"), fat);
        fx->start();
        QCOMPARE(fx->program.activeTopic().name(), QStringLiteral("Тема 3"));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label13"))->text(),
                 QStringLiteral("Тема 3"));
        QCOMPARE(fx->program.Form1()->windowTitle(), QStringLiteral("Тема 3"));
    }

    void theBarIsLaidOutAsDesigned()
    {
        fx->start();
        // The window has a fixed size, and every panel below sits at y 12 with height 25.
        QCOMPARE(fx->program.Form1()->size(), QSize(1014, 704));
        struct Expected {
            int n, left, width;
            const char16_t* caption;
        };
        // Entries are in left-to-right order, not panel-number order: Panel6 comes before Panel5,
        // and Panel8 is last. Neighbours overlap by a few pixels; Panel1 ends at 93 and Panel2
        // starts at 90. The captions are compared exactly, so the trailing space of
        // "Корректировать " and the leading space of " Выход" are part of the design.
        const Expected bar[] = {
            {1, 30, 63, u"Создать"},      {2, 90, 102, u"Корректировать "},
            {3, 188, 63, u"Сохранить"},   {4, 249, 49, u"Пароль"},
            {6, 295, 38, u"Темы"},        {5, 329, 56, u"Журнал"},
            {7, 383, 77, u"Тестировать"}, {9, 458, 75, u"О программе"},
            {10, 531, 71, u"Статистика"}, {11, 600, 64, u"Настройка"},
            {12, 662, 67, u"Генератор"},  {13, 726, 60, u"Справка"},
            {8, 784, 56, u" Выход"},
        };
        for (const auto& e : bar) {
            PanelButton* p =
                fx->program.Form1()->findChild<PanelButton*>(QStringLiteral("Panel%1").arg(e.n));
            QVERIFY(p);
            QCOMPARE(p->geometry(), QRect(e.left, 12, e.width, 25));
            QCOMPARE(p->caption(), QString::fromUtf16(e.caption));
        }
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->geometry(),
                 QRect(21, 160, 985, 518));
        QCOMPARE(control<QLabel>(fx->program.Form1(), QStringLiteral("Label3"))->text(),
                 QStringLiteral("Тема:"));
        // The tool tips are compared character for character, including their doubled spaces and
        // line breaks.
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel11"))->toolTip(),
                 QStringLiteral("Количество вопросов.\nКритерии отметки.\nВремя тестирования."));
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel10"))->toolTip(),
                 QStringLiteral("Количество (в %) учащихся,\nверно  "
                                "ответивших  на\nпредложенный  вопрос."));
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel6"))->toolTip(),
                 QStringLiteral("Выбор темы для тестирования.\nУдаление, объединение тем."));
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel1"))->toolTip(),
                 QStringLiteral("При нажатие на кнопку можно создать новый тест."));
    }

    void hoverHighlightsAnEnabledPanelOnly()
    {
        fx->writeBank(makeQuestions(2));
        fx->start();
        // Enter and leave events need a window that is shown and exposed, hence the wait before
        // any mouse move.
        fx->program.Form1()->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx->program.Form1()));
        QTest::mouseMove(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7")),
                         QPoint(5, 5));
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7"))->panelColor(),
                 Colors::InfoBk);
        // The Leave event is sent straight to the panel instead of moving the mouse off it, so the
        // colour reset does not depend on where the pointer lands.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(
            control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7")), &leave);
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel7"))->panelColor(),
                 Colors::SkyBlue);
        // With two questions, Panel3 is still disabled, so hovering over it must keep the base
        // colour.
        QTest::mouseMove(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3")),
                         QPoint(5, 5)); // disabled as designed
        QCOMPARE(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->panelColor(),
                 Colors::SkyBlue);
    }

    void exitClosesTheMainWindowAtOnce()
    {
        fx->start();
        fx->program.Form1()->show();
        // Boxes recorded during start-up are cleared, so the check below sees only what the Exit
        // click produced.
        fx->boxes.clear();
        QTest::mouseClick(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel8")),
                          Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!fx->program.Form1()->isVisible());
        QVERIFY(fx->boxes.shown.isEmpty());
        QVERIFY(fx->modalsAsScripted());
    }

    // Pressed with the mouse, each guarded panel asks for its own gate; left by its close
    // box, the gate grants nothing and the main window is usable again.
    void aPanelOpensItsGate_data()
    {
        // Panel1 and Panel2 share a gate, while Panel6 and Panel11 each have their own.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("gate");
        QTest::newRow("Создать") << QStringLiteral("Panel1") << QStringLiteral("PasswordDlg1");
        QTest::newRow("Корректировать")
            << QStringLiteral("Panel2") << QStringLiteral("PasswordDlg1");
        QTest::newRow("Темы") << QStringLiteral("Panel6") << QStringLiteral("OkPasswordTemy");
        QTest::newRow("Настройка")
            << QStringLiteral("Panel11") << QStringLiteral("PasswordDlg1234");
    }

    void aPanelOpensItsGate()
    {
        QFETCH(QString, panel);
        QFETCH(QString, gate);
        fx->writeBank(makeQuestions(2));
        fx->start();
        // The gate is scripted to be left by its close box. It must be the only modal shown, and
        // afterwards Form1 must be enabled with Panel3 still off, so the gate granted nothing.
        fx->modals.expectCloseBox(gate);
        press(fx->program.Form1(), panel);
        QCOMPARE(fx->modals.shown, QStringList{gate});
        QVERIFY(fx->modalsAsScripted());
        QVERIFY(fx->program.Form1()->isEnabled());
        QVERIFY(!control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());
    }

    // From the keyboard: Tab reaches the enabled panels in the bar's order, Enter, the
    // keypad's Enter and Space press the one it is on, and each carries its caption as its
    // accessible name.
    void thePanelsWorkFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        // The keypad Enter row carries KeypadModifier, as a real keypad key event would.
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    }

    void thePanelsWorkFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        fx->writeBank(makeQuestions(2));
        fx->start();
        auto* create = control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel1"));
        auto* correct = control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel2"));
        QCOMPARE(create->accessibleName(), QStringLiteral("Создать"));
        QCOMPARE(correct->accessibleName(), QStringLiteral("Корректировать"));
        QVERIFY(create->focusPolicy() & Qt::TabFocus);
        QVERIFY(!control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());

        // Walks the focus chain from Panel1 and skips widgets that are disabled or refuse Tab
        // focus. The first one reached must be Panel2.
        create->setFocus(Qt::TabFocusReason);
        QWidget* next = create->nextInFocusChain();
        while (!next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, correct);

        fx->modals.expectCloseBox(QStringLiteral("PasswordDlg1"));
        // The key goes straight to Panel2, and the only modal it may raise is the PasswordDlg1
        // gate scripted above.
        QTest::keyClick(correct, Qt::Key(key), modifiers);
        QCOMPARE(fx->modals.shown, QStringList{QStringLiteral("PasswordDlg1")});
        QVERIFY(fx->modalsAsScripted());
        // A disabled panel stays silent.
        QTest::keyClick(control<PanelButton>(fx->program.Form1(), QStringLiteral("Panel3")),
                        Qt::Key(key), modifiers);
        // The same key sent to the disabled Panel3 must open nothing, so exactly one modal stays
        // recorded.
        QCOMPARE(fx->modals.shown.size(), 1);
    }

    // The start-up makes the main window alone and reads the files of the About window and
    // the settings dialog, reporting each in the designed order; every other window waits
    // until it is first asked for, and all are forgotten at the end.
    void startUpMakesTheMainWindowAndReadsTheOthersFiles()
    {
        // Every program window name, checked below both right after start-up and after
        // destroyWindows.
        const QStringList all = {u"Form1"_s,
                                 u"PasswordDlg"_s,
                                 u"PasswordDlg1"_s,
                                 u"PasswordDlg2"_s,
                                 u"Form2"_s,
                                 u"OKRightDlg"_s,
                                 u"Form3"_s,
                                 u"OKRightDlg1"_s,
                                 u"OKRightDlg3_1"_s,
                                 u"danavtora"_s,
                                 u"PasswordDlg12"_s,
                                 u"sootKvKvtes"_s,
                                 u"Form5"_s,
                                 u"PasswordDlg123"_s,
                                 u"OkRightDlg2"_s,
                                 u"OKRightDlg12"_s,
                                 u"PasswordDlg1234"_s,
                                 u"Form6"_s,
                                 u"FormRedaktor"_s,
                                 u"PasswordDlgTtxtRedak"_s,
                                 u"OKRightDlg123"_s,
                                 u"Form7"_s,
                                 u"ProverkaTekPar"_s,
                                 u"SovpadeniePar"_s,
                                 u"OkNameTestDlg"_s,
                                 u"FormTemy8"_s,
                                 u"OkPasswordTemy"_s,
                                 u"FormDiagram"_s,
                                 u"FormAnalysis"_s,
                                 u"PasswordDlgAnalysis"_s,
                                 u"PasswordDlgAnalysisClear"_s,
                                 u"PasswordDlgKlass"_s,
                                 u"FormKlass"_s,
                                 u"FormBlanki"_s,
                                 u"PasswordDlgKlassy"_s,
                                 u"FormKlassy"_s,
                                 u"FormVedomost"_s};
        const QStringList atStart = {u"Form1"_s};
        // Each file is reported in the order the windows were designed to be made.
        fx->removeFile(u"danye.dat"_s);
        fx->writeFile(u"sholl.bmp"_s, "not a picture");
        fx->removeFile(u"timdat.dat"_s);
        fx->start();
        QCOMPARE(fx->boxes.errors(),
                 (QStringList{fileError(u"File not found"_s, fx->path(u"danye.dat"_s)),
                              fileError(u"Bitmap image is not valid"_s, fx->path(u"sholl.bmp"_s)),
                              fileError(u"File not found"_s, fx->path(u"timdat.dat"_s))}));
        // createdProgramWindow is checked for each name; only Form1 may already exist after
        // start-up.
        for (const QString& name : all) {
            QWidget* window = createdProgramWindow(name);
            QVERIFY2(bool(window) == atStart.contains(name), qPrintable(name));
        }
        // Made later, they show what the start-up read and report nothing again: the About
        // window keeps its design texts, the settings dialog has its clock.
        QCOMPARE(control<QLabel>(fx->program.Form3(), u"Label1"_s)->text(), u"Label1"_s);
        QVERIFY(!control<QLabel>(fx->program.OkRightDlg2(), u"Image1"_s)->pixmap().isNull());
        QCOMPARE(fx->boxes.errors().size(), 3);

        // Asked for, a window is made once, under its designed name.
        QWidget* help = programWindow(u"Form7"_s);
        QVERIFY(help);
        QCOMPARE(help->objectName(), u"Form7"_s);
        QCOMPARE(programWindow(u"Form7"_s), help);
        QCOMPARE(createdProgramWindow(u"Form7"_s), help);

        // After destroyWindows, no window may be found under any name, Form1 included.
        fx->program.destroyWindows();
        for (const QString& name : all)
            QVERIFY2(!createdProgramWindow(name), qPrintable(name));
    }

    // The class in the browser is offered from the main window's context menu, behind the
    // teacher's password; its window is made on the first right password only.
    void theClassWindowOpensBehindThePassword()
    {
        fx->writeBank(makeQuestions(2));
        fx->setPassword(u"Учитель"_s);
        fx->start();
        // The action is reached through Form1's context menu, because the policy is
        // ActionsContextMenu.
        auto* action = fx->program.Form1()->findChild<QAction*>(u"ClassInBrowserAction"_s);
        QVERIFY(action);
        QCOMPARE(fx->program.Form1()->contextMenuPolicy(), Qt::ActionsContextMenu);
        // The first trigger leaves the gate by its close box, so FormKlass must not be made. The
        // second passes the right password, and only then does the window appear, shown and
        // titled.
        fx->modals.expectCloseBox(u"PasswordDlgKlass"_s);
        action->trigger();
        QVERIFY(!createdProgramWindow(u"FormKlass"_s));
        fx->modals.expectGate(u"PasswordDlgKlass"_s, u"Учитель"_s);
        action->trigger();
        QVERIFY(fx->modalsAsScripted());
        QWidget* window = createdProgramWindow(u"FormKlass"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Занятие в браузере"_s);
    }

private:
    std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
