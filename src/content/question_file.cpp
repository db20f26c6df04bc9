// Which reader a question file goes to: the one entry point for any file a user hands in.
#include "content/question_file.h"

#include "content/exchange_aiken.h"
#include "content/exchange_gift.h"

namespace
{

// "ANSWER", any blanks, then ":"; without a regular expression, which would want a string
// of its own for every line of a large file.
bool isAikenAnswerLine(QStringView trimmed)
{
    constexpr QStringView Word = u"ANSWER";
    if (!trimmed.startsWith(Word, Qt::CaseInsensitive))
        return false;
    QStringView rest = trimmed.sliced(Word.size());
    while (!rest.isEmpty() && rest.front().isSpace())
        rest = rest.sliced(1);
    return rest.startsWith(u':');
}

bool hasUnescapedBrace(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'{')
            return true;
    }
    return false;
}

} // namespace

ReadQuestions readQuestionFile(QByteArrayView bytes)
{
    return readQuestionText(decodeQuestionFile(bytes));
}

ReadQuestions readQuestionText(const DecodedText& decoded)
{
    if (!decoded.failure.isEmpty()) {
        ReadQuestions failed;
        failed.failure = decoded.failure;
        return failed;
    }
    int firstTextLine = 0;
    int giftMarks = 0;
    int aikenMarks = 0;
    TextLines lines(decoded.text);
    QStringView line;
    int number = 0;
    while (lines.next(line, number)) {
        const QStringView t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (firstTextLine == 0)
            firstTextLine = number;
        if (t.startsWith(u"//"))
            continue;
        if (isAikenAnswerLine(t))
            ++aikenMarks;
        if (hasUnescapedBrace(t))
            ++giftMarks;
    }
    ReadQuestions result;
    if (firstTextLine == 0) {
        result.failure = QStringLiteral("Строка 1: файл пуст, в нём нет ни одного вопроса.");
        return result;
    }
    if (giftMarks == 0 && aikenMarks == 0) {
        result.failure =
            QStringLiteral("Строка %1: файл не похож ни на GIFT, ни на Aiken: в нём нет ни "
                           "вариантов ответа в фигурных скобках { } (GIFT), ни строк "
                           "«ANSWER: буква» (Aiken).")
                .arg(firstTextLine);
        return result;
    }
    if (aikenMarks == 0)
        return readGiftLines(decoded.text);
    if (giftMarks == 0)
        return readAikenLines(decoded.text);
    // Braces occur in the texts of Aiken questions and "ANSWER:" in those of GIFT ones:
    // the format that makes more questions of the file is the file's format.
    ReadQuestions gift = readGiftLines(decoded.text);
    ReadQuestions aiken = readAikenLines(decoded.text);
    const auto score = [](const ReadQuestions& r) {
        return r.failed() ? -1 : qsizetype(r.questions.size());
    };
    if (score(gift) != score(aiken))
        return score(gift) > score(aiken) ? gift : aiken;
    return aikenMarks > giftMarks ? aiken : gift;
}

ReadQuestions readGift(QByteArrayView bytes)
{
    const DecodedText decoded = decodeQuestionFile(bytes);
    if (!decoded.failure.isEmpty()) {
        ReadQuestions failed;
        failed.failure = decoded.failure;
        return failed;
    }
    return readGiftLines(decoded.text);
}

ReadQuestions readAiken(QByteArrayView bytes)
{
    const DecodedText decoded = decodeQuestionFile(bytes);
    if (!decoded.failure.isEmpty()) {
        ReadQuestions failed;
        failed.format = ExchangeFormat::Aiken;
        failed.failure = decoded.failure;
        return failed;
    }
    return readAikenLines(decoded.text);
}
