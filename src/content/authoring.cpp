#include "content/authoring.h"

#include "common/convert.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/active_topic.h"
#include "content/bank_files.h"

#include <algorithm>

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

qint32 SortedDigitsValue(const QString& word)
{
    // Sorting by the stored codes, not by Unicode, keeps the order the teacher's code page
    // gives letters; digits sort before letters either way.
    QByteArray bytes = toCp1251(word);
    std::sort(bytes.begin(), bytes.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    return strToInt(fromCp1251(bytes));
}

qint32 rightAnswerCodeOf(const QString& line)
{
    const QString word = FirstWord(line);
    if (word.size() >= 2)
        return SortedDigitsValue(word);
    if (word.size() == 1 && word[0] >= u'0' && word[0] <= u'9')
        return word[0].unicode() - u'0';
    return 0;
}

QStringList textLines(QStringView text)
{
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
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

namespace
{

QString lineAt(const QStringList& lines, qsizetype index)
{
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

bool onlyEmptyLines(const QStringList& lines)
{
    for (const QString& line : lines)
        if (!line.isEmpty())
            return false;
    return true;
}

// The fault of a block starting at line k, or nothing; fills the question when there is none.
std::optional<TextFault> parseBlock(const QStringList& lines, qsizetype k, vopros& q)
{
    const auto fault = [&](int offset, const QString& reason) {
        const qsizetype index = k + offset;
        return TextFault{int(k / LinesPerQuestion) + 1, int(index) + 1, lineAt(lines, index),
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
        const QString lost = unstorableCharacters(line);
        if (!lost.isEmpty())
            return fault(offset, QStringLiteral("Эти знаки нельзя сохранить: %1\n\r"
                                                "Замените их или удалите.")
                                     .arg(lost));
        // A line of blanks is not empty: as line six it stores the code 0, as it always has.
        if (line.isEmpty())
            return empty(offset);
        if (offset <= 4) {
            const QString text = shortText(line, vopros::TextCapacity);
            if (offset == 0)
                q.question = text;
            else
                q.setAnswer(offset, text);
        } else if (offset == 5) {
            try {
                q.rightAnswerCode = rightAnswerCodeOf(line);
            } catch (const AppError&) {
                return fault(offset, QStringLiteral("Номера правильных ответов пишутся цифрами, "
                                                    "например 4 или 134."));
            }
        } else {
            q.pictureFile =
                shortText(FirstWord(line.left(vopros::PictureCapacity)), vopros::PictureCapacity);
            if (q.pictureFile.isEmpty())
                return empty(offset);
        }
    }
    return std::nullopt;
}

} // namespace

QString textFaultMessage(const TextFault& fault)
{
    return QStringLiteral("Ошибка в вопросе %1, строка %2:\n\r\"%3\"\n\r%4\n\r"
                          "Ничего не сохранено. Исправьте строку и нажмите \"Сохранить\".")
        .arg(fault.question)
        .arg(fault.line)
        .arg(fault.text, fault.reason);
}

ParsedText parseTestText(const QStringList& lines)
{
    ParsedText parsed;
    if (onlyEmptyLines(lines)) {
        parsed.empty = true;
        return parsed;
    }
    const qsizetype count = lines.size();
    parsed.wentPastFirstBlock = count > LinesPerQuestion;
    for (qsizetype k = 0; k < count; k += LinesPerQuestion) {
        vopros q;
        if (auto fault = parseBlock(lines, k, q)) {
            parsed.fault = std::move(fault);
            parsed.questions.clear();
            return parsed;
        }
        parsed.questions.push_back(std::move(q));
    }
    return parsed;
}

ParsedText saveTestText(ActiveTopic& active, const QStringList& lines)
{
    ParsedText parsed = parseTestText(lines);
    if (!parsed.saved())
        return parsed;
    // A bank that no test start and no correction would read is not written.
    if (qint64(parsed.questions.size()) > MaxBankQuestions)
        throw AppError(QStringLiteral("В тексте больше %1 вопросов.\n\rНичего не сохранено.")
                           .arg(MaxBankQuestions));

    const auto lineCount = qint32(std::min<qsizetype>(lines.size(), 0x7fffffff));
    // The bank is replaced as a whole: a failure while writing keeps the previous one.
    QByteArray records;
    records.reserve(qsizetype(parsed.questions.size()) * vopros::Size);
    for (const auto& q : parsed.questions)
        records.append(q.encode());
    replaceFileContents(Files::Bank, records);
    writeBankLineCount(lineCount);
    active.BankLineCount = lineCount;
    return parsed;
}

namespace
{

// CR LF, CR and LF alike: each break is one blank.
QString withBreaksAsBlanks(const QString& field)
{
    QString out = field;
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
    text.reserve(qsizetype(questions.size()) * 200);
    const auto line = [&text](const QString& s) {
        text.append(withBreaksAsBlanks(s));
        text.append(u'\n');
    };
    for (const auto& q : questions) {
        line(q.question);
        for (int slot = 1; slot <= 4; ++slot)
            line(q.answer(slot));
        line(QString::number(q.rightAnswerCode));
        line(q.pictureFile);
    }
    return text;
}
