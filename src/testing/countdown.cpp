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

bool startCountdown(ProgramState& program, qint32 minutes)
{
    if (minutes > 0) {
        // Always from the top of a minute, whatever an earlier run or the settings left.
        program.MinutesLeft = minutes;
        program.SecondsLeft = 1;
        return true;
    }
    if (program.MinutesLeft == 0 && program.SecondsLeft == 0)
        program.MinutesLeft = minutes;
    return false;
}

void stopCountdown(ProgramState& program, qint32 minutes)
{
    program.MinutesLeft = minutes;
    program.SecondsLeft = 1;
}

CountdownTick countdownTick(ProgramState& program)
{
    CountdownTick tick;
    --program.SecondsLeft;
    tick.clock = ClockText(program.MinutesLeft, program.SecondsLeft);
    if (program.MinutesLeft == 0 && program.SecondsLeft == 0) {
        tick.expired = true;
    } else if (program.SecondsLeft == 0 && program.MinutesLeft > 0) {
        program.SecondsLeft = 60;
        --program.MinutesLeft;
    }
    return tick;
}
