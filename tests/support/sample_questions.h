#pragma once

#include "content/question_record.h"

#include <QString>

#include <vector>

// A question with recognisable texts: "Вопрос 3", "Ответ 3.1" and so on.
inline vopros makeQuestion(int number, qint32 code = 1,
                           const QString& picture = QStringLiteral("n"))
{
    vopros q;
    q.question = QStringLiteral("Вопрос %1").arg(number);
    for (int slot = 1; slot <= 4; ++slot)
        q.setAnswer(slot, QStringLiteral("Ответ %1.%2").arg(number).arg(slot));
    q.rightAnswerCode = code;
    q.pictureFile = picture;
    return q;
}

// Questions 1 to count, with codes 2, 3, 4, 1, 2, …
inline std::vector<vopros> makeQuestions(int count)
{
    std::vector<vopros> questions;
    for (int i = 1; i <= count; ++i)
        questions.push_back(makeQuestion(i, (i % 4) + 1));
    return questions;
}
