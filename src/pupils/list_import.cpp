/*
 * Reads a teacher's class list from a text or CSV file and adds its pupils to a class.
 * readListFile checks the file and reads its bytes. readPupilList decodes them and guesses a field
 * separator. It follows any header row to the name columns and turns each line into a name of
 * surname and first name, or into a numbered reason for skipping it. importClassList adds the
 * names in one changeClassLists step, skips pupils the class already has, and ClassImport::text
 * words the outcome for the teacher.
 */
#include "pupils/list_import.h"

#include "common/errors.h"
#include "common/short_text.h"
#include "pupils/class_lists.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace
{

// A class list of a whole school is a few hundred kilobytes.
constexpr qint64 MaxListFileBytes = 1024 * 1024;
// "Фамилия Имя Отчество" and a name such as "… оглы"; more words are a title or a sentence.
constexpr int MaxNameWords = 4;

QString decodeList(const QByteArray& bytes)
{
    // A byte-order mark decides the encoding and is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    // Without a mark: UTF-8 when every byte fits it, which Windows-1251 text with a
    // Russian letter in it practically never does.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // The decoder is stateless, so its error flag covers this text alone; one invalid sequence
    // sends the whole file to Windows-1251.
    return utf8.hasError() ? fromCp1251(bytes) : text;
}

// The fields of a line split at `separator` (none: the whole line), quotes as in CSV.
QStringList fieldsOf(const QString& line, std::optional<QChar> separator)
{
    // With no separator the trimmed line is the only field.
    if (!separator)
        return {line.trimmed()};
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote is one quote character and the separator is plain
            // text; after the closing quote, further characters join the same field. With ";", the
            // line "Иванов, Иван";7А gives «Иванов, Иван» and «7А».
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            // A quote opens a quoted field only at its start, after blanks alone; a quote inside a
            // word is kept as a character.
            field.clear();
            quoted = true;
        } else if (c == *separator) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended after the loop, so a line ending in the separator gives an empty
    // last field.
    fields.append(field.trimmed());
    return fields;
}

// The separator most of the lines have, outside quotes: tab, ";" or ",". None when the
// lines are "Фамилия Имя" alone.
std::optional<QChar> separatorOf(const QStringList& lines)
{
    std::optional<QChar> best;
    qsizetype bestCount = 0;
    qsizetype nonBlank = 0;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            ++nonBlank;
    // Because the comparison is strict, a tie keeps the earlier candidate: tab, then ";", then
    // ",".
    for (const QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        qsizetype count = 0;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty() && fieldsOf(line, candidate).size() > 1)
                ++count;
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    // At least half the non-blank lines must split. With 10 such lines, 5 that split at ";" choose
    // ";", while 4 choose none and every line is read whole.
    return 2 * bestCount >= nonBlank ? best : std::nullopt;
}

// A header's field reduced to its letters: "Ф. И. О." and "ФИО" are one.
QString headerWord(const QString& field)
{
    QString word;
    // Only lower-case letters and "№" are kept, so "Ф. И. О." becomes "фио".
    for (const QChar c : field.toLower())
        if (c.isLetter() || c == u'№')
            word += c;
    return word;
}

bool isFullNameHeader(const QString& word)
{
    static const QSet<QString> words = {
        QStringLiteral("фио"),          QStringLiteral("фиоученика"),
        QStringLiteral("фиоучащегося"), QStringLiteral("фиообучающегося"),
        QStringLiteral("ученик"),       QStringLiteral("учащийся"),
        QStringLiteral("обучающийся"),  QStringLiteral("фамилияимя"),
        QStringLiteral("фамилияиимя"),  QStringLiteral("фамилияимяотчество"),
    };
    return words.contains(word);
}

// Where the name is: a column with the whole name, or the surname's and the first name's.
struct Columns {
    int fullName = -1;
    int surname = -1;
    int firstName = -1;
};

std::optional<Columns> headerColumns(const QStringList& fields)
{
    Columns columns;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString word = headerWord(fields[i]);
        // Only the first column of each kind counts.
        if (columns.fullName < 0 && isFullNameHeader(word))
            columns.fullName = int(i);
        else if (columns.surname < 0 && word == u"фамилия")
            columns.surname = int(i);
        else if (columns.firstName < 0 && word == u"имя")
            columns.firstName = int(i);
    }
    // A row with neither a full-name nor a surname column is no header, so a lone "Имя" column
    // does not make one.
    if (columns.fullName < 0 && columns.surname < 0)
        return std::nullopt;
    return columns;
}

