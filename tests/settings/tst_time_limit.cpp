/*
 * Tests the time-limit group of the settings dialog: the two check boxes, the minutes field with
 * its spinner, the Button1 apply and Button2 exit, and the eight-byte record kept in timdat.dat.
 * Each test gets a fresh fixture with a 20-question bank from init, and the Started helper writes
 * a chosen record before the program starts, so creation reads it. Tests then click the controls
 * and compare the in-memory record from timeLimit(), the widgets' state and the bytes Button1
 * writes. The fill byte is carried through every check to show the record is written back whole.
 */
#include "app/main_window.h"
#include "app/program.h"
#include "common/up_down.h"
#include "content/active_topic.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_notice.h"
#include "settings/settings_records.h"
#include "support/app_fixture.h"
#include "support/controls.h"
#include "testing/run_window.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace
{

// The stored record byte for byte: minutes little-endian, the three switches, the fill.
QByteArray record(qint32 minutes, char limitSwitch, char limitOn, char showClock, char fill)
{
    // Byte i holds bits 8i to 8i+7, so 150 becomes 0x96 followed by three zero bytes; going
    // through quint32 keeps a negative count's two's-complement bytes.
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(minutes) >> (8 * i)) & 0xFF);
    bytes[4] = limitSwitch;
    bytes[5] = limitOn;
    bytes[6] = showClock;
    bytes[7] = fill;
    return bytes;
}

// A fill byte no code of the program writes: it must come back as it was read.
constexpr char Fill = char(0xA7);

// Writes the record to timdat.dat and only then starts the program, so the dialog's creation reads
// the given record; apply() clicks Button1 and stored() rereads the file.
struct Started {
    AppFixture& fx;
    Started(AppFixture& fixture, const QByteArray& timeLimit) : fx(fixture)
    {
        fx.writeFile("timdat.dat", timeLimit);
        fx.start();
    }
    TOkRightDlg2& dlg() { return *fx.program.OkRightDlg2(); }
    void apply() { clickButton(dlg(), "Button1"); }
    QByteArray stored() const { return fx.readFile("timdat.dat"); }
};

} // namespace

class TestTimeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and data row, so every test starts from freshly installed
    // data and a 20-question bank; cleanup drops the fixture afterwards.
    void init()
    {
        fx = std::make_unique<AppFixture>();
        fx->installFreshData();
        fx->writeBank(makeQuestions(20));
    }
    void cleanup() { fx.reset(); }

    void createdWithTheLimitOff()
    {
        Started s(*fx, record(0, 0, 0, 0, Fill));
        QVERIFY(s.fx.boxes.shown.isEmpty());
        auto& d = s.dlg();
        // At creation the clock picture is loaded and the limit is off: both boxes clear,
        // CheckBox2 and Edit1 disabled, while the spinner and Label3 stay enabled.
        QVERIFY(!control<QLabel>(&d, QStringLiteral("Image1"))->pixmap().isNull());
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isChecked());
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isEnabled());
        QVERIFY(!control<QLineEdit>(&d, QStringLiteral("Edit1"))->isEnabled());
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("1"));
        QVERIFY(control<UpDown>(&d, QStringLiteral("UpDown1"))->isEnabled());
        QVERIFY(control<QLabel>(&d, QStringLiteral("Label3"))->isEnabled());
        // Timer1 in the test session is not running and ticks once per 1000 ms; the dialog only
        // prepares it.
        QVERIFY(
            !fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        d.show();
        // Showing the dialog puts the focus on Edit2, the first of the five fields.
        QCOMPARE(d.focusWidget(), control<QLineEdit>(&d, QStringLiteral("Edit2")));
        d.hide();
        QCOMPARE(fx->program.testSession().findChild<QTimer*>(QStringLiteral("Timer1"))->interval(),
                 1000);
        // The in-memory record equals the decoded file, fill byte included.
        QCOMPARE(fx->program.timeLimit().record,
                 vremya::decode(record(0, 0, 0, 0, Fill).constData()));
    }

    void createdWithTheLimitOn()
    {
        Started s(*fx, record(7, 1, 1, 1, Fill));
        auto& d = s.dlg();
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isChecked());
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isEnabled());
        QVERIFY(control<QLineEdit>(&d, QStringLiteral("Edit1"))->isEnabled());
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("7"));
        QCOMPARE(fx->program.timeLimit().record.minutes, 7);
        QCOMPARE(fx->program.timeLimit().record.showClock, quint8(1));
        // Only a test start counts down; the dialog sets no countdown.
        QCOMPARE(fx->program.testSession().countdown().MinutesLeft, 0);
        // Applying unchanged settings writes back the same eight bytes, fill included.
        s.apply();
        QCOMPARE(s.stored(), record(7, 1, 1, 1, Fill));
    }

    // Minutes beyond the spinner's range: at creation the field shows the spinner's
    // position, when opened from the main window the stored number.
    void minutesOutsideTheSpinnersRange()
    {
        // 150 lies above the spinner's upper end of 100, so at creation the field shows the
        // clamped 100 while the in-memory record still says 150.
        Started s(*fx, record(150, 1, 1, 0, Fill));
        QCOMPARE(control<QLineEdit>(&s.dlg(), QStringLiteral("Edit1"))->text(),
                 QStringLiteral("100"));
        QCOMPARE(fx->program.timeLimit().record.minutes, 150);
        // restoreTimeLimitFromFile puts the stored 150 into the field, but apply still writes the
        // spinner's 100.
        s.dlg().restoreTimeLimitFromFile();
        QCOMPARE(control<QLineEdit>(&s.dlg(), QStringLiteral("Edit1"))->text(),
                 QStringLiteral("150"));
        s.apply();
        QCOMPARE(s.stored(), record(100, 1, 1, 0, Fill));
    }

    void onFiveMinutesWithClock()
    {
        Started s(*fx, record(0, 0, 0, 0, Fill));
        auto& d = s.dlg();
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->click();
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isEnabled());
        QVERIFY(control<QLineEdit>(&d, QStringLiteral("Edit1"))->isEnabled());
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("1"));
        // Four steps up from 1 give 5.
        for (int i = 0; i < 4; ++i)
            control<UpDown>(&d, QStringLiteral("UpDown1"))->stepUp();
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("5"));
        control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->click();
        s.apply();
        QCOMPARE(s.stored(), record(5, 1, 1, 1, Fill));
        QCOMPARE(fx->program.timeLimit().record.minutes, 5);
        QVERIFY(s.fx.boxes.shown.isEmpty());
        QVERIFY(s.fx.modalsAsScripted());
    }

    void switchingOffClearsEverything()
    {
        Started s(*fx, record(7, 1, 1, 1, Fill));
        auto& d = s.dlg();
        // Unticking CheckBox1 emits timeLimitSwitchedOff once and empties Form2's Label10; the
        // dialog then disables all its time-limit controls and sets the field to 0.
        QSignalSpy switchedOff(&d, &TOkRightDlg2::timeLimitSwitchedOff);
        control<QLabel>(fx->program.Form2(), QStringLiteral("Label10"))
            ->setText(QStringLiteral("Время истекло"));
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->click();
        QCOMPARE(switchedOff.count(), 1);
        QVERIFY(control<QLabel>(fx->program.Form2(), QStringLiteral("Label10"))->text().isEmpty());
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isChecked());
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isEnabled());
        QVERIFY(!control<QLineEdit>(&d, QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(!control<UpDown>(&d, QStringLiteral("UpDown1"))->isEnabled());
        QVERIFY(!control<QLabel>(&d, QStringLiteral("Label3"))->isEnabled());
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("0"));
        QCOMPARE(fx->program.timeLimit().record.limitOn, quint8(0));
        s.apply();
        QCOMPARE(s.stored(), record(0, 0, 0, 0, Fill));
    }

    // Off and on again: the field keeps its "0", and the limit keeps the minutes in memory,
    // not the field's.
    void offThenOnKeepsZero()
    {
        Started s(*fx, record(7, 1, 1, 0, Fill));
        auto& d = s.dlg();
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->click();
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->click();
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("0"));
        QCOMPARE(fx->program.timeLimit().record.minutes, 7);
        QCOMPARE(fx->program.timeLimit().record.limitOn, quint8(1));
        s.apply();
        // Apply stores 0 minutes with the limit on, so the field decides the written minutes, not
        // the 7 kept in memory.
        QCOMPARE(s.stored(), record(0, 1, 1, 0, Fill));
    }

    void theClockNeedsTheLimit()
    {
        Started s(*fx, record(0, 0, 0, 0, Fill));
        auto& d = s.dlg();
        // A user click on CheckBox2 is undone while the limit is off.
        control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->click();
        QVERIFY(!control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isChecked());
        // Set by the program while the limit is off, the box still stores no clock.
        control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->setChecked(true);
        QCOMPARE(fx->program.timeLimit().record.showClock, quint8(0));
        // Once CheckBox1 is ticked, showClock follows CheckBox2: ticking the limit makes the
        // already ticked box count, and unticking the box clears it.
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->setChecked(true);
        QCOMPARE(fx->program.timeLimit().record.showClock, quint8(1));
        control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->setChecked(false);
        QCOMPARE(fx->program.timeLimit().record.showClock, quint8(0));
    }

    // With the limit off the spinner still works and its minutes are stored.
    void theSpinnerWorksWithTheLimitOff()
    {
        Started s(*fx, record(0, 0, 0, 0, Fill));
        // Two steps from the starting 1 give 3, stored with the limit still off.
        control<UpDown>(&s.dlg(), QStringLiteral("UpDown1"))->stepUp();
        control<UpDown>(&s.dlg(), QStringLiteral("UpDown1"))->stepUp();
        s.apply();
        QCOMPARE(s.stored(), record(3, 0, 0, 0, Fill));
    }

    // Whatever the teacher types, the stored minutes are the spinner's: 0 to 100.
    void typedMinutes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Out-of-range numbers, including ones beyond 32 bits, are clamped to 0 or 100; text that
        // is not a whole number leaves the spinner at the record's 5.
        QTest::newRow("whole number") << "42" << 42;
        QTest::newRow("blanks around") << " 8 " << 8;
        QTest::newRow("upper end") << "100" << 100;
        QTest::newRow("above") << "150" << 100;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("beyond 32 bits") << "99999999999" << 100;
        QTest::newRow("far below") << "-99999999999" << 0;
        QTest::newRow("letters keep the position") << "abc" << 5;
        QTest::newRow("fraction keeps the position") << "5.5" << 5;
        QTest::newRow("empty keeps the position") << "" << 5;
        QTest::newRow("sign only keeps the position") << "-" << 5;
    }

    void typedMinutes()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        Started s(*fx, record(5, 1, 1, 0, Fill));
        control<QLineEdit>(&s.dlg(), QStringLiteral("Edit1"))->setText(typed);
        s.apply();
        QCOMPARE(s.stored(), record(stored, 1, 1, 0, Fill));
        QVERIFY(s.fx.boxes.shown.isEmpty());
    }

    void applyingReplacesTheFileAsAWhole()
    {
        Started s(*fx, record(7, 1, 1, 1, Fill));
        // A second name for the old file: if Button1 wrote into it in place, old.dat would show
        // the new bytes.
        QCOMPARE(::link(qPrintable(s.fx.path("timdat.dat")), qPrintable(s.fx.path("old.dat"))), 0);
        control<QCheckBox>(&s.dlg(), QStringLiteral("CheckBox1"))->click();
        s.apply();
        QCOMPARE(s.fx.readFile("old.dat"), record(7, 1, 1, 1, Fill));
        QCOMPARE(s.stored(), record(0, 0, 0, 0, Fill));
    }

    void aFailedApplyIsReportedAndTheDialogStays()
    {
        Started s(*fx, record(7, 1, 1, 1, Fill));
        s.dlg().show();
        s.fx.removeFile("timdat.dat");
        // A directory in place of timdat.dat makes the write fail: one error box, and the dialog
        // stays open.
        QVERIFY(QDir(s.fx.dir.path()).mkdir("timdat.dat"));
        s.apply();
        QCOMPARE(s.fx.boxes.errors().size(), 1);
        QVERIFY(s.dlg().isVisible());
        s.dlg().hide();
    }

    // The next opening ticks the boxes where the file says "on" and clears nothing.
    void openingRestoresOnlyWhatIsOn()
    {
        Started s(*fx, record(9, 0, 0, 0, Fill));
        auto& d = s.dlg();
        // Ticks both boxes but exits without applying, so the file still says off.
        control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->click();
        control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->click();
        clickButton(d, "Button2");
        s.fx.modals.expectCloseBox("PasswordDlg1234");
        // Opening again unticks nothing: the boxes stay as left, while the in-memory record is
        // reloaded from the file.
        press(fx->program.Form1(), QStringLiteral("Panel11"));
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(control<QCheckBox>(&d, QStringLiteral("CheckBox2"))->isChecked());
        // The file's record replaced the unapplied switches in memory.
        QCOMPARE(fx->program.timeLimit().record,
                 vremya::decode(record(9, 0, 0, 0, Fill).constData()));

        // A new record on disk, read by the next opening: the field shows 12 and memory holds 12
        // minutes.
        s.fx.writeFile("timdat.dat", record(12, 1, 1, 0, Fill));
        s.fx.modals.expectCloseBox("PasswordDlg1234");
        press(fx->program.Form1(), QStringLiteral("Panel11"));
        QCOMPARE(control<QLineEdit>(&d, QStringLiteral("Edit1"))->text(), QStringLiteral("12"));
        QCOMPARE(fx->program.timeLimit().record.minutes, 12);
        QVERIFY(s.fx.modalsAsScripted());
        QVERIFY(s.fx.boxes.shown.isEmpty());
    }

    // A failed creation step is reported, the rest of the creation is skipped, and the
    // program starts all the same.
    void startUpWithoutItsFiles_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QByteArray>("timeLimit");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("named"); // the file the box names
        QTest::addColumn<bool>("picture");
        // A missing picture stops creation before timdat.dat is read, so even this row's 7-minute
        // record leaves the limit off.
        QTest::newRow("no clock picture") << "clock.bmp" << record(7, 1, 1, 1, Fill)
                                          << IoText::FileNotFound << "clock.bmp" << false;
        QTest::newRow("no time-limit file") << "timdat.dat" << record(7, 1, 1, 1, Fill)
                                            << IoText::FileNotFound << "timdat.dat" << true;
        // Five bytes are fewer than the eight-byte record, so reading runs past the end of the
        // file.
        QTest::newRow("time-limit file without a record")
            << "" << QByteArray(5, '\1') << IoText::ReadBeyondEnd << "timdat.dat" << true;
    }

    void startUpWithoutItsFiles()
    {
        QFETCH(QString, missing);
        QFETCH(QByteArray, timeLimit);
        QFETCH(QString, error);
        QFETCH(QString, named);
        QFETCH(bool, picture);
        fx->writeFile("timdat.dat", timeLimit);
        if (!missing.isEmpty())
            fx->removeFile(missing);
        fx->start();
        // Each row raises exactly one error box, naming the failed file with its full path.
        QCOMPARE(fx->boxes.errors(), QStringList{fileError(error, fx->path(named))});
        // All three dialogs still exist after the failure.
        QVERIFY(fx->program.OkRightDlg2() && fx->program.OKRightDlg12() &&
                fx->program.PasswordDlg1234());
        QCOMPARE(!control<QLabel>(fx->program.OkRightDlg2(), QStringLiteral("Image1"))
                      ->pixmap()
                      .isNull(),
                 picture);
        QVERIFY(!control<QCheckBox>(fx->program.OkRightDlg2(), QStringLiteral("CheckBox1"))
                     ->isChecked());
        QCOMPARE(fx->program.timeLimit().record.minutes, 0);
    }

private:
    // Owned per test: created in init and released in cleanup, so each test's files and program
    // are gone before the next one starts.
    std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(TestTimeLimit)
#include "tst_time_limit.moc"
