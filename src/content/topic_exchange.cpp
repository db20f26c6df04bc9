/*
 * Imports a GIFT or Aiken question file as a new topic, exports a topic into such a file, and
 * turns each outcome into a report text. Import runs readImportFile, which checks, decodes and
 * parses the file. It then runs importAsNewTopic, which checks the name, takes the topic-list
 * lock, writes the new question file and only then appends the entry, removing the file when the
 * append fails. Export encodes the topic's questions in memory and writes the target only when at
 * least one was written. Failures are AppError texts; the two command functions print them to err
 * and return 1.
 */
#include "content/topic_exchange.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_lock.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/bank_files.h"
#include "content/exchange_aiken.h"
#include "content/exchange_gift.h"
#include "content/question_file.h"
#include "content/topics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <limits>

namespace
{

// Lists notes under a heading, at most `room` of them (all when room < 0); returns how
// many it listed.
int appendNotes(QString& text, const QString& heading, const QStringList& notes, int room)
{
    // No heading is added when there are no notes or no room. A negative room lists them all.
    if (notes.isEmpty() || room == 0)
        return 0;
    const int shown = room < 0 ? int(notes.size()) : std::min(int(notes.size()), room);
    text += u'\n' + heading + u'\n';
    for (int i = 0; i < shown; ++i)
        text += notes[i] + u'\n';
    return shown;
}

// Adds the count left out. For example, 35 notes with 20 shown gives a line for 15 more; nothing
// is added when all were shown.
void appendRest(QString& text, int total, int shown)
{
    if (total > shown)
        text += QStringLiteral("… и ещё %1\n").arg(total - shown);
}

QStringList lineNotes(const std::vector<ExchangeNote>& notes)
{
    QStringList lines;
    for (const auto& n : notes)
        lines.append(QStringLiteral("строка %1: %2").arg(n.where).arg(n.text));
    return lines;
}

QStringList questionNotes(const std::vector<ExchangeNote>& notes,
                          const std::vector<vopros>& questions)
{
    QStringList lines;
    for (const auto& n : notes) {
        // Positions count questions from 1, so position 3 labels questions[2]. A position of 0
        // becomes a huge index under the unsigned cast, so, like any position past the end, it
        // shows the bare note text.
        const auto index = size_t(n.where - 1);
        lines.append(
            index < questions.size()
                ? QStringLiteral("%1: %2").arg(questionLabel(n.where, questions[index]), n.text)
                : n.text);
    }
    return lines;
}

QString skippedHeading()
{
    return QStringLiteral("Пропущены (номер строки в файле и причина):");
}

// A box that lists thousands of lines runs off the screen with its button: it lists this
// many, and the whole list goes into the report file it names.
constexpr int NotesInABox = 20;
const QString ReportFile = QStringLiteral("отчёт.txt");

// The notes under their heading, at most NotesInABox of them; the full text goes into the
// report file of the data folder when they are more.
void appendListedNotes(QString& text, const QString& heading, const QStringList& notes)
{
    // The text is copied before the capped listing, so the report file gets the same opening
    // followed by every note rather than the shortened list.
    QString full = text;
    const int shown = appendNotes(text, heading, notes, NotesInABox);
    // All notes fit in the box, so no report file is written.
    if (shown == notes.size())
        return;
    appendRest(text, int(notes.size()), shown);
    appendNotes(full, heading, notes, -1);
    // The file's absolute path is named only after the write succeeds.
    try {
        replaceFileContents(ReportFile, full.toUtf8());
        text += QStringLiteral("Полный список — в файле «%1».\n")
                    .arg(QDir::toNativeSeparators(QFileInfo(ReportFile).absoluteFilePath()));
    } catch (const AppError&) {
        // The box still says how many more there are.
    }
}

// The skipped lines go through appendListedNotes, so a long list lands in the report file and the
// box stays short.
QString nothingToImport(const ReadQuestions& read)
{
    QString text = QStringLiteral("В файле нет вопросов, которые можно импортировать "
                                  "(формат %1). Импортируются вопросы с выбором из четырёх "
                                  "ответов.\n")
                       .arg(exchangeFormatName(read.format));
    appendListedNotes(text, skippedHeading(), lineNotes(read.skipped));
    return text.trimmed();
}

// Files::Topics is looked up by its relative name, so this depends on the current directory being
// the data folder.
void requireTopicList()
{
    if (!QFileInfo::exists(Files::Topics))
        throw AppError(QStringLiteral("В текущей папке нет файла «%1»: темы хранятся в папке "
                                      "данных программы.")
                           .arg(Files::Topics));
}

} // namespace

