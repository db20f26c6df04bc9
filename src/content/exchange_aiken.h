#pragma once

#include "content/exchange_text.h"

// The Aiken format: a question, its lettered answers and an "ANSWER:" line.
ReadQuestions readAikenLines(QStringView text);
WrittenQuestions writeAiken(const std::vector<vopros>& questions, const QString& topicName);
