/*
 * Keeps the topic list, a file of fixed tema records each holding a topic name, its question file
 * dannyeN.dat and the number N. It also moves question files between topics and the working bank.
 * Reads go through RecordFile with count limits, and the list itself is only rewritten whole
 * through replaceFileContents. fileNewTopic and deleteFirstTopicNamed hold the topic-list lock
 * while they read and change the list; appendTopic and removeTopicEntry take none themselves.
 * Filing or activating a topic ends by recording the active name and the bank's line count.
 */
#include "content/topics.h"

#include "common/errors.h"
#include "common/file_lock.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "content/active_topic.h"
#include "content/authoring.h"
#include "content/bank_files.h"
#include "content/question_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace
{
// Record layout: the name at 0, the file name at 256 and the number at 512, each text field
// TextCapacity bytes.
constexpr int FileNameOffset = 256;
constexpr int NumberOffset = 512;
const QString TopicsWord = QStringLiteral("тем");

// Uses the platform's file operations when one is set, and a single static SystemFileOps
// otherwise.
FileOps& fileOps()
{
    static SystemFileOps system;
    return platform().files ? *platform().files : system;
}

// Fails when the file holds more than MaxBankQuestions records, before any record is read.
QByteArray readRecords(const QString& fileName)
{
    RecordFile file(fileName, vopros::Size);
    file.open();
    file.requireCountAtMost(MaxBankQuestions, QuestionsWord);
    QByteArray records;
    records.reserve(file.count() * vopros::Size);
    while (!file.atEnd())
        records.append(file.read());
    return records;
}

void requireRoomForTopic(qint64 topics)
{
    if (topics >= MaxTopics)
        throw AppError(QStringLiteral("В файле \"%1\" уже %2 тем, больше он не вмещает.\n\r"
                                      "Удалите ненужные темы в окне \"Темы\".")
                           .arg(Files::Topics)
                           .arg(MaxTopics));
}

// The line count is questions × LinesPerQuestion, capped at the qint32 maximum. The same number
// goes to the stored count and to the active topic.
void writeBankLines(ActiveTopic& active, qint64 questions)
{
    const auto lines =
        qint32(std::min<qint64>(questions * LinesPerQuestion, std::numeric_limits<qint32>::max()));
    writeBankLineCount(lines);
    active.BankLineCount = lines;
}

} // namespace

QByteArray tema::encode() const
{
    QByteArray record(Size, '\0');
    putShortText(record.data(), TextCapacity, topicName);
    putShortText(record.data() + FileNameOffset, TextCapacity, fileName);
    putInt32(record.data() + NumberOffset, fileNumber);
    return record;
}

tema tema::decode(const char* record)
{
    tema t;
    t.topicName = getShortText(record, TextCapacity);
    t.fileName = getShortText(record + FileNameOffset, TextCapacity);
    t.fileNumber = getInt32(record + NumberOffset);
    return t;
}

QString topicFileName(qint32 number)
{
    // Number 7 gives dannye7.dat, the form isTopicFileName accepts.
    return QStringLiteral("dannye%1.dat").arg(number);
}

std::vector<tema> readTopics()
{
    RecordFile file(Files::Topics, tema::Size);
    file.open();
    file.requireCountAtMost(MaxTopics, TopicsWord);
    std::vector<tema> topics;
    topics.reserve(size_t(file.count()));
    QByteArray record(tema::Size, Qt::Uninitialized);
    while (!file.atEnd()) {
        file.read(record.data());
        topics.push_back(tema::decode(record.constData()));
    }
    return topics;
}

QStringList topicNames(const std::vector<tema>& topics)
{
    QStringList names;
    names.reserve(qsizetype(topics.size()));
    for (const auto& t : topics)
        names.append(t.topicName);
    return names;
}

