#pragma once

#include "content/question_record.h"

#include <vector>

// A bank of questions of a realistic length, half of them with several correct answers;
// with `somePictures` every tenth names a picture.
inline std::vector<vopros> sampleBank(int size, bool somePictures = false)
{
    std::vector<vopros> questions;
    questions.reserve(size_t(size));
    for (int i = 0; i < size; ++i) {
        vopros q;
        q.question =
            QStringLiteral("Сколько будет %1 + %1? Выберите верный ответ из четырёх.").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("Ответ номер %1 на вопрос %2").arg(slot).arg(i));
        q.rightAnswerCode = i % 2 ? 134 : 2;
        q.pictureFile =
            somePictures && i % 10 == 0 ? QStringLiteral("brusok.bmp") : QStringLiteral("n");
        questions.push_back(q);
    }
    return questions;
}