QStringList wordsOf(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

// Numbering in front of a name: "1.", "1)", "12", "№ 3".
QString withoutNumbering(const QString& field)
{
    // The numbering must be followed by a space or end the text, so "12. Иванов Иван" gives
    // "Иванов Иван"; simplified() first collapses the runs of spaces.
    static const QRegularExpression numbering(QStringLiteral("^№?\\s*[0-9]+\\s*[.)]?(\\s+|$)"));
    return field.simplified().remove(numbering);
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The name's words from the columns of a header, or from the shape of the line.
QStringList nameWords(const QStringList& fields, const std::optional<Columns>& columns)
{
    if (columns) {
        if (columns->fullName >= 0)
            return wordsOf(withoutNumbering(fields.value(columns->fullName)));
        // headerColumns guarantees a surname column here; a column past the line's end gives an
        // empty text and so no words.
        QStringList words = wordsOf(fields.value(columns->surname).simplified());
        if (columns->firstName >= 0)
            words += wordsOf(fields.value(columns->firstName).simplified()).mid(0, 1);
        return words;
    }
    qsizetype at = 0;
    // Without a header, leading fields that hold only numbering are passed over: "3;Петров;Пётр"
    // starts at "Петров", then adds "Пётр" as the first name.
    while (at < fields.size() && withoutNumbering(fields[at]).isEmpty())
        ++at;
    // fields.value gives an empty text past the end, so a line of numbering alone yields no words.
    QStringList words = wordsOf(withoutNumbering(fields.value(at)));
    // "Фамилия;Имя;…": the surname alone, the first name in the next column.
    if (words.size() == 1 && at + 1 < fields.size() && !hasDigit(fields[at + 1]))
        words += wordsOf(fields[at + 1].simplified()).mid(0, 1);
    return words;
}

bool isNameCharacter(QChar c)
{
    // Letters plus space, hyphen, dot and three kinds of apostrophe; a digit or any other sign
    // keeps the line from being a name.
    return c.isLetter() || QStringView(u" -.'’ʼ").contains(c);
}

// The pupil of the words, or the reason the line gives none.
std::optional<QString> nameProblem(const QStringList& words)
{
    if (words.isEmpty())
        return QStringLiteral("нет фамилии и имени");
    const QString all = words.join(u' ');
    if (words.size() > MaxNameWords)
        return QStringLiteral("«%1» — больше %2 слов, это не фамилия и имя")
            .arg(all)
            .arg(MaxNameWords);
    QString wrong;
    // Each wrong character is listed once, in the order it first appears.
    for (const QChar c : all)
        if (!isNameCharacter(c) && !wrong.contains(c))
            wrong += c;
    if (!wrong.isEmpty())
        return QStringLiteral("в «%1» есть знаки, которых в имени не бывает: %2").arg(all, wrong);
    // Only the first two words are checked against the journal's rules and stored; a patronymic
    // passes the character check above but is dropped.
    const QString name = words.mid(0, 2).join(u' ');
    const QString problem = listNameProblem(name, PupilNameCapacity, QStringLiteral("Имя"));
    if (!problem.isEmpty()) {
        // The reason gets a lower-case first letter and loses its final dot, because
        // ClassImport::text places it after "пропущена: " and adds its own dot.
        QString why = problem;
        why.front() = why.front().toLower();
        if (why.endsWith(u'.'))
            why.chop(1);
        return why;
    }
    return std::nullopt;
}

} // namespace

PupilListReading readPupilList(const QByteArray& bytes)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = decodeList(bytes).split(lineBreak);
    // A file ends with a line break; the empty text after it is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The separator is chosen once, from all the lines of the file.
    const std::optional<QChar> separator = separatorOf(lines);

    PupilListReading reading;
    QHash<QString, int> firstLineOf;
    std::optional<Columns> columns;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (line.size() > MaxListLineLength) {
            reading.skipped.push_back(
                {number, QStringLiteral("строка длиннее %1 знаков, это не строка списка")
                             .arg(MaxListLineLength)});
            continue;
        }
        const QStringList fields = fieldsOf(line, separator);
        // A line of separators and blanks alone, such as ";;", is passed over silently, as a blank
        // line is.
        if (std::all_of(fields.begin(), fields.end(), [](const QString& f) { return f.isEmpty(); }))
            continue;
        if (const auto header = headerColumns(fields)) {
            // A header names the columns for the lines after it, until a later header replaces it;
            // the header row itself is reported as skipped.
            columns = header;
            reading.skipped.push_back({number, QStringLiteral("заголовок таблицы")});
            continue;
        }
        const QStringList words = nameWords(fields, columns);
        if (const auto problem = nameProblem(words)) {
            reading.skipped.push_back({number, *problem});
            continue;
        }
        const QString name = words.mid(0, 2).join(u' ');
        const QString key = pupilKey(name);
        // Repeats are found by pupilKey; the first line keeps the name, and each repeat is skipped
        // with a reason naming that line.
        if (const auto first = firstLineOf.constFind(key); first != firstLineOf.cend()) {
            reading.skipped.push_back(
                {number, QStringLiteral("«%1» — повтор строки %2").arg(name).arg(*first)});
            continue;
        }
        firstLineOf.insert(key, number);
        reading.pupils.push_back({number, name});
    }
    return reading;
}