// Searches upward from the largest number in use. It skips a number that an entry carries, whose
// file name an entry uses in any letter case, or whose file already exists; entries 1, 2 and 5
// with dannye6.dat on disk give 7.
qint32 nextTopicNumber(const std::vector<tema>& topics)
{
    qint32 largest = 0;
    for (const auto& t : topics)
        largest = std::max(largest, t.fileNumber);
    const auto taken = [&topics](qint32 number) {
        const QString file = topicFileName(number);
        for (const auto& t : topics)
            if (t.fileNumber == number || t.fileName.compare(file, Qt::CaseInsensitive) == 0)
                return true;
        return QFileInfo::exists(file);
    };
    // The increment comes before the test, so the last number tried is the qint32 maximum itself
    // without overflowing.
    for (qint32 number = largest; number < std::numeric_limits<qint32>::max();) {
        ++number;
        if (!taken(number))
            return number;
    }
    // A damaged entry may hold the largest number there is; the numbers below it are
    // mostly free.
    for (qint32 number = 1; number < largest; ++number)
        if (!taken(number))
            return number;
    throw AppError(QStringLiteral("Нет свободного номера для файла темы"));
}

void appendTopic(const tema& topic)
{
    // The list is rewritten whole, so that a failed write never leaves a torn entry.
    RecordFile file(Files::Topics, tema::Size);
    // The count is checked against MaxTopics before the old entries are read, so a full list is
    // refused without a write.
    file.open();
    file.requireCountAtMost(MaxTopics, TopicsWord);
    requireRoomForTopic(file.count());
    const QByteArray entries = file.readAll();
    file.close();
    replaceFileContents(Files::Topics, entries + topic.encode());
}

std::optional<tema> lastTopicNamed(const std::vector<tema>& topics, const QString& name)
{
    // Searches from the back, so with duplicate names the latest entry wins; firstTopicIndexNamed
    // finds the earliest.
    for (auto it = topics.rbegin(); it != topics.rend(); ++it)
        if (it->topicName == name)
            return *it;
    return std::nullopt;
}

std::optional<qsizetype> firstTopicIndexNamed(const std::vector<tema>& topics, const QString& name)
{
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].topicName == name)
            return qsizetype(i);
    return std::nullopt;
}

void removeTopicEntry(qint64 index)
{
    RecordFile file(Files::Topics, tema::Size);
    file.open();
    const qint64 n = file.count();
    // An index outside 0..n−1 leaves the file as it is.
    if (index < 0 || index >= n)
        return;
    QByteArray records = file.readAll();
    file.close();
    // The last entry takes the place of the deleted one.
    records.replace(index * tema::Size, tema::Size, records.mid((n - 1) * tema::Size, tema::Size));
    // Entry order is not kept: with A B C D, deleting B gives A D C, and deleting D just drops it.
    records.truncate((n - 1) * tema::Size);
    replaceFileContents(Files::Topics, records);
}

std::optional<tema> deleteFirstTopicNamed(const QString& name)
{
    const FileLock lock(Files::Topics, TopicListLockWaitMs);
    const auto topics = readTopics();
    const auto index = firstTopicIndexNamed(topics, name);
    if (!index)
        return std::nullopt;
    const tema topic = topics[size_t(*index)];
    // Only a file name of the dannyeN.dat form is removed from disk; the entry goes either way.
    if (isTopicFileName(topic.fileName))
        fileOps().remove(topic.fileName);
    removeTopicEntry(*index);
    return topic;
}

bool isTopicFileName(const QString& fileName)
{
    // N has one to ten digits and no leading zero.
    static const QRegularExpression form(QStringLiteral("^dannye[1-9][0-9]{0,9}\\.dat$"));
    return form.match(fileName).hasMatch();
}

void requireTopicFileName(const QString& fileName)
{
    if (!isTopicFileName(fileName))
        throw AppError(
            QStringLiteral("Недопустимое имя файла темы в \"temy.dat\": \"%1\"").arg(fileName));
}

