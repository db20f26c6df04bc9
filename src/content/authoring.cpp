/*
 * Turns a teacher's typed test text into question records and back again. textLines splits the
 * text into lines, and parseTestText walks them in seven-line blocks through parseBlock, which
 * checks each line in order and stops at the first fault. On a fault, parseTestText drops any
 * questions already read. saveTestText parses with the data folder's picture check, writes the
 * whole bank and its line count, and then updates the active topic. bankText goes the other way,
 * writing each record as seven lines with stored breaks flattened to blanks.
 */
#include "content/authoring.h"

#include "common/file_names.h"
#include "common/picture_file.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/active_topic.h"
#include "content/bank_files.h"

#include <algorithm>

// Leading blanks are skipped and the word runs to the next blank or to the end. So "  ab c" gives
// "ab", and an empty or all-blank line gives an empty string; a tab counts as part of a word.
QString FirstWord(const QString& line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == u' ')
        ++start;
    qsizetype end = start;
    while (end < line.size() && line[end] != u' ')
        ++end;
    return line.mid(start, end - start);
}

namespace
{

// The answer number a character of a code stands for, or 0.
int answerNumberOf(QChar c)
{
    // The alphabets are tried in turn, and the position within the first one that holds the
    // character gives the number. For example, "в" sits at index 2 of the first string, so it
    // stands for 3; a character found in none of them gives 0.
    static const QString Digits = QStringLiteral("1234");
    for (const QString& letters : {QStringLiteral("абвг"), QStringLiteral("АБВГ"),
                                   QStringLiteral("abcd"), QStringLiteral("ABCD"), Digits}) {
        const qsizetype at = letters.indexOf(c);
        if (at >= 0)
            return int(at) + 1;
    }
    return 0;
}

} // namespace

std::optional<qint32> rightAnswerCodeOf(const QString& line)
{
    // named is indexed by answer number 1 to 4, so slot 0 stays unused; a number typed twice, as
    // in "11", rejects the whole line.
    bool named[5] = {};
    int count = 0;
    for (const QChar c : line) {
        if (c == u' ' || c == u',')
            continue;
        const int number = answerNumberOf(c);
        // Zero means the character is neither a separator nor an answer letter or digit, so a line
        // like "1x" is no code.
        if (number == 0 || named[number])
            return std::nullopt;
        named[number] = true;
        ++count;
    }
    // A line holding only blanks and commas names no answer and is no code.
    if (count == 0)
        return std::nullopt;
    // Digits are appended in ascending order whatever order they were typed in: "413" marks 1, 3
    // and 4 and builds 1, then 13, then 134.
    qint32 code = 0;
    for (int number = 1; number <= 4; ++number)
        if (named[number])
            code = code * 10 + number;
    return code;
}

QStringList textLines(QStringView text)
{
    // Only LF breaks a line; a CR just before it is dropped, so CR LF text splits the same.
    // "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            qsizetype end = i;
            if (end > start && text[end - 1] == u'\r')
                --end;
            lines.append(text.mid(start, end - start).toString());
            start = i + 1;
        }
    }
    // Text after the last break forms a line of its own; a text ending in a break adds no empty
    // line, and an empty text gives no lines.
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

