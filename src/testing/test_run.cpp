/*
 * Packs journal and statistics records into zero-filled blocks of a fixed size, each text at a
 * fixed offset with a fixed capacity, and reads them back from the same offsets. The state of the
 * running test is reached by 1-based positions. resetTestRunState replaces that state with a
 * default-constructed one.
 */
#include "testing/test_run.h"

#include "common/short_text.h"

namespace
{
constexpr int NameOffset = 16;
constexpr int MarkOffset = 67;

constexpr int TextOffset = 1;
constexpr int OutcomeOffset = 257;
constexpr int StatDateOffset = 263;
} // namespace

QByteArray ocenka::encode() const
{
    QByteArray record(Size, '\0');
    putShortText(record.data(), DateCapacity, date);
    putShortText(record.data() + NameOffset, NameCapacity, pupilName);
    putShortText(record.data() + MarkOffset, MarkCapacity, mark);
    return record;
}

ocenka ocenka::decode(const char* record)
{
    ocenka e;
    e.date = getShortText(record, DateCapacity);
    e.pupilName = getShortText(record + NameOffset, NameCapacity);
    e.mark = getShortText(record + MarkOffset, MarkCapacity);
    return e;
}

QByteArray statistika::encode() const
{
    QByteArray record(Size, '\0');
    record[0] = char(active);
    putShortText(record.data() + TextOffset, TextCapacity, questionText);
    putShortText(record.data() + OutcomeOffset, OutcomeCapacity, outcome);
    putShortText(record.data() + StatDateOffset, DateCapacity, date);
    return record;
}

statistika statistika::decode(const char* record)
{
    statistika e;
    // The byte is read through quint8, so a flag above 127 comes back as written rather than as a
    // negative number.
    e.active = static_cast<quint8>(record[0]);
    e.questionText = getShortText(record + TextOffset, TextCapacity);
    e.outcome = getShortText(record + OutcomeOffset, OutcomeCapacity);
    e.date = getShortText(record + StatDateOffset, DateCapacity);
    return e;
}

const vopros& TestRunState::bankQuestion(qint32 position) const
{
    return ShuffledBank.at(size_t(position - 1));
}

qint32 TestRunState::drawnQuestion(qint32 k) const
{
    return DrawnQuestions.at(size_t(k - 1));
}

// The list grows to `position` entries when needed: wrongEntry(5) on a list of 3 adds two default
// entries and returns the fifth. A later growth of the vector may move the entries, so the
// returned reference should be used at once.
prav_otvet& TestRunState::wrongEntry(qint32 position)
{
    if (WrongList.size() < size_t(position))
        WrongList.resize(size_t(position));
    return WrongList[size_t(position - 1)];
}

void resetTestRunState()
{
    TestRun = TestRunState{};
}
