/*
 * Wraps a repeating one-second QTimer owned by the object: each timeout calls secondPassed, and
 * starting, stopping and the running check go straight to that timer.
 */
#include "settings/countdown.h"

#include <QTimer>

Countdown::Countdown(QObject* parent) : QObject(parent), Timer1(new QTimer(this))
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Countdown::secondPassed);
}

void Countdown::startTimer()
{
    Timer1->start();
}

void Countdown::stopTimer()
{
    Timer1->stop();
}

bool Countdown::timerRunning() const
{
    return Timer1->isActive();
}
