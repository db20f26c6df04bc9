#pragma once

#include "content/question_record.h"

#include <QFile>
#include <QString>

#include <vector>

// Question i of a bank of realistic lengths: every second one has several correct answers;
// with `somePictures` every tenth names a picture.
inline vopros sampleQuestion(int i, bool somePictures = false)
{
    vopros q;
    q.question = QStringLiteral("Сколько будет %1 + %1? Выберите верный ответ из четырёх.").arg(i);
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("Ответ номер %1 на вопрос %2").arg(slot).arg(i));
    q.rightAnswerCode = i % 2 ? 134 : 2;
    q.pictureFile =
        somePictures && i % 10 == 0 ? QStringLiteral("brusok.bmp") : QStringLiteral("n");
    return q;
}

inline std::vector<vopros> sampleBank(int size, bool somePictures = false)
{
    std::vector<vopros> questions;
    questions.reserve(size_t(size));
    for (int i = 0; i < size; ++i)
        questions.push_back(sampleQuestion(i, somePictures));
    return questions;
}

// Writes the bank record by record, so that making a large one costs the benchmark that
// measures memory next to nothing.
inline void writeSampleBank(const QString& fileName, int size, bool somePictures = false)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(fileName));
    for (int i = 0; i < size; ++i)
        file.write(sampleQuestion(i, somePictures).encode());
}
