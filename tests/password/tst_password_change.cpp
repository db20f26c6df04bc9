/*
 * Tests the password-change dialog that a click on Panel4 of Form1 opens, run inside an AppFixture
 * whose modal script answers each expected window in turn. change() registers the typing and OK
 * press for the dialog, then one OK press for each notice expected after it, and records how many
 * tones had sounded when each notice appeared. The tests then check the stored password and the
 * bytes of par.dat, the sequence of windows shown, the tones and any error boxes. They also cover
 * the cancel paths, tab order and fixed texts, and whether the other password gates accept the new
 * password and refuse the old one.
 */
#include "common/short_text.h"
#include "password/password_store.h"
#include "support/app_fixture.h"
#include "support/full_disk.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Object names by which windows are found and scripted. The rows below expect Differ when the two
// new entries disagree and Wrong when the current entry fails.
const QString Dialog = QStringLiteral("PasswordDlg2");
const QString Differ = QStringLiteral("SovpadeniePar");
const QString Wrong = QStringLiteral("ProverkaTekPar");
const QString WrongPasswordNotice = QStringLiteral("OKRightDlg1");

// Returns null when no top-level widget has the name. Most callers dereference the result
// directly, so the window must already exist.
QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// A failed QVERIFY here returns only from this helper; the calling test goes on and reports that
// failure at its end. The click lands at (5, 5) inside the panel.
void clickPanel(int number)
{
    QWidget* panel = topLevel(QStringLiteral("Form1"))
                         ->findChild<QWidget*>(QStringLiteral("Panel%1").arg(number));
    QVERIFY(panel && panel->isEnabled());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
}

// Types as the keyboard would, Cyrillic letters included.
void type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QLineEdit* field(QWidget& dialog, const QString& name)
{
    return dialog.findChild<QLineEdit*>(name);
}

// The teacher's part in the dialog: types the three entries and presses "OK".
ModalScript::Action typeAndConfirm(const QString& current, const QString& fresh,
                                   const QString& again)
{
    // The dialog's result after OK is returned as the result of the modal run.
    return [=](QDialog& d) {
        d.show();
        type(field(d, QStringLiteral("Edit1")), current);
        type(field(d, QStringLiteral("Password")), fresh);
        type(field(d, QStringLiteral("Edit2")), again);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return d.result();
    };
}

bool fieldsEmpty()
{
    // The dialog is looked up after it has closed, so it must stay alive as a top-level window
    // between openings.
    QWidget& d = *topLevel(Dialog);
    return field(d, QStringLiteral("Edit1"))->text().isEmpty() &&
           field(d, QStringLiteral("Password"))->text().isEmpty() &&
           field(d, QStringLiteral("Edit2"))->text().isEmpty();
}

// Twenty and TwentyFive differ only after character 20; they are used to test where entries get
// cut.
const QString Twenty = QStringLiteral("abcdefghijklmnopqrst");
const QString TwentyFive = Twenty + QStringLiteral("uvwxy");

} // namespace

class TestPasswordChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;

    void change(const QString& current, const QString& fresh, const QString& again,
                const QStringList& notices = {})
    {
        // The dialog's script comes first, then the notices in the order given. Panel4 is clicked
        // only after all of them are registered.
        fx->modals.expect(Dialog, typeAndConfirm(current, fresh, again));
        // Cleared so that counts from an earlier change() in the same test are not mixed in.
        tonesAtNotices.clear();
        for (const QString& notice : notices)
            fx->modals.expect(notice, [this](QDialog& d) {
                // Records the tone count at the moment this notice appears, before it is
                // dismissed.
                tonesAtNotices << fx->tone.count;
                clickButton(d, QStringLiteral("OKBtn"));
                return d.result();
            });
        clickPanel(4);
    }

    // How many tones had sounded when each notice appeared.
    QList<int> tonesAtNotices;

    // A record of `password` followed by a second record: a file the dialog rewrote holds
    // exactly one record again.
    void storeWithTrailer(const QString& password)
    {
        // The appended 22 bytes match the size a rewritten par.dat is expected to have. A size of
        // 22 after a change therefore shows the trailer was dropped and the file written anew.
        fx->setPassword(password);
        fx->writeFile(QStringLiteral("par.dat"),
                      fx->readFile(QStringLiteral("par.dat")) + QByteArray(22, 'x'));
    }

