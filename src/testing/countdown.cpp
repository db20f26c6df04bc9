/*
 * Keeps the counters of a timed run and turns them into clock text. startCountdown or
 * stopCountdown set the counters, then countdownTick steps them once a second and reports when
 * they reach 0:00.
 */
#include "testing/countdown.h"

namespace
{

QString twoDigits(qint32 value)
{
    // Pads one digit to two: 5 becomes "05", while 100 keeps all its digits.
    return (value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

} // namespace

QString ClockText(qint32 minutes, qint32 seconds)
{
    return (twoDigits(minutes) + u':' + twoDigits(seconds)).left(20);
}

bool startCountdown(CountdownCounters& countdown, qint32 minutes)
{
    if (minutes > 0) {
        // Always from the top of a minute, whatever an earlier run or the settings left.
        countdown.MinutesLeft = minutes;
        countdown.SecondsLeft = 1;
        return true;
    }
    // A non-positive count only overwrites counters already at 0:00.
    if (countdown.MinutesLeft == 0 && countdown.SecondsLeft == 0)
        countdown.MinutesLeft = minutes;
    return false;
}

void stopCountdown(CountdownCounters& countdown, qint32 minutes)
{
    countdown.MinutesLeft = minutes;
    countdown.SecondsLeft = 1;
}

CountdownTick countdownTick(CountdownCounters& countdown)
{
    CountdownTick tick;
    // Starting at 5 minutes sets 5 and 1; the first tick shows "05:00", then rolls over to 4 and
    // 60, so the next tick shows "04:59".
    --countdown.SecondsLeft;
    tick.clock = ClockText(countdown.MinutesLeft, countdown.SecondsLeft);
    if (countdown.MinutesLeft == 0 && countdown.SecondsLeft == 0) {
        tick.expired = true;
    } else if (countdown.SecondsLeft == 0 && countdown.MinutesLeft > 0) {
        countdown.SecondsLeft = 60;
        --countdown.MinutesLeft;
    }
    return tick;
}
