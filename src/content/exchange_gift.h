#pragma once

#include "content/exchange_text.h"

// The GIFT text format of the common learning platforms.
ReadQuestions readGiftLines(QStringView text);
WrittenQuestions writeGift(const std::vector<vopros>& questions, const QString& topicName);
