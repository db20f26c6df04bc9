#pragma once

#include "content/question_record.h"

#include <QString>

#include <vector>

// The working question bank "danye.dat", its line count "kv.dat" and the active topic
// name "fat.dat". Each call opens, uses and closes its file; failures throw AppError.

// A school's largest banks hold a few thousand questions. A question file counting more is
// damaged or not a question file; reading it whole could exhaust the memory (100,000
// records are 132 MB on disk and some 300 MB once read).
inline constexpr qint64 MaxBankQuestions = 100000;
inline const QString QuestionsWord = QStringLiteral("вопросов");

qint64 countBankQuestions(const QString& fileName);
// Every record of a question file; a file of more than MaxBankQuestions is refused unread.
std::vector<vopros> readQuestions(const QString& fileName);
// The records at the given 1-based positions, in the order given; nothing else of the file
// is read, so the cost follows the positions, not the size of the bank.
std::vector<vopros> readQuestionsAt(const QString& fileName, const std::vector<qint32>& positions);
// Rewrites a question file with the given records.
void writeQuestions(const QString& fileName, const std::vector<vopros>& questions);

qint32 readBankLineCount();
void writeBankLineCount(qint32 lines);

// The last record names the active topic. An empty file: no topic.
QString readActiveTopicName();
// Rewrites "fat.dat" with the name as its only record.
void writeActiveTopicName(const QString& name);
// Rewrites "fat.dat" with no record: no active topic.
void clearActiveTopicName();
