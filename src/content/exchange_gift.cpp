/*
 * Reads and writes the GIFT format. readGiftLines groups non-comment lines into one Block per
 * question, ending it at a blank line, a $CATEGORY line or a line that closes the answer braces.
 * readBlock turns each block into a ParsedChoice or a skip reason, or sets a failure for braces
 * left open or nested. Texts are unescaped and, after an [html] marker, reduced to plain text.
 * writeGift writes each usable question with = and ~ marks or percentage weights, escaping
 * reserved characters so the text reads back unchanged.
 */
#include "content/exchange_gift.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace
{

// The characters a backslash escapes: unescape turns a backslash and one of these into the
// character alone, and escapeGift puts a backslash before each.
constexpr QStringView Escapable = u"~=#{}:\\";

// The lines of one question, without its comment lines, and where each came from.
struct Block {
    // The block's lines joined with '\n', in the order they came.
    QString text;
    // The source line number of each joined line, index for index.
    std::vector<int> lineOf;
    int depth = 0;       // of unescaped braces
    bool opened = false; // an unescaped { came

    int firstLine() const { return lineOf.empty() ? 0 : lineOf.front(); }
    int lineAt(qsizetype pos) const
    {
        // Counting the breaks before pos gives the joined line that holds it: a position in the
        // third line has two breaks before it and maps to lineOf[2]. The index is capped at the
        // last line.
        const auto index = size_t(text.left(pos).count(u'\n'));
        return lineOf[std::min(index, lineOf.size() - 1)];
    }
};

qsizetype findUnescaped(QStringView s, QStringView chars, qsizetype from)
{
    // A backslash skips the character after it, so "\{" is never found as a brace; the result is
    // -1 when nothing matches from from on.
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (chars.contains(s[i]))
            return i;
    }
    return -1;
}

qsizetype findUnescapedPair(QStringView s, QStringView pair, qsizetype from)
{
    // Finds a two-character mark such as "::" or "->" whose first character is not escaped.
    for (qsizetype i = from; i + 1 < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == pair[0] && s[i + 1] == pair[1])
            return i;
    }
    return -1;
}

// Follows the braces of a question's line; true when the line ends right after the
// brace that closes its answers.
bool closesAnswers(QStringView line, int& depth, bool& opened)
{
    // depth and opened carry over from earlier lines of the block, and depth never drops below
    // zero. "text {=a ~b}" gives true, while "{=a} more" gives false because text follows the
    // brace.
    qsizetype lastClose = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') {
            ++i;
        } else if (line[i] == u'{') {
            ++depth;
            opened = true;
        } else if (line[i] == u'}') {
            depth = std::max(0, depth - 1);
            lastClose = i;
        }
    }
    return opened && depth == 0 && lastClose >= 0 && line.sliced(lastClose + 1).trimmed().isEmpty();
}

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    // A backslash and "n" becomes a line break, an escapable character loses its backslash, and
    // any other pair is kept as typed, so "\{" gives "{" while "\q" stays "\q". A lone backslash
    // at the end is kept.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar next = s[i + 1];
            if (Escapable.contains(next))
                out += next;
            else if (next == u'n')
                out += u'\n';
            else
                out += s.sliced(i, 2);
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Drops a leading text-format marker; true when it was [html].
bool stripFormatMarker(QString& s)
{
    // The marker is looked for in the trimmed text, ignoring case. When it is found, s becomes the
    // trimmed text after it; otherwise s is left unchanged.
    const QString start = s.trimmed();
    for (const auto marker : {u"[html]", u"[moodle]", u"[plain]", u"[markdown]"}) {
        const QStringView m(marker);
        if (start.startsWith(m, Qt::CaseInsensitive)) {
            s = start.mid(m.size());
            return m == u"[html]";
        }
    }
    return false;
}

QString decodeEntity(QStringView name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("laquo"), QStringLiteral("«")},
        {QStringLiteral("raquo"), QStringLiteral("»")},
        {QStringLiteral("ndash"), QStringLiteral("–")},
        {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("hellip"), QStringLiteral("…")},
        {QStringLiteral("deg"), QStringLiteral("°")},
        {QStringLiteral("times"), QStringLiteral("×")},
        {QStringLiteral("minus"), QStringLiteral("−")},
        {QStringLiteral("plusmn"), QStringLiteral("±")},
        {QStringLiteral("middot"), QStringLiteral("·")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},
        {QStringLiteral("rdquo"), QStringLiteral("”")},
        {QStringLiteral("bdquo"), QStringLiteral("„")},
        {QStringLiteral("lsquo"), QStringLiteral("‘")},
        {QStringLiteral("rsquo"), QStringLiteral("’")},
        {QStringLiteral("sup2"), QStringLiteral("²")},
        {QStringLiteral("sup3"), QStringLiteral("³")},
        {QStringLiteral("frac12"), QStringLiteral("½")},
    };
    // A numeric reference is decimal, or hexadecimal after x or X. Zero, values above 0x10FFFF and
    // surrogates give an empty string, which makes the caller keep the & as typed.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.sliced(2).toUInt(&ok, 16)
                              : name.sliced(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    // Named entities are looked up in lower case, and an unknown name gives an empty string.
    return named.value(name.toString().toLower());
}

