/*
 * Reads and writes the Aiken text format. readAikenLines walks the text line by line, gathering
 * question text and lettered options into a Pending question until an ANSWER line closes it.
 * finish then checks the answer letter and hands a ParsedChoice to acceptChoice, or records why
 * the question was skipped. writeAiken skips, with a reason, every question with no single correct
 * answer, an empty text or answer, or a text that would read back as an option or ANSWER line. It
 * writes the rest lettered A to D with CR LF breaks, as UTF-8.
 */
#include "content/exchange_aiken.h"

#include <QRegularExpression>

#include <optional>

namespace
{

// Russian teachers type the letters of a hand-written file on either keyboard and in
// either case: a Cyrillic "А", "В" or "С" is the Latin letter it looks like, "b" is "B",
// and a file lettered "а) б) в) г)" works as well.
QChar normalLetter(QChar c)
{
    // The Cyrillic capitals listed look like the Latin letters at the same index, and lookup
    // happens after toUpper, so "с" becomes "С" and then "C". Other letters are only upper-cased,
    // so "б" becomes "Б" and is compared as it stands.
    static const QString cyrillic = QStringLiteral("АВСЕНКМОРТХ");
    static const QString latin = QStringLiteral("ABCEHKMOPTX");
    const QChar upper = c.toUpper();
    const qsizetype at = cyrillic.indexOf(upper);
    return at >= 0 ? latin[at] : upper;
}

const QRegularExpression& optionLine()
{
    // One letter, then a dot or a bracket, then optionally blanks and the answer: "B) 12" captures
    // "B" and "12", "B)" alone matches with an empty answer, and "B)x" does not match and counts
    // as question text.
    static const QRegularExpression option(QStringLiteral("^([A-Za-zА-Яа-яЁё])[.)](?:\\s+(.*))?$"));
    return option;
}

const QRegularExpression& answerLine()
{
    // Case-insensitive and tolerant of blanks before the colon, so "answer: b" and "Answer :B"
    // both match; the capture is everything after the colon.
    static const QRegularExpression answer(QStringLiteral("^ANSWER\\s*:(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return answer;
}

// A question being gathered: line is where it began, lineCount its non-empty lines so far, and
// letters and answers the options in the order they came.
struct Pending {
    int line = 0;
    int lineCount = 0;
    QStringList text;
    QList<QChar> letters;
    QStringList answers;
};

void finish(const Pending& p, const QString& answerValue, ReadQuestions& into)
{
    const auto skip = [&](const QString& reason) { into.skipped.push_back({p.line, reason}); };
    // The checks run in a fixed order, so a question is skipped for the first problem found, and
    // each skip names the question's first line.
    if (p.answers.isEmpty())
        return skip(QStringLiteral("нет вариантов ответа"));
    const QString value = answerValue.trimmed();
    if (value.isEmpty())
        return skip(QStringLiteral("в строке «ANSWER:» не указана буква верного ответа"));
    if (value.size() != 1 || !value[0].isLetter())
        return skip(
            QStringLiteral("в строке «ANSWER:» должна быть одна буква, а стоит «%1»").arg(value));
    // A letter's first index differs from its own index only when it appeared earlier; for letters
    // A, B, A the check fails at the third.
    for (qsizetype i = 0; i < p.letters.size(); ++i)
        if (p.letters.indexOf(p.letters[i]) != i)
            return skip(
                QStringLiteral("буква %1 повторяется в вариантах ответа").arg(p.letters[i]));
    // The answer letter is normalised like the option letters, so "ANSWER: с" typed in Cyrillic
    // finds the option "C)".
    const qsizetype right = p.letters.indexOf(normalLetter(value[0]));
    if (right < 0)
        return skip(
            QStringLiteral("буквы %1 из строки «ANSWER:» нет среди вариантов ответа").arg(value));

    ParsedChoice choice;
    choice.line = p.line;
    choice.text = p.text.join(u' ').simplified();
    choice.answers = p.answers;
    // One flag per answer, true only at the matched option's index.
    for (qsizetype i = 0; i < p.answers.size(); ++i)
        choice.correct.append(i == right);
    acceptChoice(choice, into);
}

} // namespace

ReadQuestions readAikenLines(QStringView text)
{
    ReadQuestions result;
    result.format = ExchangeFormat::Aiken;
    std::optional<Pending> pending;
    // Records the pending question as lacking an ANSWER line and discards it.
    const auto unfinished = [&] {
        result.skipped.push_back(
            {pending->line, QStringLiteral("нет строки «ANSWER:» с буквой верного ответа")});
        pending.reset();
    };
    TextLines lines(text);
    QStringView line;
    int lineNumber = 0;
    while (!result.stopsAt(lineNumber) && lines.next(line, lineNumber)) {
        const QString t = line.trimmed().toString();
        if (t.isEmpty())
            continue;
        // The count grows only while a question is pending, its first line already counting as 1.
        // Going past MaxQuestionLines ends the whole read with a failure rather than a skip.
        if (pending && ++pending->lineCount > MaxQuestionLines) {
            result.failure = QStringLiteral("Строка %1: вопрос, который начинается в этой строке, "
                                            "длиннее %2 строк. После вариантов ответа каждого "
                                            "вопроса нужна строка «ANSWER: буква».")
                                 .arg(pending->line)
                                 .arg(MaxQuestionLines);
            return result;
        }
        if (const auto m = answerLine().match(t); m.hasMatch()) {
            // An ANSWER line closes the pending question whether finish accepts it or skips it.
            if (!pending)
                result.skipped.push_back(
                    {lineNumber, QStringLiteral("строка «ANSWER:» без вопроса перед ней")});
            else
                finish(*pending, m.captured(1), result);
            pending.reset();
            continue;
        }
        if (const auto m = optionLine().match(t); m.hasMatch()) {
            // An option line with no question before it still opens one, whose text stays empty.
            if (!pending)
                pending = Pending{lineNumber, 1, {}, {}, {}};
            pending->letters.append(normalLetter(m.captured(1)[0]));
            pending->answers.append(m.captured(2).simplified());
            continue;
        }
        // A text line after the answers begins the next question: this one had no answer.
        if (pending && !pending->answers.isEmpty())
            unfinished();
        if (!pending)
            pending = Pending{lineNumber, 1, {}, {}, {}};
        pending->text.append(t);
    }
    // A question still pending at the end had no ANSWER line and is recorded as unfinished, unless
    // stopsAt holds at the last line number.
    if (pending && !result.stopsAt(lineNumber))
        unfinished();
    result.stopsAt(lineNumber);
    return result;
}

WrittenQuestions writeAiken(const std::vector<vopros>& questions, const QString& topicName)
{
    Q_UNUSED(topicName); // Aiken has no comments to carry it
    WrittenQuestions out;
    QString text;
    static const QString letters = QStringLiteral("ABCD");
    // Skips and pictures are numbered by position in the list, from 1.
    for (size_t i = 0; i < questions.size(); ++i) {
        const vopros& q = questions[i];
        const int number = int(i + 1);
        const QList<int> correct = correctSlots(q.rightAnswerCode);
        const auto skip = [&](const QString& reason) { out.skipped.push_back({number, reason}); };
        if (correct.isEmpty()) {
            skip(QStringLiteral("код верных ответов %1 не называет ответов с 1 по 4")
                     .arg(q.rightAnswerCode));
            continue;
        }
        if (correct.size() > 1) {
            skip(QStringLiteral("несколько верных ответов, а Aiken передаёт только один"));
            continue;
        }
        const QString question = q.question.simplified();
        if (question.isEmpty()) {
            skip(QStringLiteral("нет текста вопроса"));
            continue;
        }
        // A text such as "A. Pushkin wrote..." matches the option pattern and would be split
        // wrongly on reading back, so it is skipped.
        if (optionLine().match(question).hasMatch() || answerLine().match(question).hasMatch()) {
            skip(QStringLiteral("текст вопроса начинается как строка варианта ответа или "
                                "«ANSWER:»"));
            continue;
        }
        bool emptyAnswer = false;
        // Any answer that is blank after simplifying skips the whole question.
        for (int slot = 1; slot <= 4; ++slot)
            emptyAnswer = emptyAnswer || q.answer(slot).simplified().isEmpty();
        if (emptyAnswer) {
            skip(QStringLiteral("один из ответов пуст"));
            continue;
        }

        // Pictures are only listed in out; the Aiken text itself does not name them.
        if (q.hasPicture())
            out.pictures.push_back({number, q.pictureFile});
        // Questions are separated by one blank line, with none before the first.
        if (out.written > 0)
            text += QStringLiteral("\r\n");
        text += question + QStringLiteral("\r\n");
        for (int slot = 1; slot <= 4; ++slot)
            text += QStringLiteral("%1) %2\r\n")
                        .arg(letters[slot - 1])
                        .arg(q.answer(slot).simplified());
        // The single correct slot picks its letter, so slot 3 writes "ANSWER: C".
        text += QStringLiteral("ANSWER: %1\r\n").arg(letters[correct.front() - 1]);
        ++out.written;
    }
    out.bytes = text.toUtf8();
    return out;
}
