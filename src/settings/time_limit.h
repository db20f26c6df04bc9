#pragma once

#include "settings/settings_records.h"

#include <QObject>

class QTimer;

// The countdown of a timed test run: the time limit in force, the time left, and the
// one-second timer, Timer1. The settings dialog edits the limit and the test window counts
// down by it; the program owns the one object both are given.
class Countdown : public QObject
{
    Q_OBJECT

public:
    explicit Countdown(QObject* parent = nullptr);

    // The stored record with the switches the teacher changed in the settings dialog since,
    // applied or not.
    vremya limit;
    qint32 MinutesLeft = 0;
    qint32 SecondsLeft = 0;

    void startTimer();
    void stopTimer();
    bool timerRunning() const;

Q_SIGNALS:
    // A second of a timed run has passed.
    void secondPassed();

private:
    QTimer* Timer1;
};
