/*
 * Reads and writes the question bank, its line count and the active topic name through RecordFile
 * and whole-file replacement. Question files are sequences of fixed-size vopros records, decoded
 * or encoded one by one. The line count is a single four-byte record, and the name file holds
 * 256-byte records of which only the last is read. Every writer builds the full contents in memory
 * and passes them to replaceFileContents in one call.
 */
#include "content/bank_files.h"

#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"

namespace
{
// The line count file holds one record with a single int32.
constexpr int KvRecordSize = 4;
// One byte of the record less than its size is given to the short text, so the name's capacity is
// 255.
constexpr int FatRecordSize = 256;
} // namespace

qint64 countBankQuestions(const QString& fileName)
{
    return countRecords(fileName, vopros::Size);
}

std::vector<vopros> readQuestions(const QString& fileName)
{
    // One read for the whole file: a test start and a correction read every record, and
    // record by record a large bank costs more in system calls than in decoding.
    RecordFile file(fileName, vopros::Size);
    file.open();
    file.requireCountAtMost(MaxBankQuestions, QuestionsWord);
    const QByteArray bytes = file.readAll();
    // Integer division drops a trailing partial record, if there is one.
    const qsizetype count = bytes.size() / vopros::Size;
    std::vector<vopros> questions;
    questions.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        questions.push_back(vopros::decode(bytes.constData() + i * vopros::Size));
    return questions;
}

std::vector<vopros> readQuestionsAt(const QString& fileName, const std::vector<qint32>& positions)
{
    RecordFile file(fileName, vopros::Size);
    file.open();
    std::vector<vopros> questions;
    questions.reserve(positions.size());
    // One buffer is reused for every record read.
    QByteArray record(vopros::Size, Qt::Uninitialized);
    for (const qint32 position : positions) {
        // Positions are 1-based and seek takes a 0-based index, so position 1 reads the first
        // record.
        file.seek(position - 1);
        file.read(record.data());
        questions.push_back(vopros::decode(record.constData()));
    }
    return questions;
}

void writeQuestions(const QString& fileName, const std::vector<vopros>& questions)
{
    QByteArray records;
    records.reserve(qsizetype(questions.size()) * vopros::Size);
    for (const auto& q : questions)
        records += q.encode();
    replaceFileContents(fileName, records);
}

qint32 readBankLineCount()
{
    return getInt32(readFirstRecord(Files::BankLines, KvRecordSize).constData());
}

void writeBankLineCount(qint32 lines)
{
    QByteArray record(KvRecordSize, '\0');
    putInt32(record.data(), lines);
    replaceFileContents(Files::BankLines, record);
}

QString readActiveTopicName()
{
    RecordFile file(Files::ActiveTopic, FatRecordSize);
    file.open();
    // Only the last record counts: the others are not read, however many there are.
    if (file.count() == 0)
        return {};
    // With three records, seek goes to index 2, the last one.
    file.seek(file.count() - 1);
    return getShortText(file.read().constData(), FatRecordSize - 1);
}

void writeActiveTopicName(const QString& name)
{
    QByteArray record(FatRecordSize, '\0');
    putShortText(record.data(), FatRecordSize - 1, name);
    replaceFileContents(Files::ActiveTopic, record);
}

void clearActiveTopicName()
{
    replaceFileContents(Files::ActiveTopic, {});
}