// The plain text a browser would show for a short piece of HTML: tags dropped (breaks
// and paragraphs become blanks, as a record holds one line), entities decoded.
QString htmlToPlain(QStringView html)
{
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        // A < counts as a tag only before a letter, / or !, so "a < b" stays as text. Each tag
        // becomes one blank, and a tag with no closing > copies the rest of the text and stops.
        if (c == u'<' && i + 1 < html.size() &&
            (html[i + 1].isLetter() || html[i + 1] == u'/' || html[i + 1] == u'!')) {
            const qsizetype end = html.indexOf(u'>', i);
            if (end < 0) {
                out += html.sliced(i);
                break;
            }
            out += u' ';
            i = end;
        } else if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            // An entity is decoded only when a non-empty name ends with ; at most ten characters
            // on; "&amp;" has end - i = 4. Otherwise the & is kept and scanning goes on after it.
            const QString decoded = end > i + 1 && end - i <= 10
                                        ? decodeEntity(html.sliced(i + 1, end - i - 1))
                                        : QString();
            if (decoded.isEmpty()) {
                out += c;
            } else {
                out += decoded;
                i = end;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString finishText(const QString& raw, bool html)
{
    // Unescaping comes first, and simplified afterwards collapses the blanks left by tags and
    // breaks into single spaces.
    const QString text = unescape(raw);
    return (html ? htmlToPlain(text) : text).simplified();
}

struct Answer {
    // '=' or '~', the mark that began the answer.
    QChar mark;
    QString body;
};

// Splits the part between the braces at every unescaped = and ~. Nothing when text other
// than blanks stands before the first mark.
std::optional<std::vector<Answer>> splitAnswers(QStringView inside)
{
    std::vector<Answer> answers;
    // " =a ~b" gives two answers, marked = and ~, with bodies "a " and "b"; "x =a" gives nothing.
    qsizetype at = findUnescaped(inside, u"=~", 0);
    if (at < 0 || !inside.first(at).trimmed().isEmpty())
        return std::nullopt;
    while (at >= 0) {
        const qsizetype next = findUnescaped(inside, u"=~", at + 1);
        const qsizetype end = next < 0 ? inside.size() : next;
        // A body runs from after its mark up to the next unescaped mark or the end.
        answers.push_back({inside[at], inside.sliced(at + 1, end - at - 1).toString()});
        at = next;
    }
    return answers;
}

void readBlock(const Block& block, ReadQuestions& into)
{
    const QString& s = block.text;
    const int line = block.firstLine();
    const auto skip = [&](const QString& reason) { into.skipped.push_back({line, reason}); };

    qsizetype pos = 0;
    // Leading blanks are skipped so that a title "::" may follow them.
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    QString title;
    if (s.sliced(pos).startsWith(u"::")) {
        // The closing "::" is looked for after the opening one, and a title left open skips the
        // question.
        const qsizetype end = findUnescapedPair(s, u"::", pos + 2);
        if (end < 0)
            return skip(QStringLiteral("название вопроса не закрыто знаками ::"));
        title = s.sliced(pos + 2, end - pos - 2);
        pos = end + 2;
    }

    const qsizetype open = findUnescaped(s, u"{", pos);
    if (open < 0)
        return skip(QStringLiteral("нет вариантов ответа в фигурных скобках { }"));
    // Looks for either brace after the first {: a } closes it, while a { found first means a brace
    // was opened inside.
    const qsizetype close = findUnescaped(s, u"{}", open + 1);
    // A brace opened again and closed before the first one is: braces nested, not left open.
    const auto nested = [&] {
        const qsizetype inner = findUnescaped(s, u"}", close + 1);
        return inner >= 0 && findUnescaped(s, u"}", inner + 1) >= 0;
    };
    // Nested braces set the read's failure rather than skipping the question, naming the line of
    // the inner {.
    if (close >= 0 && s[close] == u'{' && nested()) {
        into.failure = QStringLiteral("Строка %1: внутри фигурных скобок { } открыта ещё одна "
                                      "скобка {. Уберите её или напишите \\{, если это "
                                      "знак в тексте ответа.")
                           .arg(block.lineAt(close));
        return;
    }
    // No } after the first {, or a { with no second } after it, is reported as a brace left open,
    // at the line of the first {.
    if (close < 0 || s[close] == u'{') {
        into.failure = QStringLiteral("Строка %1: фигурная скобка { не закрыта. Закройте её "
                                      "знаком } перед пустой строкой, которая отделяет "
                                      "следующий вопрос.")
                           .arg(block.lineAt(open));
        return;
    }
    const QString after = s.sliced(close + 1);
    // A second answer part after the closing brace skips the question.
    if (findUnescaped(after, u"{", 0) >= 0)
        return skip(QStringLiteral("после } снова идёт {: два вопроса в одной строке или "
                                   "вопрос с несколькими пропусками"));

    QString rawText = s.sliced(pos, open - pos);
    // The marker is taken only from the text before the brace, and its HTML flag also applies to
    // every answer.
    const bool html = stripFormatMarker(rawText);
    // A text that goes on after the answers is a sentence with a gap in it.
    if (!after.trimmed().isEmpty())
        rawText += QStringLiteral(" _____ ") + after;
    ParsedChoice choice;
    choice.line = line;
    choice.text = finishText(rawText, html);
    // Hand-written files sometimes put the whole question into its title.
    if (choice.text.isEmpty())
        choice.text = finishText(title, false);

    const QString inside = s.sliced(open + 1, close - open - 1).trimmed();
    // Empty braces, a leading #, or a T/F head make the question an essay, numeric or true/false
    // one. Feedback after # is cut off before comparing, so "{T#right}" still counts as
    // true/false.
    if (inside.isEmpty())
        return skip(QStringLiteral("эссе"));
    if (inside.startsWith(u'#'))
        return skip(QStringLiteral("числовой вопрос"));
    const qsizetype feedback = findUnescaped(inside, u"#", 0);
    const QString head = (feedback < 0 ? inside : inside.first(feedback)).trimmed().toUpper();
    if (head == u"T" || head == u"F" || head == u"TRUE" || head == u"FALSE")
        return skip(QStringLiteral("вопрос «верно/неверно»"));

    const auto answers = splitAnswers(inside);
    if (!answers)
        return skip(QStringLiteral("варианты ответа не отмечены знаками = и ~"));
    // Only "=" answers: the pairs of a matching question, or the accepted answers of a
    // short-answer one.
    if (std::none_of(answers->begin(), answers->end(),
                     [](const Answer& a) { return a.mark == u'~'; })) {
        const bool pairs = std::any_of(answers->begin(), answers->end(), [](const Answer& a) {
            return findUnescapedPair(a.body, u"->", 0) >= 0;
        });
        return skip(pairs ? QStringLiteral("вопрос на соответствие")
                          : QStringLiteral("вопрос с кратким ответом"));
    }

    // Matches a leading weight such as "%50%" or "% -33,3 %"; a decimal comma is read as a point,
    // and the weight is removed from the body.
    static const QRegularExpression weight(QStringLiteral("^%\\s*([-+]?\\d+(?:[.,]\\d+)?)\\s*%"));
    for (const auto& a : *answers) {
        // Text after an unescaped # is the answer's feedback and is dropped.
        const qsizetype hash = findUnescaped(a.body, u"#", 0);
        QString body = (hash < 0 ? a.body : a.body.first(hash)).trimmed();
        std::optional<double> percent;
        if (const auto m = weight.match(body); m.hasMatch()) {
            percent = m.captured(1).replace(u',', u'.').toDouble();
            body = body.sliced(m.capturedLength());
        }
        const bool answerHtml = stripFormatMarker(body) || html;
        choice.answers.append(finishText(body, answerHtml));
        // A positive weight marks a correct answer; "=" without one is the full mark.
        choice.correct.append(percent ? *percent > 0 : a.mark == u'=');
    }
    acceptChoice(choice, into);
}

// A text written into a GIFT file so that it reads back as the same text.
QString escapeGift(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    // The text goes through singleLine first, then each escapable character gets a backslash.
    for (const QChar c : singleLine(text)) {
        if (Escapable.contains(c))
            out += u'\\';
        out += c;
    }
    // A text that begins like a comment, a category, a format marker or a weight gets an
    // explicit [plain] in front, which every reader drops again.
    static const QRegularExpression ambiguous(
        QStringLiteral("^(//|\\$CATEGORY|\\[(html|moodle|plain|markdown)\\]|%)"),
        QRegularExpression::CaseInsensitiveOption);
    // The match is made on the trimmed result, so leading blanks do not hide a "//" or "%".
    if (ambiguous.match(out.trimmed()).hasMatch())
        out.prepend(QStringLiteral("[plain]"));
    return out;
}

QString weightText(int correctCount)
{
    // One hundred over the count, with five decimals and trailing zeros and point removed: 2 gives
    // "50", 3 gives "33.33333", 4 gives "25".
    QString w = QString::number(100.0 / correctCount, 'f', 5);
    while (w.endsWith(u'0'))
        w.chop(1);
    if (w.endsWith(u'.'))
        w.chop(1);
    return w;
}

} // namespace

ReadQuestions readGiftLines(QStringView text)
{
    ReadQuestions result;
    result.format = ExchangeFormat::Gift;
    Block block;
    // Only a block holding lines is read, and the block is reset either way.
    const auto flush = [&] {
        if (!block.lineOf.empty())
            readBlock(block, result);
        block = Block();
    };
    TextLines lines(text);
    QStringView line;
    int number = 0;
    while (!result.stopsAt(number) && lines.next(line, number)) {
        const QStringView t = line.trimmed();
        // Comment lines are dropped even inside a question, without ending it.
        if (t.startsWith(u"//"))
            continue;
        // A blank or $CATEGORY line ends the current question; the category itself is not kept.
        if (t.isEmpty() || t.startsWith(u"$CATEGORY:", Qt::CaseInsensitive)) {
            flush();
            continue;
        }
        if (!block.lineOf.empty())
            block.text += u'\n';
        // The line is stored untrimmed, and the '\n' before it lets Block::lineAt map positions
        // back to source lines.
        block.text += line;
        block.lineOf.push_back(number);
        // Hand-written files often lack the blank line between questions: a line that ends
        // by closing the answers ends the question too.
        if (closesAnswers(line, block.depth, block.opened)) {
            flush();
            continue;
        }
        // A block that grows past MaxQuestionLines lines without closing its answers sets a
        // failure naming its first line.
        if (block.lineOf.size() > size_t(MaxQuestionLines))
            result.failure = QStringLiteral("Строка %1: вопрос, который начинается в этой строке, "
                                            "длиннее %2 строк. Между вопросами GIFT нужна "
                                            "пустая строка.")
                                 .arg(block.firstLine())
                                 .arg(MaxQuestionLines);
    }
    // The last block, which may lack a closing line, is read unless stopsAt holds.
    if (!result.stopsAt(number))
        flush();
    result.stopsAt(number);
    return result;
}

WrittenQuestions writeGift(const std::vector<vopros>& questions, const QString& topicName)
{
    WrittenQuestions out;
    // The heading is a comment line, so readGiftLines skips it when the file is read back.
    QString text = QStringLiteral("// Тема «%1», вопросов: %2. Записано программой «Зачёт».\r\n")
                       .arg(singleLine(topicName))
                       .arg(questions.size());
    for (size_t i = 0; i < questions.size(); ++i) {
        const vopros& q = questions[i];
        const int number = int(i + 1);
        const QList<int> correct = correctSlots(q.rightAnswerCode);
        // Each skip is numbered by the question's position from 1, and the question is left out of
        // the text.
        if (correct.isEmpty()) {
            out.skipped.push_back({number, QStringLiteral("код верных ответов %1 не называет "
                                                          "ответов с 1 по 4")
                                               .arg(q.rightAnswerCode)});
            continue;
        }
        if (q.question.trimmed().isEmpty()) {
            out.skipped.push_back({number, QStringLiteral("нет текста вопроса")});
            continue;
        }
        bool emptyAnswer = false;
        for (int slot = 1; slot <= 4; ++slot)
            emptyAnswer = emptyAnswer || q.answer(slot).trimmed().isEmpty();
        if (emptyAnswer) {
            out.skipped.push_back({number, QStringLiteral("один из ответов пуст")});
            continue;
        }

        // A blank line comes before every question, so each block is separated as readGiftLines
        // expects.
        text += QStringLiteral("\r\n");
        if (q.hasPicture()) {
            out.pictures.push_back({number, q.pictureFile});
            // The picture is named in a comment line, which readers skip.
            text += QStringLiteral("// Рисунок к вопросу: %1\r\n").arg(singleLine(q.pictureFile));
        }
        text += escapeGift(q.question) + QStringLiteral(" {\r\n");
        // With one correct answer the marks are "=" and "~"; with two, each correct answer gets
        // "~%50%" from weightText.
        const QString right = correct.size() == 1
                                  ? QStringLiteral("=")
                                  : QStringLiteral("~%%1%").arg(weightText(int(correct.size())));
        // With several correct answers a wrong choice takes the whole mark away, so that the
        // platform counts the question right only when it is answered as here.
        const QString wrong = correct.size() == 1 ? QStringLiteral("~") : QStringLiteral("~%-100%");
        // Answers are written tab-indented in slot order, one per line.
        for (int slot = 1; slot <= 4; ++slot)
            text += QStringLiteral("\t") + (correct.contains(slot) ? right : wrong) +
                    escapeGift(q.answer(slot)) + QStringLiteral("\r\n");
        text += QStringLiteral("}\r\n");
        ++out.written;
    }
    // The whole text is encoded as UTF-8.
    out.bytes = text.toUtf8();
    return out;
}
