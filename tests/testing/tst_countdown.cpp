/*
 * Checks the countdown logic without a GUI. ClockText formats minutes and seconds, startCountdown
 * loads the counters for a limit in minutes, and each countdownTick returns the clock text to show
 * and whether the time has run out. The tests pin down that the first tick shows the full limit
 * and the expiring tick shows 00:00, so a limit of m minutes expires on tick 60·m+1. init zeroes
 * the shared counters before every test function.
 */
#include "testing/countdown.h"

#include <QTest>

class TestCountdown : public QObject
{
    Q_OBJECT

    CountdownCounters countdown;

private Q_SLOTS:
    void init()
    {
        // countdown is a member shared by all test functions, so each one starts from zero rather
        // than from what the one before it left.
        countdown.MinutesLeft = 0;
        countdown.SecondsLeft = 0;
    }

    void clockTexts_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("05:00") << 5 << 0 << "05:00";
        QTest::newRow("09:05") << 9 << 5 << "09:05";
        QTest::newRow("12:00") << 12 << 0 << "12:00";
        QTest::newRow("00:59") << 0 << 59 << "00:59";
        // Minutes are not cut to two digits: 100 minutes and 10 seconds show as 100:10.
        QTest::newRow("100:10") << 100 << 10 << "100:10";
    }
    void clockTexts()
    {
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ClockText(minutes, seconds), text);
    }

    void oneMinuteCountsDownAndExpiresOnTheSixtyFirstTick()
    {
        QVERIFY(startCountdown(countdown, 1));
        QStringList shown;
        int ticks = 0;
        bool expired = false;
        // The cap of 200 ticks keeps a countdown that never expires from hanging the test; such a
        // countdown then fails the tick count.
        while (!expired && ticks < 200) {
            const CountdownTick tick = countdownTick(countdown);
            shown.append(tick.clock);
            expired = tick.expired;
            ++ticks;
        }
        // Sixty seconds plus the first tick, which shows 01:00: the texts run 01:00, 00:59 …
        // 00:01, 00:00, which makes 61.
        QCOMPARE(ticks, 61);
        QCOMPARE(shown.first(), QStringLiteral("01:00"));
        QCOMPARE(shown.at(1), QStringLiteral("00:59"));
        QCOMPARE(shown.at(59), QStringLiteral("00:01"));
        QCOMPARE(shown.last(), QStringLiteral("00:00"));
    }

    void twelveMinutesStartAtTwelveAndPassNineOhFive()
    {
        QVERIFY(startCountdown(countdown, 12));
        QCOMPARE(countdownTick(countdown).clock, QStringLiteral("12:00"));
        QStringList shown;
        // After the first tick shows 12:00, 180 more take off three minutes, so the last shows
        // 09:00, and 09:05 went by five ticks earlier.
        for (int i = 0; i < 3 * 60; ++i)
            shown.append(countdownTick(countdown).clock);
        QVERIFY(shown.contains(QStringLiteral("09:05")));
        QCOMPARE(shown.last(), QStringLiteral("09:00"));
    }

    // Whatever an earlier run or the settings dialog left in the counters, a countdown
    // started with a limit always runs its full time and expires.
    void aStartedCountdownAlwaysExpires_data()
    {
        QTest::addColumn<int>("minutesLeft");
        QTest::addColumn<int>("secondsLeft");
        QTest::newRow("fresh countdown") << 0 << 0;
        QTest::newRow("after a finish") << 2 << 1;
        QTest::newRow("part way") << 0 << 17;
        QTest::newRow("past zero") << 0 << -3;
    }
    void aStartedCountdownAlwaysExpires()
    {
        QFETCH(int, minutesLeft);
        QFETCH(int, secondsLeft);
        countdown.MinutesLeft = minutesLeft;
        countdown.SecondsLeft = secondsLeft;
        QVERIFY(startCountdown(countdown, 2));
        // Starts at 1 because the loop condition makes the first tick itself; two minutes expire
        // on tick 121, that is 60·2+1.
        int ticks = 1;
        while (!countdownTick(countdown).expired && ticks < 1000)
            ++ticks;
        QCOMPARE(ticks, 121);
    }

    void noLimitStartsNoCountdown()
    {
        // A limit of zero or below is refused, and after the zero case MinutesLeft is still 0.
        QVERIFY(!startCountdown(countdown, 0));
        QCOMPARE(countdown.MinutesLeft, 0);
        QVERIFY(!startCountdown(countdown, -5));
    }
};

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
