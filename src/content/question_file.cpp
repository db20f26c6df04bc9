// Which reader a question file goes to: the one entry point for any file a user hands in.
#include "content/question_file.h"

#include "content/exchange_aiken.h"
#include "content/exchange_gift.h"

#include <QRegularExpression>

namespace
{

bool isAikenAnswerLine(const QString& trimmed)
{
    static const QRegularExpression answer(QStringLiteral("^ANSWER\\s*:"),
                                           QRegularExpression::CaseInsensitiveOption);
    return answer.match(trimmed).hasMatch();
}

bool hasUnescapedBrace(const QString& line)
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
    const DecodedText decoded = decodeQuestionFile(bytes);
    if (!decoded.failure.isEmpty()) {
        ReadQuestions failed;
        failed.failure = decoded.failure;
        return failed;
    }
    int firstTextLine = 0;
    int giftMarks = 0;
    int aikenMarks = 0;
    for (qsizetype i = 0; i < decoded.lines.size(); ++i) {
        const QString t = decoded.lines[i].trimmed();
        if (t.isEmpty())
            continue;
        if (firstTextLine == 0)
            firstTextLine = int(i + 1);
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
        return readGiftLines(decoded.lines);
    if (giftMarks == 0)
        return readAikenLines(decoded.lines);
    // Braces occur in the texts of Aiken questions and "ANSWER:" in those of GIFT ones:
    // the format that makes more questions of the file is the file's format.
    ReadQuestions gift = readGiftLines(decoded.lines);
    ReadQuestions aiken = readAikenLines(decoded.lines);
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
    return readGiftLines(decoded.lines);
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
    return readAikenLines(decoded.lines);
}