QByteArray readListFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw AppError(IoText::FileNotFound, fileName);
    if (!info.isFile())
        throw AppError(QStringLiteral("«%1» — не файл списка: это папка, канал или устройство.")
                           .arg(info.fileName()),
                       fileName);
    if (info.size() > MaxListFileBytes)
        throw AppError(QStringLiteral("Файл «%1» слишком велик для списка класса (больше 1 МБ).")
                           .arg(info.fileName()),
                       fileName);
    QFile file(fileName);
    // errno is cleared so that a value left by an earlier call is not reported; when open sets
    // none, access denied is reported.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : EACCES, fileName);
    // The read is capped, so a file that grew after the size check is read no further than the
    // limit plus one byte.
    return file.read(MaxListFileBytes + 1);
}

QString ClassImport::text() const
{
    // read counts the names taken from the file and added counts those stored; each name read but
    // not added appears among the skipped lines.
    QString text = QStringLiteral("Класс «%1»: прочитано учеников — %2, добавлено — %3.")
                       .arg(className)
                       .arg(read)
                       .arg(added);
    for (const SkippedLine& line : skipped)
        text += QStringLiteral("\nСтрока %1 пропущена: %2.").arg(line.number).arg(line.why);
    return text;
}

ClassImport importClassList(const QString& fileName, const QString& className,
                            const QString& listsFile)
{
    // The file is read and parsed before the lists are touched; when it holds no pupils, the lists
    // file is not written and no class is created.
    const PupilListReading reading = readPupilList(readListFile(fileName));
    ClassImport result;
    result.className = className.trimmed();
    result.read = qint64(reading.pupils.size());
    result.skipped = reading.skipped;
    if (!reading.pupils.empty()) {
        changeClassLists(
            [&](ClassLists& lists) {
                // A missing class is created in the same step as its pupils, so both are stored
                // together or not at all.
                if (!lists.find(className))
                    lists.addClass(className);
                result.className = lists.require(className).name;
                for (const ListLine& line : reading.pupils) {
                    const SchoolClass& schoolClass = lists.require(className);
                    // pupilOf also answers to aliases, so a name already assigned to a pupil is
                    // not added again; such a line is skipped and reported under the name as
                    // stored.
                    if (const Pupil* known = schoolClass.pupilOf(pupilKey(line.name))) {
                        result.skipped.push_back(
                            {line.number, QStringLiteral("«%1» уже в классе «%2»")
                                              .arg(known->name, schoolClass.name)});
                        continue;
                    }
                    lists.addPupil(className, line.name);
                    ++result.added;
                }
            },
            listsFile);
    }
    // Lines skipped while reading and lines already in the class are merged by line number; the
    // sort is stable, so equal numbers keep their order.
    std::stable_sort(
        result.skipped.begin(), result.skipped.end(),
        [](const SkippedLine& a, const SkippedLine& b) { return a.number < b.number; });
    return result;
}