QString ImportReport::text(int maxNotes) const
{
    // The total is imported plus skipped. For example, 40 imported and 3 skipped reads 40 of 43.
    const int total = int(read.questions.size() + read.skipped.size());
    QString out = QStringLiteral("Импортировано вопросов: %1 из %2 (формат %3).\n"
                                 "Новая тема «%4» записана в файл %5. Чтобы дать её как тест, "
                                 "выберите её в окне «Темы».\n")
                      .arg(read.questions.size())
                      .arg(total)
                      .arg(exchangeFormatName(read.format), topicName, fileName);
    const QStringList skipped = lineNotes(read.skipped);
    const QStringList changed = lineNotes(read.changed);
    const int shownSkipped = appendNotes(out, skippedHeading(), skipped, maxNotes);
    appendRest(out, int(skipped.size()), shownSkipped);
    // The changed list gets what remains of maxNotes after the skipped ones. With maxNotes 20 and
    // 15 skipped shown, at most 5 changed are listed; a negative maxNotes lists everything in
    // both.
    const int room = maxNotes < 0 ? -1 : std::max(0, maxNotes - shownSkipped);
    const int shownChanged =
        appendNotes(out, QStringLiteral("Изменены при переносе:"), changed, room);
    appendRest(out, int(changed.size()), shownChanged);
    return out.trimmed();
}

QString ExportReport::text(int maxNotes) const
{
    // written.written counts the questions actually encoded; questions.size() counts all of the
    // topic's questions.
    QString out = QStringLiteral("Записано вопросов: %1 из %2 (формат %3) в файл «%4».\n")
                      .arg(written.written)
                      .arg(questions.size())
                      .arg(exchangeFormatName(format), fileName);
    const QStringList skipped = questionNotes(written.skipped, questions);
    const QStringList pictures = questionNotes(written.pictures, questions);
    const int shownSkipped = appendNotes(out, QStringLiteral("Не записаны:"), skipped, maxNotes);
    appendRest(out, int(skipped.size()), shownSkipped);
    const int room = maxNotes < 0 ? -1 : std::max(0, maxNotes - shownSkipped);
    const int shownPictures = appendNotes(
        out, QStringLiteral("Записаны без рисунков; перенесите эти файлы рисунков вручную:"),
        pictures, room);
    appendRest(out, int(pictures.size()), shownPictures);
    return out.trimmed();
}