QString topicFileOf(const std::vector<tema>& topics, const QString& name)
{
    const auto topic = lastTopicNamed(topics, name);
    if (!topic)
        throw AppError(QStringLiteral("Тема \"%1\" не найдена в \"temy.dat\"").arg(name));
    requireTopicFileName(topic->fileName);
    return topic->fileName;
}

void copyQuestionFile(const QString& source, const QString& target)
{
    replaceFileContents(target, readRecords(source));
}

void appendQuestionFile(const QString& source, const QString& target)
{
    const QByteArray added = readRecords(source);
    const QByteArray kept = readRecords(target);
    // The count is in whole records. When the sum exceeds MaxBankQuestions, the target keeps its
    // old contents.
    if ((kept.size() + added.size()) / vopros::Size > MaxBankQuestions)
        throw AppError(QStringLiteral("Вместе с вопросами файла \"%1\" в файле \"%2\" было "
                                      "бы больше %3 вопросов.\n\rВопросы не добавлены.")
                           .arg(source, target)
                           .arg(MaxBankQuestions));
    replaceFileContents(target, kept + added);
}

// The name is cut to TextCapacity by shortText, whereas importAsNewTopic refuses a name that is
// too long.
tema fileNewTopic(ActiveTopic& active, const QString& name)
{
    const FileLock lock(Files::Topics, TopicListLockWaitMs);
    const auto topics = readTopics();
    requireRoomForTopic(qint64(topics.size()));
    tema topic;
    topic.fileNumber = nextTopicNumber(topics);
    topic.topicName = shortText(name, tema::TextCapacity);
    topic.fileName = topicFileName(topic.fileNumber);
    // Checked again right before the copy: whatever happened since, an existing file is
    // some topic's questions.
    if (QFileInfo::exists(topic.fileName))
        throw AppError(QStringLiteral("Файл \"%1\" уже есть в папке данных; новая тема не "
                                      "записана, чтобы не затереть его.")
                           .arg(topic.fileName));

    // The questions first: a failure then leaves no entry without its file and no active
    // topic that does not exist.
    copyQuestionFile(Files::Bank, topic.fileName);
    appendTopic(topic);
    active.BankUnnamed = false;
    active.setName(topic.topicName);
    writeActiveTopicName(active.name());
    // The line count comes from the bank just copied, written after the active name.
    writeBankLines(active, countBankQuestions(Files::Bank));
    return topic;
}

void saveCorrectedTopic(const QString& activeName)
{
    // Replaces the whole file of the last entry of that name with the bank.
    const QString target = topicFileOf(readTopics(), activeName);
    copyQuestionFile(Files::Bank, target);
}

void activateTopic(ActiveTopic& active, const QString& name)
{
    const QString source = topicFileOf(readTopics(), name);
    // The source must exist and hold no more than MaxBankQuestions records before the copy. When
    // the copy fails, a read-only folder is reported ahead of the general access error.
    if (!QFileInfo(source).isFile())
        throw AppError(IoText::FileNotFound, source);
    // The copy would make a bank that no test start and no correction reads.
    if (countRecords(source, vopros::Size) > MaxBankQuestions)
        throw AppError(tooLargeFileMessage(source, MaxBankQuestions, QuestionsWord));
    if (!fileOps().copyOver(source, Files::Bank)) {
        if (const auto problem = readOnlyFolderProblem(Files::Bank))
            throw AppError(*problem);
        throw AppError(IoText::AccessDenied, Files::Bank);
    }

    active.BankUnnamed = false;
    active.setName(shortText(name, tema::TextCapacity));
    writeActiveTopicName(active.name());
    writeBankLines(active, countBankQuestions(Files::Bank));
}

void appendTopicToBank(const QString& name)
{
    const QString source = topicFileOf(readTopics(), name);
    // Fails without change when the combined count would exceed MaxBankQuestions.
    appendQuestionFile(source, Files::Bank);
}
