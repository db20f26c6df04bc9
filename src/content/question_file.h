#pragma once

#include "content/exchange_text.h"

// Recognises the format by the content; the one entry point for any file a user hands in.
ReadQuestions readQuestionFile(QByteArrayView bytes);
ReadQuestions readQuestionText(const DecodedText& decoded);
ReadQuestions readGift(QByteArrayView bytes);
ReadQuestions readAiken(QByteArrayView bytes);
