#pragma once

#include "common/messages.h"
#include "common/platform.h"

#include <QList>
#include <QString>

// Message boxes that record what the program said and answer confirmations from a queue.
class FakeMessageBoxes : public MessageBoxes
{
public:
    struct Shown {
        QString kind; // "error", "information", "confirm", "yes"
        QString text;
    };

    void error(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    void questionYesOnly(const QString& text) override;

    // The answers of the next confirmations; with none queued a confirmation says No.
    QList<bool> confirmAnswers;
    QList<Shown> shown;

    QStringList texts(const QString& kind) const;
    QStringList errors() const { return texts(QStringLiteral("error")); }
    void clear() { shown.clear(); }
};

class FakeTone : public TonePlayer
{
public:
    void play(int hertz, int milliseconds) override;
    int count = 0;
    int lastHertz = 0;
    int lastMilliseconds = 0;
};

class FakeDates : public DateSource
{
public:
    QString shortDate() override { return date; }
    QString date = QStringLiteral("16.12.2026");
};