// Checks go from cheap to costly: existence, kind, reported size, then the real read. A file
// reported as too large is refused before any of it is loaded.
ReadQuestions readImportFile(const QString& path)
{
    // A name handed in may hold control characters that would drive the terminal.
    const QString shown = shownFileName(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(isUnreadableName(path) ? unreadableNameMessage(path)
                                              : QStringLiteral("Файл «%1» не найден.").arg(shown));
    if (!info.isFile())
        throw AppError(QStringLiteral("«%1» — не файл.").arg(shown));
    if (info.size() > MaxImportFileSize)
        throw AppError(QStringLiteral("Файл «%1» слишком велик для файла вопросов (больше %2 МБ).")
                           .arg(shown)
                           .arg(MaxImportFileSize / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл «%1».").arg(shown));
    // Reading one byte past the limit catches a file that grew after the size check; a read of
    // exactly the limit could not tell a full-sized file from a longer one.
    QByteArray bytes = file.read(MaxImportFileSize + 1);
    if (bytes.size() > MaxImportFileSize)
        throw AppError(QStringLiteral("Файл «%1» слишком велик для файла вопросов (больше %2 МБ).")
                           .arg(shown)
                           .arg(MaxImportFileSize / (1024 * 1024)));
    file.close();

    // The bytes go as soon as they are text, so that the reading holds the file once.
    DecodedText decoded = decodeQuestionFile(bytes);
    bytes = QByteArray();
    ReadQuestions read = readQuestionText(decoded);
    // Dropped once parsed, so only the parsed questions stay in memory.
    decoded = DecodedText();
    // A failure carries its own text in read.failure. A read without failure but with no questions
    // is reported together with its skipped lines.
    if (read.failed())
        throw AppError(
            QStringLiteral("Файл «%1» нельзя импортировать.\n%2").arg(shown, read.failure));
    if (read.questions.empty())
        throw AppError(nothingToImport(read));
    // One topic file holds at most MaxBankQuestions records, the same limit readRecords enforces
    // when the file is read back.
    if (qint64(read.questions.size()) > MaxBankQuestions)
        throw AppError(QStringLiteral("В файле «%1» больше %2 вопросов: столько не вмещает одна "
                                      "тема.")
                           .arg(shown)
                           .arg(MaxBankQuestions));
    return read;
}

ImportReport importAsNewTopic(const ReadQuestions& read, const QString& topicName)
{
    // Every name and content check runs before the lock is taken or any file is written.
    if (topicName.isEmpty())
        throw AppError(QStringLiteral("ВВедите имя темы"));
    if (read.questions.empty())
        throw AppError(nothingToImport(read));
    // The name is filed exactly as given or not at all: a cut or altered name, or one that
    // another topic carries, would make the new topic indistinguishable from an old one,
    // whose file "Удалить" on the new entry would then delete.
    if (singleLine(topicName) != topicName)
        throw AppError(QStringLiteral("Имя темы не может содержать перевод строки или "
                                      "управляющие знаки."));
    if (const QString lost = unstorableCharacters(topicName); !lost.isEmpty())
        throw AppError(
            QStringLiteral("В имени темы есть знаки, которые нельзя сохранить: %1").arg(lost));
    // The length is counted in QString units, so the shortText call below receives a name that
    // already fits.
    if (topicName.size() > tema::TextCapacity)
        throw AppError(QStringLiteral("Имя темы длиннее %1 знаков (в нём %2). Сократите его.")
                           .arg(tema::TextCapacity)
                           .arg(topicName.size()));
    requireTopicList();
    // Refused before the topic's file is made, with the cause: the write that finds it out
    // has only the runtime's "File access denied" to say.
    if (!QFileInfo(Files::Topics).isWritable())
        throw AppError(
            QStringLiteral("Файл «%1» открыт только для чтения: новая тема не "
                           "записана.\n\rРазрешите запись в этот файл и повторите.")
                .arg(QDir::toNativeSeparators(QFileInfo(Files::Topics).absoluteFilePath())));
    // The lock is held to the end of the function, so the duplicate check, the number choice and
    // the append all work on the same list, which is read twice under it.
    const FileLock lock(Files::Topics, TopicListLockWaitMs);
    // Names match exactly and case-sensitively against every entry.
    if (firstTopicIndexNamed(readTopics(), topicName))
        throw AppError(QStringLiteral("Тема «%1» уже есть. Выберите для новой темы другое имя.")
                           .arg(topicName));

    tema topic;
    topic.topicName = shortText(topicName, tema::TextCapacity);
    // The number is one whose entry and file are both free: a question file left behind by
    // someone else is never overwritten.
    topic.fileNumber = nextTopicNumber(readTopics());
    topic.fileName = topicFileName(topic.fileNumber);

    QByteArray records;
    // Each encode yields exactly vopros::Size bytes, so the reserve is exact and the records
    // follow the read order.
    records.reserve(qsizetype(read.questions.size()) * vopros::Size);
    for (const auto& q : read.questions)
        records += q.encode();
    // The question file is written before the entry, so an entry never points at a missing file.
    replaceFileContents(topic.fileName, records);
    try {
        appendTopic(topic);
    } catch (const AppError&) {
        // Without its entry the new file belongs to nobody.
        QFile::remove(topic.fileName);
        throw;
    }
    return ImportReport{topic.topicName, topic.fileName, read};
}

ExchangeFormat exportFormatFor(const QString& fileName, const QString& choice)
{
    // With no choice given, only the .aiken ending picks Aiken; .gift, .txt and any other name get
    // GIFT. A given choice is compared case-insensitively and overrides the ending, so notes.txt
    // with "aiken" writes Aiken.
    if (choice.isEmpty())
        return fileName.endsWith(QStringLiteral(".aiken"), Qt::CaseInsensitive)
                   ? ExchangeFormat::Aiken
                   : ExchangeFormat::Gift;
    if (choice.compare(QStringLiteral("gift"), Qt::CaseInsensitive) == 0)
        return ExchangeFormat::Gift;
    if (choice.compare(QStringLiteral("aiken"), Qt::CaseInsensitive) == 0)
        return ExchangeFormat::Aiken;
    throw AppError(QStringLiteral("Неизвестный формат «%1»: укажите gift или aiken.").arg(choice));
}

ExportReport exportTopic(const QString& topicName, const QString& fileName, ExchangeFormat format)
{
    // The target is checked before the topic is read. topicFileOf takes the last entry of that
    // name and refuses a file name outside the dannyeN.dat form.
    requireTopicList();
    requireExportTarget(fileName);
    const QString source = topicFileOf(readTopics(), topicName);
    if (!QFileInfo(source).isFile())
        throw AppError(QStringLiteral("Файл темы «%1» (%2) не найден.").arg(topicName, source));

    ExportReport report;
    report.topicName = topicName;
    report.fileName = fileName;
    report.format = format;
    report.questions = readQuestions(source);
    // Encoding happens in memory, and the target is touched only after this check passes.
    report.written = format == ExchangeFormat::Aiken ? writeAiken(report.questions, topicName)
                                                     : writeGift(report.questions, topicName);
    // When no question was written the call throws and the target stays as it was. The reasons go
    // through appendListedNotes and may spill into the report file.
    if (report.written.written == 0) {
        QString text = report.questions.empty()
                           ? QStringLiteral("В теме «%1» нет вопросов.").arg(topicName)
                           : QStringLiteral("Ни один вопрос темы «%1» нельзя записать в формате "
                                            "%2.\n")
                                 .arg(topicName, exchangeFormatName(format));
        appendListedNotes(text, QStringLiteral("Причины:"),
                          questionNotes(report.written.skipped, report.questions));
        throw AppError(text.trimmed());
    }
    writeExportFile(fileName, report.written.bytes);
    return report;
}

// Imports in one step for the command line. text() gets no limit here, so every note is printed.
int importCommand(const QString& file, const QString& topicName, QTextStream& out, QTextStream& err)
{
    try {
        const ImportReport report = importAsNewTopic(readImportFile(file), topicName);
        out << report.text() << '\n';
        out.flush();
        return 0;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        err.flush();
        return 1;
    }
}

// An unknown format word throws from exportFormatFor inside the try, so it too goes to err with
// exit code 1.
int exportCommand(const QString& topicName, const QString& file, const QString& format,
                  QTextStream& out, QTextStream& err)
{
    try {
        const ExportReport report = exportTopic(topicName, file, exportFormatFor(file, format));
        out << report.text() << '\n';
        out.flush();
        return 0;
    } catch (const AppError& e) {
        err << e.text() << '\n';
        err.flush();
        return 1;
    }
}
