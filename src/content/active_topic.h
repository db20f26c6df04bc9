#pragma once

#include <QString>

// The active topic as the program last read or made it: its name (the one in "fat.dat"),
// the size of the working bank and the line count last written to "kv.dat". The program
// keeps one, empty at start, and hands it to the windows and functions that read or change
// it; the name is kept in its short-text form.
struct ActiveTopic {
    QString ActiveTopicName; // capacity 255
    qint32 BankQuestionCount = 0;
    qint32 BankLineCount = 0;
    // The bank holds a new text that was saved but not yet named as a topic: a correction of
    // it must not be filed into the active topic, which holds other questions.
    bool BankUnnamed = false;
};
