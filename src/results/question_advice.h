#pragma once

#include "results/answers_log.h"

#include <QString>

struct QuestionRow;

// What the figures of a question tell the teacher to do with it, in words.

// Below this many runs a question's figures are chance: its advice says so and nothing else,
// and it gets no flag and no colour.
inline constexpr qint64 FewDataRuns = 10;
// Facility, in per cent, below which a question is too hard and above which too easy.
inline constexpr double TooHardFacility = 20;
inline constexpr double TooEasyFacility = 90;

struct Advice {
    bool fewData = false;
    // The wrong answer (1 to 4) the strong third of the pupils chose more often than the
    // key, on a question whose discrimination is negative: the key is likely wrong. 0 when
    // there is none.
    int strongAnswer = 0;
    bool tooHard = false;
    // On a question too hard, the wrong answer (1 to 4) more than half the pupils chose.
    int popularWrong = 0;
    bool tooEasy = false;
    // Wrong answers that nobody chose: they mislead nobody.
    AnswerSet unchosen = 0;

    bool miskeyed() const { return strongAnswer != 0; }
};

Advice adviseQuestion(const QuestionRow& row);

// "Ключ, вероятно, неверен: сильные ученики выбрали ответ 3", "Слишком трудный", "Мало
// данных", "ответ 4 никто не выбрал" …, joined by "; "; an empty text when all is well.
QString adviceText(const Advice& advice);

// How urgent the question's case is, for the colour of its row and its point.
enum class Urgency { None, Notable, Serious };
Urgency urgencyOf(const QuestionRow& row);

// The order of "worst first": a key to check, then the questions that tell pupils apart
// worst, too hard, likely to rewrite, too easy, with a distractor nobody chose, the rest,
// and last those with too little data. Lower is worse; ties go by facility.
int adviceRank(const QuestionRow& row);

// The rules above in words, for the window's help.
QString adviceRules();
