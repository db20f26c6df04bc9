/*
 * Drives the program's password gate end to end through an AppFixture that scripts every modal
 * dialog. Each test queues the answers the gate and the wrong-password notice will get, then calls
 * runGate. It checks the result against the stored "par.dat" record, the error boxes, the tone and
 * the widgets. The enter helper is the usual route, and it also records whether the program's
 * PasswordAccepted flag matched each answer. Cleanup fails the test if the scripted dialogs did
 * not go as queued or the two ever disagreed, and init gives each test a fresh data folder and
 * program.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/panel_button.h"
#include "content/active_topic.h"
#include "password/password_gates.h"
#include "password/password_store.h"
#include "password/wrong_password_notice.h"
#include "support/app_fixture.h"
#include "support/controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace
{
// Object names of the gate dialog and of the notice shown after a refusal, as the modal script
// looks them up.
const QString Gate = QStringLiteral("PasswordDlg1");
const QString Notice = QStringLiteral("OKRightDlg1");
} // namespace

class TestPasswordGate : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    // Sticky across all enter calls of one test; it is cleared only in cleanup, after it has been
    // checked.
    bool answersAgree = true;

    // One opening of the create/correct gate: true when it granted.
    bool enter(const QString& typed, bool expectNotice)
    {
        // Queues the typed text for the gate and, for a refusal that the notice reports, an OK for
        // the notice; cleanup later checks that the dialogs went as queued.
        fx->modals.expectGate(Gate, typed);
        if (expectNotice)
            fx->modals.expectOk(Notice);
        const bool granted = fx->program.PasswordDlg1()->runGate();
        // The design keeps its flag beside the answer; both must say the same.
        answersAgree = answersAgree && granted == fx->program.password().PasswordAccepted;
        return granted;
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(2));
        fx->start();
        // Start-up may show boxes of its own; clearing them leaves only what the test itself
        // causes.
        fx->boxes.clear();
    }

    void cleanup()
    {
        // Asked before reset, so the fixture is destroyed even when a QVERIFY below fails and
        // returns early.
        const bool scripted = fx->modalsAsScripted();
        fx.reset();
        QVERIFY(scripted);
        QVERIFY(answersAgree);
        answersAgree = true;
    }

    void aDamagedPasswordFileTellsHowToRecover()
    {
        // A 22-byte record whose length byte, 21, is one past the 20-character field, so the store
        // reports damage instead of reading a password.
        QByteArray damaged(22, '\0');
        damaged[0] = char(21);
        fx->writeFile(QStringLiteral("par.dat"), damaged);
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("текст"));
        // No notice is queued: a damaged file is reported by the error box checked next, not by
        // the wrong-password notice.
        QVERIFY(!enter(QString(), false));
        QCOMPARE(fx->boxes.errors(), QStringList{damagedPasswordFileMessage()});
        // The message the store raises for damage names the command that writes an empty password.
        QVERIFY(damagedPasswordFileMessage().contains(QStringLiteral("zachet --reset-password")));
        // Refusing must leave the damaged record byte for byte as it was.
        QCOMPARE(fx->readFile(QStringLiteral("par.dat")), damaged);
        // Panel3 stays disabled, so the refused gate opened nothing.
        QVERIFY(!control(fx->program.Form1(), QStringLiteral("Panel3"))->isEnabled());
    }

    void storedPasswordDecidesAcceptance_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // With no password stored, only an empty entry passes and any text is a mismatch.
        QTest::newRow("none stored, empty typed") << QString() << QString() << true;
        QTest::newRow("none stored, text typed") << QString() << QStringLiteral("x") << false;
        QTest::newRow("exact") << QStringLiteral("Секрет") << QStringLiteral("Секрет") << true;
        QTest::newRow("case differs")
            << QStringLiteral("Секрет") << QStringLiteral("секрет") << false;
        // Comparison is exact, with no trimming of blanks and no case folding.
        QTest::newRow("trailing blank") << QStringLiteral("abc") << QStringLiteral("abc ") << false;
        // Letters whose Windows-1251 codes lie above 127 must survive the shift and the
        // comparison.
        QTest::newRow("cyrillic high codes")
            << QStringLiteral("эюяЁё") << QStringLiteral("эюяЁё") << true;
        QTest::newRow("25 stored, 25 typed") << QStringLiteral("abcdefghijklmnopqrstuvwxy")
                                             << QStringLiteral("abcdefghijklmnopqrstuvwxy") << true;
        // The store keeps only the first 20 characters, so typing just those 20 matches a
        // 25-character password.
        QTest::newRow("25 stored, first 20 typed")
            << QStringLiteral("abcdefghijklmnopqrstuvwxy") << QStringLiteral("abcdefghijklmnopqrst")
            << true;
    }

    void storedPasswordDecidesAcceptance()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        fx->setPassword(stored);
        // A refusal expects the notice, hence !accepted as the second argument.
        QCOMPARE(enter(typed, !accepted), accepted);
        // Each refusal beeps once, at 1000 Hz for 200 ms; an acceptance makes no sound.
        QCOMPARE(fx->tone.count, accepted ? 0 : 1);
        if (!accepted) {
            QCOMPARE(fx->tone.lastHertz, 1000);
            QCOMPARE(fx->tone.lastMilliseconds, 200);
        }
        // The program keeps only the first 20 typed characters, for example 20 of the 25 in the
        // last row.
        QCOMPARE(fx->program.password().TypedPassword, typed.left(20));
        // The field is emptied after every run, whether the gate granted or not.
        QVERIFY(control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
    }

    void anEarlierAcceptanceGrantsNothingToALaterClosing_data()
    {
        QTest::addColumn<QString>("how");
        // Three ways to close the gate without confirming, each tried on a gate that had already
        // granted once.
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("Отмена") << QStringLiteral("cancel");
    }

    void anEarlierAcceptanceGrantsNothingToALaterClosing()
    {
        QFETCH(QString, how);
        // Grants first, so PasswordAccepted is true before the closing that must clear it.
        QVERIFY(enter(QString(), false));
        // The text area is enabled and filled so that a cancel's emptying and disabling of it can
        // be seen.
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->setEnabled(true);
        control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("текст"));
        if (how == QStringLiteral("close"))
            fx->modals.expectCloseBox(Gate);
        else if (how == QStringLiteral("esc"))
            fx->modals.expectEscape(Gate);
        else
            fx->modals.expect(Gate, [](QDialog& d) {
                // Returns the result the click left on the dialog, as the script's answer for this
                // opening.
                clickButton(d, QStringLiteral("CancelBtn"));
                return d.result();
            });
        // Text left in the field must not count as an entry when the gate is closed.
        control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))
            ->setText(QStringLiteral("typed"));
        QVERIFY(!fx->program.PasswordDlg1()->runGate());
        QVERIFY(!fx->program.password().PasswordAccepted);
        QVERIFY(control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))
                    ->text()
                    .isEmpty());
        // Only "Отмена" (and Esc, which acts as it) empties and disables the text area.
        const bool cancelled = how != QStringLiteral("close");
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))
                     ->toPlainText()
                     .isEmpty(),
                 cancelled);
        // A plain close leaves the text area enabled, with its text.
        QCOMPARE(control<QPlainTextEdit>(fx->program.Form1(), QStringLiteral("Memo1"))->isEnabled(),
                 !cancelled);
    }

    void aMissingPasswordFileGrantsNothing()
    {
        // Without par.dat the gate refuses with a file-not-found error carrying the full path;
        // there is no notice and no tone.
        fx->removeFile(QStringLiteral("par.dat"));
        QVERIFY(!enter(QString(), false));
        QCOMPARE(fx->boxes.errors(),
                 QStringList{fileError(IoText::FileNotFound, fx->path(QStringLiteral("par.dat")))});
        QCOMPARE(fx->tone.count, 0);
    }

    void theTypedPasswordShowsAsStars()
    {
        // Six Cyrillic letters give six stars: the mask counts characters, not encoded bytes.
        control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))
            ->setText(QStringLiteral("секрет"));
        QCOMPARE(control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))
                     ->displayText(),
                 QStringLiteral("******"));
        control<QLineEdit>(fx->program.PasswordDlg1(), QStringLiteral("Password"))->clear();
    }

    void theNoticeShowsTheSameTwoLinesEveryTime()
    {
        const QString lines =
            QStringLiteral("           Забыли пароль?\n           Повторите заново.");
        // The notice has its own Memo1. Its text is checked before and after two refusals to show
        // that refusals do not add to it.
        QCOMPARE(fx->program.OKRightDlg1()->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
                 lines);
        QVERIFY(!enter(QStringLiteral("wrong"), true));
        QVERIFY(!enter(QStringLiteral("wrong"), true));
        QCOMPARE(fx->program.OKRightDlg1()->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
                 lines);
    }
};

QTEST_MAIN(TestPasswordGate)
#include "tst_password_gate.moc"