namespace
{

QString lineAt(const QStringList& lines, qsizetype index)
{
    // Indexes past the end read as empty, so a block cut short at the end of the text shows its
    // missing lines as empty strings.
    return index < lines.size() ? lines[index] : QString();
}

// What each line of a block holds, as the boxes say it.
const QString LineContents[LinesPerQuestion] = {
    QStringLiteral("должен быть вопрос"),
    QStringLiteral("должен быть ответ 1"),
    QStringLiteral("должен быть ответ 2"),
    QStringLiteral("должен быть ответ 3"),
    QStringLiteral("должен быть ответ 4"),
    QStringLiteral("должны быть номера правильных ответов, например 4 или 134"),
    QStringLiteral("должно быть имя файла рисунка или n"),
};

// Shown when the sixth line is no code and looksCutShort does not point to a missing line.
const QString CodeRule =
    QStringLiteral("Номера правильных ответов: от одной до четырёх разных цифр 1-4 (или букв "
                   "а-г), например 4 или 134.");

// An empty list also counts as empty, so a text with no lines at all is reported as having no
// questions.
bool onlyEmptyLines(const QStringList& lines)
{
    for (const QString& line : lines)
        if (!line.isEmpty())
            return false;
    return true;
}

// A sixth line that is no code, where the line before it is one or the line itself names a
// picture, is most likely the seventh: a line of this question went missing, and blaming a
// later question, as the shifted text would, sends the teacher to the wrong place.
bool looksCutShort(const QString& fifth, const QString& sixth)
{
    // The "n" test is case-sensitive while ".bmp" is not: with a sixth line "Pic.BMP" the block
    // counts as cut short, with "N" it does not unless the fifth line is a code.
    const QString word = FirstWord(sixth);
    return rightAnswerCodeOf(fifth).has_value() || word == u"n" ||
           word.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
}

// The fault of a block starting at line k, or nothing; fills the question when there is none.
std::optional<TextFault> parseBlock(const QStringList& lines, qsizetype k, vopros& q,
                                    const PictureCheck& pictureExists)
{
    // Blocks start at multiples of seven, so k = 14 is question 3 and its lines are 15 to 21 as
    // the teacher counts them.
    const int question = int(k / LinesPerQuestion) + 1;
    // When the line lies past the end of the text, the given reason is replaced by the
    // unfinished-question message naming what that line should hold, and the fault's text is
    // empty.
    const auto fault = [&](int offset, const QString& reason) {
        const qsizetype index = k + offset;
        return TextFault{question, int(index) + 1, lineAt(lines, index),
                         index < lines.size()
                             ? reason
                             : QStringLiteral("Вопрос не закончен: не хватает строки, в которой "
                                              "%1.")
                                   .arg(LineContents[offset])};
    };
    const auto empty = [&](int offset) {
        return fault(offset, QStringLiteral("Строка пуста, а в ней %1.").arg(LineContents[offset]));
    };

    // Line by line, so that the box names the first line the teacher has to fix.
    for (int offset = 0; offset < LinesPerQuestion; ++offset) {
        const QString line = lineAt(lines, k + offset);
        // Characters reported by unstorableCharacters are listed in the fault so the teacher can
        // replace them; this check comes before the empty-line check.
        const QString lost = unstorableCharacters(line);
        if (!lost.isEmpty())
            return fault(offset, QStringLiteral("Эти знаки нельзя сохранить: %1\n\r"
                                                "Замените их или удалите.")
                                     .arg(lost));
        if (line.isEmpty())
            return empty(offset);
        // Offsets 0 to 4 are the question and answers 1 to 4, each taken through shortText with
        // vopros::TextCapacity.
        if (offset <= 4) {
            const QString text = shortText(line, vopros::TextCapacity);
            if (offset == 0)
                q.question = text;
            else
                q.setAnswer(offset, text);
        } else if (offset == 5) {
            const auto code = rightAnswerCodeOf(line);
            if (!code) {
                // The fifth line is passed so that a block missing one line, whose code has moved
                // up to line five, gets the missing-line message rather than the code rule.
                if (looksCutShort(lineAt(lines, k + 4), line))
                    return fault(offset, QStringLiteral("В вопросе %1, похоже, не хватает "
                                                        "строки: здесь %2.")
                                             .arg(question)
                                             .arg(LineContents[offset]));
                return fault(offset, CodeRule);
            }
            q.rightAnswerCode = *code;
        } else {
            // Only the first word, taken from at most PictureCapacity characters, becomes the file
            // name, so "pic.bmp see above" names "pic.bmp". A line of blanks gives an empty name
            // and is reported as empty.
            q.pictureFile =
                shortText(FirstWord(line.left(vopros::PictureCapacity)), vopros::PictureCapacity);
            if (q.pictureFile.isEmpty())
                return empty(offset);
            // The picture is looked up only when hasPicture is true and a check was supplied; a
            // parse with the default empty PictureCheck accepts any name.
            if (q.hasPicture() && pictureExists && !pictureExists(q.pictureFile))
                return fault(offset, QStringLiteral("Рисунка «%1» нет в папке данных: положите "
                                                    "его туда или напишите n.")
                                         .arg(q.pictureFile));
        }
    }
    return std::nullopt;
}

} // namespace

