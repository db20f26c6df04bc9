#pragma once

#include "results/answers_log.h"

#include <QString>

#include <optional>
#include <vector>

// A pupil who took a test again must count once in its analysis and its report: which of
// the pupil's runs counts is the teacher's choice.
enum class AttemptChoice { First, Last, Best };

// "first", "last" or "best", as the command line spells them; nothing for another word.
std::optional<AttemptChoice> attemptChoiceOfWord(const QString& word);
// "первая", "последняя", "лучшая".
QString attemptChoiceText(AttemptChoice choice);

// Of `runs` (indices into log.runs), one run per pupil and topic, in the log's order.
// Pupils are told apart by pupilKey(); a run without a name is nobody else's. First and
// last go by the time the run finished (the earlier of the log wins a tie for first, the
// later for last); the best has the higher mark, then the larger share of right answers,
// then the earlier finish.
std::vector<quint32> onePerPupil(const AnswersLog& log, const std::vector<quint32>& runs,
                                 AttemptChoice choice);

// A run's mark as a number, 0 when it is not one of 2 to 5.
int markValue(const QString& mark);
// How many of the run's answers were right.
qint64 rightAnswers(const AnswersLog& log, const LoggedRun& run);
