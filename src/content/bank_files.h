#pragma once

#include "content/question_record.h"

#include <QString>

#include <vector>

// The working question bank "danye.dat", its line count "kv.dat" and the active topic
// name "fat.dat". Each call opens, uses and closes its file; failures throw AppError.

qint64 countBankQuestions(const QString& fileName);
std::vector<vopros> readQuestions(const QString& fileName);
// Rewrites a question file with the given records.
void writeQuestions(const QString& fileName, const std::vector<vopros>& questions);

qint32 readBankLineCount();
void writeBankLineCount(qint32 lines);

// Every record is read; the last one names the active topic. An empty file: no topic.
QString readActiveTopicName();
// Rewrites "fat.dat" with the name as its only record.
void writeActiveTopicName(const QString& name);
// Rewrites "fat.dat" with no record: no active topic.
void clearActiveTopicName();