QString textFaultMessage(const TextFault& fault)
{
    // The text and reason go into a single arg call, so a "%1" typed inside the faulty line is not
    // replaced by the reason.
    return QStringLiteral("Ошибка в вопросе %1, строка %2:\n\r\"%3\"\n\r%4\n\r"
                          "Ничего не сохранено. Исправьте строку и нажмите \"Сохранить\".")
        .arg(fault.question)
        .arg(fault.line)
        .arg(fault.text, fault.reason);
}

ParsedText parseTestText(const QStringList& lines, const PictureCheck& pictureExists)
{
    ParsedText parsed;
    // An all-empty text returns with empty set, no questions and no fault, so saved() is false and
    // nothing is written.
    if (onlyEmptyLines(lines)) {
        parsed.empty = true;
        return parsed;
    }
    const qsizetype count = lines.size();
    // True from eight lines on, for example when a second question has begun.
    parsed.wentPastFirstBlock = count > LinesPerQuestion;
    // A trailing partial block is still parsed: its missing lines read as empty and yield the
    // unfinished-question fault.
    for (qsizetype k = 0; k < count; k += LinesPerQuestion) {
        vopros q;
        if (auto fault = parseBlock(lines, k, q, pictureExists)) {
            parsed.fault = std::move(fault);
            // A ParsedText thus carries either questions or a fault, never both.
            parsed.questions.clear();
            return parsed;
        }
        parsed.questions.push_back(std::move(q));
    }
    return parsed;
}

ParsedText saveTestText(ActiveTopic& active, const QStringList& lines, AuthoringMode mode)
{
    // The data folder is the current directory.
    ParsedText parsed = parseTestText(lines, isReadablePictureFile);
    // An empty text or one with a fault returns before any file is touched.
    if (!parsed.saved())
        return parsed;
    // A bank that no test start and no correction would read is not written.
    if (qint64(parsed.questions.size()) > MaxBankQuestions)
        throw AppError(QStringLiteral("В тексте больше %1 вопросов.\n\rНичего не сохранено.")
                           .arg(MaxBankQuestions));

    // The count of all lines, trailing empty ones included, is clamped to the qint32 maximum that
    // the four-byte record holds.
    const auto lineCount = qint32(std::min<qsizetype>(lines.size(), 0x7fffffff));
    // The bank is replaced as a whole: a failure while writing keeps the previous one.
    QByteArray records;
    records.reserve(qsizetype(parsed.questions.size()) * vopros::Size);
    for (const auto& q : parsed.questions)
        records.append(q.encode());
    // The bank is written before its line count, and active is updated only after both writes
    // return, so a throw leaves BankLineCount as it was.
    replaceFileContents(Files::Bank, records);
    writeBankLineCount(lineCount);
    active.BankLineCount = lineCount;
    // Only a new test marks the bank unnamed; a correction leaves BankUnnamed as it was.
    if (mode == AuthoringMode::NewTest)
        active.BankUnnamed = true;
    return parsed;
}

namespace
{

// CR LF, CR and LF alike: each break is one blank.
QString withBreaksAsBlanks(const QString& field)
{
    QString out = field;
    // CR LF is replaced first so that it becomes one blank rather than two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator),
                          QChar(QChar::ParagraphSeparator)})
        out.replace(c, u' ');
    return out;
}

} // namespace

QString bankText(const std::vector<vopros>& questions)
{
    QString text;
    // Two hundred characters per question is only a size hint for the reserve.
    text.reserve(qsizetype(questions.size()) * 200);
    const auto line = [&text](const QString& s) {
        text.append(withBreaksAsBlanks(s));
        text.append(u'\n');
    };
    for (const auto& q : questions) {
        line(q.question);
        for (int slot = 1; slot <= 4; ++slot)
            line(q.answer(slot));
        // The code is written as its decimal digits, so 134 becomes the line "134", which
        // rightAnswerCodeOf reads back as 134.
        line(QString::number(q.rightAnswerCode));
        line(q.pictureFile);
    }
    return text;
}
