#pragma once

#include <QString>

// The time left of a timed run: whole minutes and the seconds of the current minute, which
// is set to 60 when a minute rolls over and shown after being stepped down, so that it reads
// 59 down to 0.
struct CountdownCounters {
    qint32 MinutesLeft = 0;
    qint32 SecondsLeft = 0;

    // Seconds until the countdown ends.
    qint32 secondsLeft() const { return SecondsLeft + 60 * MinutesLeft; }
};

// "MM:SS", two digits each at least.
QString ClockText(qint32 minutes, qint32 seconds);

// Sets the counters for a countdown of `minutes`; false when there is nothing to count.
bool startCountdown(CountdownCounters& countdown, qint32 minutes);

// The counters after a finish.
void stopCountdown(CountdownCounters& countdown, qint32 minutes);

struct CountdownTick {
    QString clock;
    bool expired = false;
};
// One second of the countdown.
CountdownTick countdownTick(CountdownCounters& countdown);
