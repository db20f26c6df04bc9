#pragma once

#include "content/question_record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// Question banks of other quiz tools (GIFT and Aiken): what their readers and writers share.
// Readers take the raw bytes of a file and never throw, so that anything at all can be fed
// to them; writers take the records of a topic.

enum class ExchangeFormat { Gift, Aiken };

QString exchangeFormatName(ExchangeFormat format);

// Something said about one question: the line of the file where it starts (reading) or
// its number in the topic (writing).
struct ExchangeNote {
    int where = 0;
    QString text;
    bool operator==(const ExchangeNote&) const = default;
};

struct ReadQuestions {
    ExchangeFormat format = ExchangeFormat::Gift;
    std::vector<vopros> questions;
    std::vector<int> lines; // the line where each accepted question starts
    std::vector<ExchangeNote> skipped;
    std::vector<ExchangeNote> changed; // cut to the record's fields, or characters replaced
    // Not empty when the file as a whole cannot be read; it names the line.
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
};

// A question block longer than this is not a question but a file that lacks the blank
// lines (GIFT) or "ANSWER:" lines (Aiken) between its questions.
inline constexpr int MaxQuestionLines = 1000;

// The text of a question file: UTF-8 with or without a byte-order mark, UTF-16 with one,
// otherwise Windows-1251. A file with control characters that no text holds is refused.
struct DecodedText {
    QStringList lines;
    QString failure;
};
DecodedText decodeQuestionFile(QByteArrayView bytes);

struct WrittenQuestions {
    QByteArray bytes; // UTF-8, CR LF line ends
    int written = 0;
    std::vector<ExchangeNote> skipped;
    std::vector<ExchangeNote> pictures; // questions written without the picture they show
};

// Shared by the two readers: one parsed multiple-choice question on its way to a record.
struct ParsedChoice {
    int line = 0;
    QString text;
    QStringList answers;
    QList<bool> correct;
};
// Accepts the question as a record (cut to its fields, with notes) or skips it with a reason.
void acceptChoice(const ParsedChoice& choice, ReadQuestions& into);

// The correct answers of a record as slot numbers 1 to 4, ascending; empty when the code
// names no answer or names one that does not exist.
QList<int> correctSlots(qint32 rightAnswerCode);

// The text on one line: every line break (CR LF, CR, LF, the Unicode separators) and any
// other control character becomes a blank, so that an export never splits a field, and a
// name in a comment line never starts a line of its own.
QString singleLine(const QString& text);

// "Вопрос 3 («Сколько будет…»)": how a report names a question of a topic.
QString questionLabel(int number, const vopros& question);
