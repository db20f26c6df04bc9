#pragma once

#include "common/errors.h"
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

// The valid blocks of a test text up to the first faulty one.
struct ParsedText {
    std::vector<vopros> questions;
    // A block was found incomplete: it and everything after it are dropped.
    bool faultyBlock = false;
    // The parse reached a block starting at line 7 or later.
    bool wentPastFirstBlock = false;
    // A sixth line did not convert: the parse stopped at that block.
    std::optional<AppError> conversionError;
};

ParsedText parseTestText(const QStringList& lines);

// Saves a test text: "kv.dat" gets the line count whatever the parse finds, "danye.dat"
// the valid blocks. A conversion error is thrown once both files are written.
ParsedText saveTestText(const QStringList& lines);

// The bank as test text, seven lines per question, each line ended by a line break.
QString bankText(const std::vector<vopros>& questions);
