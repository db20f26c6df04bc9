#include "content/authoring.h"

#include "common/convert.h"
#include "common/file_names.h"
#include "common/program_state.h"
#include "common/record_file.h"
#include "common/short_text.h"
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

} // namespace

ParsedText parseTestText(const QStringList& lines)
{
    ParsedText parsed;
    const qsizetype count = lines.size();
    qsizetype k = 0;
    // The first block is always looked at, so that an empty text is reported as well.
    do {
        parsed.wentPastFirstBlock = k >= LinesPerQuestion;
        vopros q;
        q.question = shortText(lineAt(lines, k), vopros::TextCapacity);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, shortText(lineAt(lines, k + slot), vopros::TextCapacity));
        const QString codeLine = lineAt(lines, k + 5);
        try {
            q.rightAnswerCode = rightAnswerCodeOf(codeLine);
        } catch (const AppError& e) {
            parsed.conversionError = e;
            return parsed;
        }
        const QString picture = lineAt(lines, k + 6).left(vopros::PictureCapacity);
        q.pictureFile = shortText(FirstWord(picture), vopros::PictureCapacity);

        const bool valid = !q.question.isEmpty() && !q.answer1.isEmpty() && !q.answer2.isEmpty() &&
                           !q.answer3.isEmpty() && !q.answer4.isEmpty() && !codeLine.isEmpty() &&
                           !q.pictureFile.isEmpty();
        if (!valid) {
            parsed.faultyBlock = true;
            return parsed;
        }
        parsed.questions.push_back(std::move(q));
        k += LinesPerQuestion;
    } while (k < count);
    return parsed;
}

ParsedText saveTestText(const QStringList& lines)
{
    const auto lineCount = qint32(std::min<qsizetype>(lines.size(), 0x7fffffff));
    writeBankLineCount(lineCount);
    Program.BankLineCount = lineCount;

    ParsedText parsed = parseTestText(lines);
    // The bank is replaced as a whole: a failure while writing keeps the previous one.
    QByteArray records;
    records.reserve(qsizetype(parsed.questions.size()) * vopros::Size);
    for (const auto& q : parsed.questions)
        records.append(q.encode());
    replaceFileContents(Files::Bank, records);

    if (parsed.conversionError)
        throw *parsed.conversionError;
    return parsed;
}

QString bankText(const std::vector<vopros>& questions)
{
    QString text;
    text.reserve(qsizetype(questions.size()) * 200);
    const auto line = [&text](const QString& s) {
        text.append(s);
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
