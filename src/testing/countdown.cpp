#include "testing/test_run.h"

#include "common/program_state.h"

namespace
{

QString twoDigits(qint32 value)
{
    return (value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

} // namespace

QString ClockText(qint32 minutes, qint32 seconds)
{
    return (twoDigits(minutes) + u':' + twoDigits(seconds)).left(20);
}

bool startCountdown(qint32 minutes)
{
    if (minutes > 0) {
        // Always from the top of a minute, whatever an earlier run or the settings left.
        Program.MinutesLeft = minutes;
        Program.SecondsLeft = 1;
        return true;
    }
    if (Program.MinutesLeft == 0 && Program.SecondsLeft == 0)
        Program.MinutesLeft = minutes;
    return false;
}

void stopCountdown(qint32 minutes)
{
    Program.MinutesLeft = minutes;
    Program.SecondsLeft = 1;
}

CountdownTick countdownTick()
{
    CountdownTick tick;
    --Program.SecondsLeft;
    tick.clock = ClockText(Program.MinutesLeft, Program.SecondsLeft);
    if (Program.MinutesLeft == 0 && Program.SecondsLeft == 0) {
        tick.expired = true;
    } else if (Program.SecondsLeft == 0 && Program.MinutesLeft > 0) {
        Program.SecondsLeft = 60;
        --Program.MinutesLeft;
    }
    return tick;
}