private Q_SLOTS:
    void init()
    {
        // Each test function gets a fresh fixture, data and bank of three questions.
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(3));
        fx->start();
        topLevel(QStringLiteral("Form1"))->show();
        // Message boxes raised while starting are forgotten, so checks on boxes.shown see only the
        // test's own.
        fx->boxes.clear();
    }

    void cleanup()
    {
        // Read before the reset destroys the fixture. The QVERIFY comes after it, so a failure
        // still tears the application down.
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
    }

    void okChangesThePasswordOnlyWhenBothChecksPass_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("after");

        // An empty string stands for "no password", both stored and typed.
        const QString none;
        QTest::newRow("no password set")
            << none << none << QStringLiteral("урок7") << QStringLiteral("урок7") << QStringList{}
            << true << QStringLiteral("урок7");
        QTest::newRow("changed") << QStringLiteral("old") << QStringLiteral("old")
                                 << QStringLiteral("new") << QStringLiteral("new") << QStringList{}
                                 << true << QStringLiteral("new");
        QTest::newRow("removed") << QStringLiteral("old") << QStringLiteral("old") << none << none
                                 << QStringList{} << true << none;
        // The file is still rewritten, ending at 22 bytes, but it keeps "old". A Differ notice
        // alone does not leave par.dat untouched.
        QTest::newRow("new entries differ")
            << QStringLiteral("old") << QStringLiteral("old") << QStringLiteral("new")
            << QStringLiteral("neW") << QStringList{Differ} << true << QStringLiteral("old");
        QTest::newRow("current wrong")
            << QStringLiteral("old") << QStringLiteral("Old") << QStringLiteral("new")
            << QStringLiteral("new") << QStringList{Wrong} << false << QStringLiteral("old");
        // Typing any current entry while no password is set counts as wrong, and nothing is
        // written.
        QTest::newRow("current typed while none is set")
            << none << QStringLiteral("old") << QStringLiteral("new") << QStringLiteral("new")
            << QStringList{Wrong} << false << none;
        // When both checks fail, the two notices appear in the order Differ, then Wrong, and the
        // file stays byte for byte as it was.
        QTest::newRow("both wrong: two notices, the differing entries first")
            << QStringLiteral("old") << QStringLiteral("olx") << QStringLiteral("new")
            << QStringLiteral("nex") << QStringList{Differ, Wrong} << false
            << QStringLiteral("old");
        // Only the first 20 characters are kept, so the stored password is Twenty.
        QTest::newRow("25 new characters keep their first 20")
            << none << none << TwentyFive << TwentyFive << QStringList{} << true << Twenty;
        // The 25-character entry passes against the stored Twenty, so the current entry is also
        // cut to 20 before comparing.
        QTest::newRow("25 current characters are judged by their first 20")
            << Twenty << TwentyFive << QStringLiteral("n") << QStringLiteral("n") << QStringList{}
            << true << QStringLiteral("n");
        // Differ is still shown: the two new entries are compared in full, beyond the 20
        // characters that would be kept.
        QTest::newRow("new entries that differ only after character 20")
            << none << none << Twenty + QStringLiteral("AAA") << Twenty + QStringLiteral("BBB")
            << QStringList{Differ} << true << none;
    }

    void okChangesThePasswordOnlyWhenBothChecksPass()
    {
        QFETCH(QString, stored);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QStringList, notices);
        QFETCH(bool, written);
        QFETCH(QString, after);

        storeWithTrailer(stored);
        const QByteArray before = fx->readFile(QStringLiteral("par.dat"));
        change(current, fresh, again, notices);

        QCOMPARE(fx->modals.shown, QStringList{Dialog} + notices);
        // One tone per notice. The expected 1, 2, … shows each notice appears only after its own
        // tone has sounded.
        QCOMPARE(fx->tone.count, notices.size());
        QList<int> eachAfterItsTone;
        for (int i = 1; i <= notices.size(); ++i)
            eachAfterItsTone << i;
        QCOMPARE(tonesAtNotices, eachAfterItsTone);
        if (!notices.isEmpty()) {
            QCOMPARE(fx->tone.lastHertz, 1000);
            QCOMPARE(fx->tone.lastMilliseconds, 200);
        }
        QVERIFY(fx->boxes.shown.isEmpty());
        if (written)
            QCOMPARE(fx->readFile(QStringLiteral("par.dat")).size(), 22);
        else
            QCOMPARE(fx->readFile(QStringLiteral("par.dat")), before);
        // The stored form is the Windows-1251 bytes of the expected password.
        QCOMPARE(readStoredPassword(), toCp1251(after));
        // The fields are empty after every outcome, so the next opening starts blank.
        QVERIFY(fieldsEmpty());
    }

    // After a change every gate asks for the new password and refuses the old one.
    void everyGateFollowsTheChange_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("gate");
        QTest::addColumn<QString>("unlocks"); // the modal window a right password opens
        QTest::addColumn<bool>("useNew");
        // Panel that opens each gate, the gate's window name, and the window a right password then
        // opens; an empty name means none is scripted.
        const struct {
            int panel;
            const char* gate;
            const char* unlocks;
        } gates[] = {{1, "PasswordDlg1", ""},
                     {11, "PasswordDlg1234", "OkRightDlg2"},
                     {6, "OkPasswordTemy", ""}};
        for (const auto& g : gates) {
            for (const bool useNew : {true, false})
                QTest::addRow("%s, %s password", g.gate, useNew ? "new" : "old")
                    << g.panel << QString::fromLatin1(g.gate) << QString::fromLatin1(g.unlocks)
                    << useNew;
        }
    }

    void everyGateFollowsTheChange()
    {
        QFETCH(int, panel);
        QFETCH(QString, gate);
        QFETCH(QString, unlocks);
        QFETCH(bool, useNew);

        fx->setPassword(QStringLiteral("старый"));
        change(QStringLiteral("старый"), QStringLiteral("новый"), QStringLiteral("новый"));
        // Forgets the windows of the change itself, so the check below sees only the gate's
        // windows.
        fx->modals.shown.clear();

        // A wrong password must bring up WrongPasswordNotice, which is confirmed with OK. A right
        // one that opens a window has that window closed by its close box.
        fx->modals.expectGate(gate, useNew ? QStringLiteral("новый") : QStringLiteral("старый"));
        if (!useNew)
            fx->modals.expectOk(WrongPasswordNotice);
        else if (!unlocks.isEmpty())
            fx->modals.expectCloseBox(unlocks);
        clickPanel(panel);
        QCOMPARE(fx->modals.shown.contains(WrongPasswordNotice), !useNew);
        QVERIFY(fx->boxes.shown.isEmpty());
    }

    void aFailedWriteKeepsTheOldPassword()
    {
        fx->setPassword(QStringLiteral("old"));
        const QByteArray before = fx->readFile(QStringLiteral("par.dat"));
        {
            // While full is alive, writes fail. The braces end it before par.dat is read back.
            const FullDisk full(8);
            change(QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
        }
        // Exactly one error box is shown, naming par.dat and the full disk, and no notice tone
        // sounds.
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::DiskFull, fx->path(QStringLiteral("par.dat")))});
        QCOMPARE(fx->readFile(QStringLiteral("par.dat")), before);
        QCOMPARE(fx->tone.count, 0);
        QVERIFY(fieldsEmpty());

        // The old password still opens a gate.
        fx->modals.expectGate(QStringLiteral("PasswordDlg1"), QStringLiteral("old"));
        clickPanel(1);
        QVERIFY(!fx->modals.shown.contains(WrongPasswordNotice));
        // A right password at gate 1 enables Memo1, so this shows the gate really opened with
        // "old".
        QVERIFY(topLevel(QStringLiteral("Form1"))
                    ->findChild<QWidget*>(QStringLiteral("Memo1"))
                    ->isEnabled());
    }

    void aMissingPasswordFileChangesNothing()
    {
        fx->removeFile(QStringLiteral("par.dat"));
        // The entries differ, yet no Differ notice appears: the missing file is reported first and
        // the dialog stops there.
        change(QString(), QStringLiteral("new"), QStringLiteral("other"));
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(QStringLiteral("par.dat")))});
        // The failed change must not create par.dat.
        QVERIFY(!fx->exists(QStringLiteral("par.dat")));
        QCOMPARE(fx->tone.count, 0);
        QCOMPARE(fx->modals.shown, QStringList{Dialog});
        QVERIFY(fieldsEmpty());
    }

    void everyOtherWayOutChangesNothingAndEmptiesTheFields_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << QStringLiteral("cancel");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void everyOtherWayOutChangesNothingAndEmptiesTheFields()
    {
        QFETCH(QString, how);
        fx->setPassword(QStringLiteral("old"));
        const QByteArray before = fx->readFile(QStringLiteral("par.dat"));
        fx->modals.expect(Dialog, [how](QDialog& d) {
            d.show();
            type(field(d, QStringLiteral("Edit1")), QStringLiteral("old"));
            type(field(d, QStringLiteral("Password")), QStringLiteral("new"));
            type(field(d, QStringLiteral("Edit2")), QStringLiteral("new"));
            // Cancel button, Escape key in the last field, or closing the window: each must leave
            // par.dat untouched.
            if (how == QStringLiteral("cancel"))
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("CancelBtn")),
                                  Qt::LeftButton);
            else if (how == QStringLiteral("esc"))
                QTest::keyClick(field(d, QStringLiteral("Edit2")), Qt::Key_Escape);
            else
                d.close();
            return d.result();
        });
        clickPanel(4);
        QCOMPARE(fx->readFile(QStringLiteral("par.dat")), before);
        QVERIFY(!topLevel(Dialog)->isVisible());
        QVERIFY(fieldsEmpty());
        QCOMPARE(fx->tone.count, 0);
    }

    void theDialogOpensInTheNewPasswordFieldWithTheDesignedTabOrder()
    {
        QStringList order;
        QString stars;
        fx->modals.expect(Dialog, [&](QDialog& d) {
            d.show();
            order << d.focusWidget()->objectName();
            // Five Tab presses walk once round the dialog and return to Password, which gives six
            // names in all.
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                order << d.focusWidget()->objectName();
            }
            auto* fresh = field(d, QStringLiteral("Password"));
            type(fresh, QStringLiteral("тайна"));
            // displayText shows one '*' per character typed, so five Cyrillic letters give five
            // stars.
            stars = fresh->displayText();
            d.reject();
            return d.result();
        });
        clickPanel(4);
        QCOMPARE(order,
                 (QStringList{"Password", "OKBtn", "CancelBtn", "Edit1", "Edit2", "Password"}));
        QCOMPARE(stars, QStringLiteral("*****"));

        QWidget& d = *topLevel(Dialog);
        QCOMPARE(d.windowTitle(), QStringLiteral("Смена пароля"));
        // The dialog keeps a fixed size of 376 × 229.
        QCOMPARE(d.size(), QSize(376, 229));
        const auto label = [&d](const char* name) {
            return d.findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(label("Label1"), QStringLiteral("Введите текущий пароль:"));
        QCOMPARE(label("Label2"), QStringLiteral("Введите новый пароль:"));
        QCOMPARE(label("Label3"), QStringLiteral("Введите пароль для подтверждения:"));

        // A later opening starts in the same field again.
        QString focused;
        // A second opening is scripted to check focus again after the first opening's tabbing and
        // typing.
        fx->modals.expect(Dialog, [&](QDialog& dialog) {
            dialog.show();
            focused = dialog.focusWidget()->objectName();
            dialog.reject();
            return dialog.result();
        });
        clickPanel(4);
        QCOMPARE(focused, QStringLiteral("Password"));
    }

    void theNoticesCarryTheirFixedLines_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("lines");
        QTest::newRow("entries differ")
            << Differ << QStringLiteral("Совпадение паролей") << QStringLiteral("OK")
            << QStringLiteral("        Новый пароль и пароль для\n"
                              "        подтверждения не совпадают.\n"
                              "        Повторите заново");
        QTest::newRow("current wrong")
            << Wrong << QStringLiteral("Проверка текущего пароля") << QStringLiteral("Выход")
            << QStringLiteral("       Неверно введен текущий пароль.\n"
                              "       Повторите заново.");
    }

    void theNoticesCarryTheirFixedLines()
    {
        QFETCH(QString, notice);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(QString, lines);
        // Shown twice: the lines are filled once, not on every showing.
        for (int i = 0; i < 2; ++i)
            change(QStringLiteral("wrong"), QStringLiteral("a"), QStringLiteral("b"),
                   {Differ, Wrong});
        QWidget* w = topLevel(notice);
        QCOMPARE(w->windowTitle(), caption);
        // Both notices share one fixed size, checked after their second showing.
        QCOMPARE(w->size(), QSize(308, 179));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("OKBtn"))->text(), button);
        QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), lines);
    }
};

QTEST_MAIN(TestPasswordChange)
#include "tst_password_change.moc"
