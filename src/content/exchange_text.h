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

// A reader stops after this many accepted questions, or this many skipped ones: one more
// is already more than a topic holds, and a file of millions of tiny questions would
// otherwise take many times its size in memory before its refusal.
inline constexpr qsizetype MaxQuestionsRead = 100000;

struct ReadQuestions {
    ExchangeFormat format = ExchangeFormat::Gift;
    std::vector<vopros> questions;
    std::vector<int> lines; // the line where each accepted question starts
    std::vector<ExchangeNote> skipped;
    std::vector<ExchangeNote> changed; // cut to the record's fields, or characters replaced
    // Not empty when the file as a whole cannot be read; it names the line.
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
    // Ends the reading once it holds more questions than are read: more accepted ones are
    // refused by the import for their number; more skipped ones fail the file here, at
    // `line`. True when the reader is to stop.
    bool stopsAt(int line);
};

// A question block longer than this is not a question but a file that lacks the blank
// lines (GIFT) or "ANSWER:" lines (Aiken) between its questions.
inline constexpr int MaxQuestionLines = 1000;

// The text of a question file: UTF-8 with or without a byte-order mark, UTF-16 with one,
// otherwise Windows-1251. A file with control characters that no text holds is refused.
// The text is kept whole and walked line by line (TextLines): a list of the lines, one
// string each, takes many times a file of short lines.
struct DecodedText {
    QString text;
    QString failure;
};
DecodedText decodeQuestionFile(QByteArrayView bytes);

// The lines of a decoded text in order, each without its line end (CR LF, CR or LF), as
// views into the text; a text that ends with a line end has no empty last line.
class TextLines
{
public:
    explicit TextLines(QStringView text) : text_(text) {}
    // The next line and its number (from 1); false after the last one.
    bool next(QStringView& line, int& number);

private:
    QStringView text_;
    qsizetype position_ = 0;
    int number_ = 0;
};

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
