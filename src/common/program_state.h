#pragma once

#include <QString>

// Program-wide values shared by several windows. The program keeps one object, created
// empty or zero at start and kept to the end of the run, and hands it to whoever reads
// or writes it; texts are kept as their short-text form.
struct ProgramState {
    QString ActiveTopicName; // capacity 255; the name in "fat.dat"
    qint32 BankQuestionCount = 0;
    qint32 BankLineCount = 0; // the value last written to "kv.dat"
    bool CreatingNewTest = false;
    // The bank holds a new text that was saved but not yet named as a topic: a correction of
    // it must not be filed into the active topic, which holds other questions.
    bool BankUnnamed = false;
    QString SelectedTopicName; // capacity 255
    bool TopicAdded = false;
    bool RefreshTopicList = false;
    QString TypedPassword; // capacity 20
    bool PasswordAccepted = false;
    qint32 MinutesLeft = 0;
    qint32 SecondsLeft = 0;
};
