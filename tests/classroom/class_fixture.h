#pragma once

#include "classroom/class_session.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "content/bank_files.h"
#include "results/result_records.h"
#include "settings/settings_records.h"
#include "support/data_folder.h"
#include "support/sample_questions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

// Time that moves only when a test moves it.
class ManualClock : public ClassClock
{
public:
    qint64 nowMs() const override { return now; }
    void advanceSeconds(qint64 seconds) { now += seconds * 1000; }
    qint64 now = 1'800'000'000'000;
};

// A data folder ready for a class: a bank of `bankSize` questions ("Вопрос i" with the
// answers "Ответ i.1" to "Ответ i.4"), the question count, the mark intervals, the time
// limit and empty result files.
struct ClassFolder {
    DataFolder folder;

    explicit ClassFolder(int bankSize = 10, int count = 4, qint32 limitMinutes = 0,
                         std::vector<vopros> bank = {})
    {
        if (bank.empty())
            bank = makeQuestions(bankSize);
        writeQuestions(Files::Bank, bank);
        writeBankLineCount(qint32(bank.size()) * 7);
        nastroika s;
        s.questionCount = QString::number(count);
        s.range5 = QStringLiteral("%1-%1").arg(count);
        s.range4 = QStringLiteral("%1-%1").arg(count - 1);
        s.range3 = QStringLiteral("%1-%1").arg(count - 2);
        s.range2 = QStringLiteral("0-%1").arg(count - 3);
        writeSettingsRecord(s);
        vremya limit;
        limit.minutes = limitMinutes;
        limit.limitOn = limitMinutes > 0;
        limit.showClock = limitMinutes > 0;
        writeTimeLimitRecord(limit);
        folder.writeFile(Files::Journal, {});
        folder.writeFile(Files::Statistics, {});
    }

    std::vector<ocenka> journal() const { return readJournal(Files::Journal); }
    qint64 statisticsCount() const { return countRecords(Files::Statistics, statistika::Size); }
    // "y" and "n" of the statistics entries, in file order.
    QString statisticsOutcomes() const
    {
        const QByteArray bytes = folder.readFile(Files::Statistics);
        QString outcomes;
        for (qsizetype at = 0; at + statistika::Size <= bytes.size(); at += statistika::Size)
            outcomes += statistika::decode(bytes.constData() + at).outcome;
        return outcomes;
    }
};

// The slot that holds the correct answer of the question in `state`: the sample questions
// name their answers "Ответ i.j", and question i's correct answers are the digits of its code.
inline int slotOf(const QJsonObject& state, int answer)
{
    const QJsonArray answers = state.value(QStringLiteral("answers")).toArray();
    static const QRegularExpression number(QStringLiteral("(\\d+)$"));
    const QString q = number.match(state.value(QStringLiteral("question")).toString()).captured(1);
    for (int slot = 1; slot <= 4; ++slot)
        if (answers.at(slot - 1).toString() == QStringLiteral("Ответ %1.%2").arg(q).arg(answer))
            return slot;
    return 0;
}

// The sample questions' correct answer: question i has code (i % 4) + 1.
inline int correctSlot(const QJsonObject& state)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)$"));
    const int q =
        number.match(state.value(QStringLiteral("question")).toString()).captured(1).toInt();
    return slotOf(state, (q % 4) + 1);
}

inline int wrongSlot(const QJsonObject& state)
{
    const int right = correctSlot(state);
    return right == 1 ? 2 : 1;
}
