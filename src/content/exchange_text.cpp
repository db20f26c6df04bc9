#include "content/exchange_text.h"

#include "common/short_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace
{

// Tabs, line ends and the form feeds of old printouts occur in texts; the DOS end-of-file
// mark is dropped. Any other control character means the file holds something else.
bool isForeignControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\v' && u != u'\f' && u != 0x1A;
}

// Fits a text into a field of the record, noting what had to change.
QString fit(const QString& text, int capacity, const QString& part, QStringList& cut,
            QStringList& replaced)
{
    const QByteArray bytes = toCp1251(text);
    if (bytes.size() > capacity)
        cut.append(part);
    if (fromCp1251(bytes) != text)
        replaced.append(part);
    return shortText(text, capacity);
}

// How a text that fails as UTF-8 looks: the number of well-formed multi-byte characters,
// of bytes that fit no character, and the line of the first such byte.
struct Utf8Damage {
    qsizetype characters = 0;
    qsizetype faults = 0;
    int firstFaultLine = 0;
    // Control characters no text holds: the file is binary, not damaged text.
    bool controls = false;
};

Utf8Damage utf8Damage(QByteArrayView bytes)
{
    Utf8Damage damage;
    int line = 1;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = quint8(bytes[i]);
        if (b == '\n')
            ++line;
        if (b < 0x80) {
            damage.controls =
                damage.controls || (b != '\n' && b != '\r' && isForeignControl(QChar(char16_t(b))));
            ++i;
            continue;
        }
        const int length = b >= 0xC2 && b <= 0xDF   ? 2
                           : b >= 0xE0 && b <= 0xEF ? 3
                           : b >= 0xF0 && b <= 0xF4 ? 4
                                                    : 0;
        int taken = 1;
        while (length > 0 && taken < length && i + taken < bytes.size() &&
               (quint8(bytes[i + taken]) & 0xC0) == 0x80)
            ++taken;
        if (length > 0 && taken == length) {
            ++damage.characters;
        } else {
            if (damage.faults++ == 0)
                damage.firstFaultLine = line;
        }
        i += taken;
    }
    return damage;
}

} // namespace

QString exchangeFormatName(ExchangeFormat format)
{
    return format == ExchangeFormat::Aiken ? QStringLiteral("Aiken") : QStringLiteral("GIFT");
}

bool TextLines::next(QStringView& line, int& number)
{
    if (position_ >= text_.size())
        return false;
    qsizetype end = position_;
    while (end < text_.size() && text_[end] != u'\n' && text_[end] != u'\r')
        ++end;
    line = text_.sliced(position_, end - position_);
    number = ++number_;
    if (end < text_.size() && text_[end] == u'\r' && end + 1 < text_.size() &&
        text_[end + 1] == u'\n')
        ++end;
    position_ = end + 1;
    return true;
}

bool ReadQuestions::stopsAt(int line)
{
    if (qsizetype(skipped.size()) > MaxQuestionsRead && failure.isEmpty())
        failure = QStringLiteral("Строка %1: в файле больше %2 вопросов, которые нельзя "
                                 "импортировать; это не похоже на файл вопросов.")
                      .arg(line)
                      .arg(MaxQuestionsRead);
    return failed() || qsizetype(questions.size()) > MaxQuestionsRead;
}

DecodedText decodeQuestionFile(QByteArrayView bytes)
{
    DecodedText out;
    QString& text = out.text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16(bytes.sliced(2));
    } else {
        // Valid UTF-8 is taken as UTF-8: Russian text in Windows-1251 is practically never
        // valid UTF-8, while the reverse guess would garble every UTF-8 file.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError()) {
            // Let go before the other reading, so that the two texts are never held at once.
            text = QString();
            // Mostly good UTF-8 with a stray byte, or a last letter cut in half, is a
            // damaged UTF-8 file: read as Windows-1251 it would be stored as gibberish.
            const Utf8Damage damage = utf8Damage(bytes);
            if (damage.characters > damage.faults && !damage.controls) {
                out.failure = QStringLiteral("Строка %1: файл записан в UTF-8, но в этой строке "
                                             "есть байт, которого в UTF-8 быть не может (файл "
                                             "повреждён или обрезан). Исправьте строку и "
                                             "сохраните файл снова.")
                                  .arg(damage.firstFaultLine);
                return out;
            }
            text = fromCp1251(bytes);
        }
    }
    TextLines lines(text);
    QStringView line;
    int number = 0;
    while (lines.next(line, number)) {
        for (const QChar c : line) {
            if (isForeignControl(c)) {
                out.failure = QStringLiteral("Строка %1: это не текстовый файл (в нём есть "
                                             "двоичные данные, например байт %2). Сохраните "
                                             "вопросы как обычный текст.")
                                  .arg(number)
                                  .arg(int(c.unicode()));
                text = QString();
                return out;
            }
        }
    }
    // Removed in place: the mark is no line end, so no line changes its number.
    text.remove(QChar(0x1A));
    return out;
}

void acceptChoice(const ParsedChoice& choice, ReadQuestions& into)
{
    const auto skip = [&](const QString& reason) { into.skipped.push_back({choice.line, reason}); };
    if (choice.text.isEmpty())
        return skip(QStringLiteral("нет текста вопроса"));
    if (choice.answers.size() != 4)
        return skip(
            QStringLiteral("вариантов ответа %1, а нужно четыре").arg(choice.answers.size()));
    for (int i = 0; i < 4; ++i)
        if (choice.answers[i].isEmpty())
            return skip(QStringLiteral("вариант ответа %1 пуст").arg(i + 1));

    qint32 code = 0;
    for (int i = 0; i < 4; ++i)
        if (choice.correct.value(i))
            code = code * 10 + (i + 1);
    if (code == 0)
        return skip(QStringLiteral("ни один вариант не отмечен как верный"));

    QStringList cut;
    QStringList replaced;
    vopros q;
    q.question =
        fit(choice.text, vopros::TextCapacity, QStringLiteral("текст вопроса"), cut, replaced);
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, fit(choice.answers[slot - 1], vopros::TextCapacity,
                              QStringLiteral("ответ %1").arg(slot), cut, replaced));
    q.rightAnswerCode = code;
    q.pictureFile = QStringLiteral("n");
    into.questions.push_back(q);
    into.lines.push_back(choice.line);

    if (!cut.isEmpty())
        into.changed.push_back({choice.line, QStringLiteral("обрезано до %1 знаков: %2")
                                                 .arg(vopros::TextCapacity)
                                                 .arg(cut.join(QStringLiteral(", ")))});
    if (!replaced.isEmpty())
        into.changed.push_back(
            {choice.line, QStringLiteral("знаки, которых нет в кодировке Windows-1251, "
                                         "заменены на «?»: %1")
                              .arg(replaced.join(QStringLiteral(", ")))});
}

QList<int> correctSlots(qint32 rightAnswerCode)
{
    if (rightAnswerCode <= 0)
        return {};
    QList<int> slots;
    for (qint32 rest = rightAnswerCode; rest > 0; rest /= 10) {
        const int digit = int(rest % 10);
        if (digit < 1 || digit > 4)
            return {};
        if (!slots.contains(digit))
            slots.append(digit);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

QString singleLine(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return out;
}

QString questionLabel(int number, const vopros& question)
{
    constexpr int Shown = 40;
    QString start = question.question.left(Shown).trimmed();
    if (question.question.size() > Shown)
        start += u'…';
    return QStringLiteral("вопрос %1 («%2»)").arg(number).arg(start);
}
