#pragma once

#include "results/answers_log.h"

#include <QDate>
#include <QString>

// A class of fourteen pupils who wrote one topic, one of them twice: fifteen runs with
// questions planted to be miskeyed, too hard, too easy and drawn too rarely. Every question's
// key is answer 1. A pupil's strength s runs from 13 (the strongest) to 0:
//   "Норма"  right for s >= 7; the others spread over answers 2, 3 and 4;
//   "Ключ"   its key is wrong: s >= 8 chose 3, s 5..7 chose 2, s <= 4 chose 1, nobody 4;
//   "Ноль"   nobody right: twelve chose 2, two chose 3;
//   "Все"    everybody right;
//   "Редкий" drawn by the four weakest only (right for s 2 and 3);
//   "Ф1".."Ф6" set the strength: Фj right when j <= (6s + 6) / 13, else answer 2.
// Marks by strength: 13..11 "5", 10..7 "4", 6..4 "3", 3..0 "2". The weakest pupil,
// "Петров Пётр", wrote again a day later as " петров пётр", all but the planted ones right,
// again for a "2".
namespace planted
{

inline const QString Topic = QStringLiteral("Физика. 9 класс");
inline const QDate Day(2026, 12, 15);

inline vopros question(const QString& text)
{
    vopros q;
    q.question = text;
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j, text + QStringLiteral(": ответ ") + QString::number(j));
    q.rightAnswerCode = 1;
    q.pictureFile = QStringLiteral("n");
    return q;
}

inline QString pupilName(int strength)
{
    return strength == 0 ? QStringLiteral("Петров Пётр")
                         : QStringLiteral("Ученик %1").arg(QChar(u'А' + (13 - strength)));
}

inline QString markOf(int strength)
{
    return QString::number(strength >= 11 ? 5 : strength >= 7 ? 4 : strength >= 4 ? 3 : 2);
}

inline AnsweredQuestion answer(const QString& text, int chosen)
{
    return AnsweredQuestion{question(text), AnswerSet(1u << (chosen - 1)), chosen == 1, 20};
}

inline RunRecord runOf(int strength)
{
    RunRecord run;
    run.finishedAt = QDateTime(Day, QTime(9, 0).addSecs(60 * (13 - strength)));
    run.pupil = pupilName(strength);
    run.topic = Topic;
    run.mark = markOf(strength);
    const int fillers = (6 * strength + 6) / 13;
    for (int j = 1; j <= 6; ++j)
        run.answers.push_back(answer(QStringLiteral("Ф%1").arg(j), j <= fillers ? 1 : 2));
    run.answers.push_back(answer(QStringLiteral("Норма"), strength >= 7 ? 1 : 2 + strength % 3));
    run.answers.push_back(answer(QStringLiteral("Ключ"), strength >= 8   ? 3
                                                         : strength >= 5 ? 2
                                                                         : 1));
    run.answers.push_back(answer(QStringLiteral("Ноль"), strength == 6 || strength == 9 ? 3 : 2));
    run.answers.push_back(answer(QStringLiteral("Все"), 1));
    if (strength <= 3)
        run.answers.push_back(answer(QStringLiteral("Редкий"), strength >= 2 ? 1 : 4));
    return run;
}

// Appends the fifteen runs, strongest first, the repeat last.
inline void writeLog(const QString& fileName = QStringLiteral("otvety.dat"))
{
    for (int strength = 13; strength >= 0; --strength)
        appendAnswersLog(runOf(strength), fileName);
    RunRecord again = runOf(13);
    again.pupil = QStringLiteral(" петров пётр");
    again.mark = QStringLiteral("2");
    again.finishedAt = QDateTime(Day.addDays(1), QTime(9, 0));
    appendAnswersLog(again, fileName);
}

} // namespace planted
