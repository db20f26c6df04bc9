#pragma once

#include "testing/run.h"

#include <QString>

class ActiveTopic;

// What "Начать тестировать" found before the pupil is asked for a name.
struct TestStart {
    enum class Outcome {
        NoData,  // no settings stored, or no questions in the bank
        Refused, // the bank cannot supply the settings' count; `refusal` says why
        Ready,   // the draw may go ahead from `bank` with `settings`
    };
    Outcome outcome = Outcome::NoData;
    QString refusal;
    TestBank bank;
    RunSettings settings;
};

// The start of a test run at the computer, up to the draw: counts the bank into `active`,
// takes the question count and the mark intervals of the stored settings and the active
// topic, makes sure the run's mark and results can be written down, and checks the bank
// against the count. Failures of the reads, and a run that could not be recorded, throw.
TestStart prepareTestStart(ActiveTopic& active);
