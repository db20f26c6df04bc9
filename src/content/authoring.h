#pragma once

#include "common/errors.h"
#include "content/active_topic.h"
#include "content/authoring_session.h"
#include "content/question_record.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// The test text: seven lines per question (the question, four answers, the numbers of the
// correct answers, the picture's file name or "n"), blocks one after another.
inline constexpr int LinesPerQuestion = 7;

// The first blank-delimited word of a line. Only the space character separates words.
QString FirstWord(const QString& line);

// The code of the correct answers a block's sixth line names: one to four distinct answer
// numbers 1 to 4, in any order, or the letters а-г (А-Г, a-d, A-D) that many tests use for
// them, optionally apart by blanks or commas. "413", "в а" and "1, 3" give 134, 13 and 13.
// Anything else names no answer a pupil could get right, so it is no code.
std::optional<qint32> rightAnswerCodeOf(const QString& line);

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

// Whether a picture named on a seventh line can be shown; the data folder's own check is
// used when saving, and a parse without one takes any name.
using PictureCheck = std::function<bool(const QString& fileName)>;

ParsedText parseTestText(const QStringList& lines, const PictureCheck& pictureExists = {});

// Saves a test text: "kv.dat" gets the line count and "danye.dat" the questions. A text
// that is empty or has a fault writes nothing at all, so that one slip never cuts the bank
// (and, through the naming that follows, the topic's own file). `active` learns the count,
// and that a new test's text is in the bank unnamed until the naming files it.
ParsedText saveTestText(ActiveTopic& active, const QStringList& lines, AuthoringMode mode);

// The bank as test text, seven lines per question, each line ended by a line break. A line
// break stored inside a field becomes a blank, so that the text parses back into the same
// questions.
QString bankText(const std::vector<vopros>& questions);
