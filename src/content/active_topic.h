#pragma once

#include <QObject>
#include <QString>

// The active topic as the program last read or made it: its name (the one in "fat.dat"),
// the size of the working bank and the line count last written to "kv.dat". The program
// keeps one, empty at start, and hands it to the windows and functions that read or change
// it; the name is kept in its short-text form.
class ActiveTopic : public QObject
{
    Q_OBJECT

public:
    const QString& name() const { return ActiveTopicName; }
    // Every filing is told, even of the name already active: a window that shows something
    // else in the name's place (the main window's author line) shows the name again.
    void setName(const QString& name);
    void forget() { setName({}); }

    qint32 BankQuestionCount = 0;
    qint32 BankLineCount = 0;
    // The bank holds a new text that was saved but not yet named as a topic: a correction of
    // it must not be filed into the active topic, which holds other questions.
    bool BankUnnamed = false;

Q_SIGNALS:
    void changed();

private:
    QString ActiveTopicName; // capacity 255
};
