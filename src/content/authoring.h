#pragma once

#include "common/errors.h"
#include "content/active_topic.h"
#include "content/question_record.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The test text: seven lines per question (the question, four answers, the numbers of the
// correct answers, the picture's file name or "n"), blocks one after another.
inline constexpr int LinesPerQuestion = 7;

// The first blank-delimited word of a line. Only the space character separates words.
QString FirstWord(const QString& line);

// The word's characters sorted by their Windows-1251 codes, read as a decimal integer:
// "413" gives 134. A word that does not form an integer once sorted fails with the
// conversion error naming the sorted word.
qint32 SortedDigitsValue(const QString& word);

// What the text of a block's sixth line stores as the code of the correct answers.
qint32 rightAnswerCodeOf(const QString& line);

// The lines of a text as the teacher sees them: what lies between two line breaks, with a
// final empty line after the last line break not counted.
QStringList textLines(QStringView text);

// The first line of a test text that cannot be saved as typed. Lines and questions are
// counted from 1, as the teacher sees them.
struct TextFault {
    int question = 0;
    int line = 0;
    QString text; // the line as typed; empty for a line missing at the end of the text
    QString reason;
};

// The box that tells the teacher which line to fix and that nothing was saved.
QString textFaultMessage(const TextFault& fault);

// A text with no question at all: saving it is abandoned and nothing is written.
inline const QString NoQuestionsMessage =
    QStringLiteral("В тексте нет вопросов.\n\rНичего не сохранено.");

// The blocks of a test text, or the first fault in it.
struct ParsedText {
    std::vector<vopros> questions;
    // The text holds no line but empty ones.
    bool empty = false;
    std::optional<TextFault> fault;
    // There is more than one block.
    bool wentPastFirstBlock = false;
    bool saved() const { return !empty && !fault; }
};

ParsedText parseTestText(const QStringList& lines);

// Saves a test text: "kv.dat" gets the line count and "danye.dat" the questions. A text
// that is empty or has a fault writes nothing at all, so that one slip never cuts the bank
// (and, through the naming that follows, the topic's own file). `active` learns the count.
ParsedText saveTestText(ActiveTopic& active, const QStringList& lines);

// The bank as test text, seven lines per question, each line ended by a line break. A line
// break stored inside a field becomes a blank, so that the text parses back into the same
// questions.
QString bankText(const std::vector<vopros>& questions);
