#pragma once

#include "results/answers_log.h"
#include "results/pupil_runs.h"
#include "results/question_advice.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Classical item analysis of test runs: how each question worked, and how well the test
// as a whole told the pupils apart.

// Runs of items scored from 0 to 1 (right/wrong gives 0 or 1; partial credit lies between),
// laid out flat: run r holds items[runStarts[r] .. runStarts[r + 1]).
struct ItemScores {
    quint32 itemCount = 0;
    std::vector<quint32> runStarts{0};
    std::vector<quint32> items;
    std::vector<double> scores;

    void addRun(const std::vector<std::pair<quint32, double>>& run);
    size_t runCount() const { return runStarts.size() - 1; }
};

struct ItemFigures {
    qint64 runs = 0;
    // The mean score in per cent of the item's full score.
    double facility = 0;
    // 100 × the correlation of the item's score with the rest of the run's score (the other
    // items' mean), over the runs that drew it; none when either does not vary.
    std::optional<double> discrimination;
};

struct SelectionFigures {
    qint64 runs = 0;
    // The runs' scores in per cent of what they drew, and in marks (the sum of item scores).
    double meanPercent = 0;
    double sdPercent = 0;
    double meanScore = 0;
    double sdScore = 0;
    // Every run drew the same questions (in any order): only then reliability means
    // anything.
    bool sameQuestions = false;
    // Cronbach's alpha over the items (KR-20 for right/wrong items), and the standard error
    // of measurement SD·√(1 − alpha), in per cent and in marks.
    std::optional<double> reliability;
    std::optional<double> semPercent;
    std::optional<double> semScore;
};

struct ItemAnalysis {
    std::vector<ItemFigures> items;
    SelectionFigures selection;
};

// Standard deviations are those of a sample (n − 1), as the learning platforms give them.
ItemAnalysis analyseItems(const ItemScores& scores);

// ---- The answers log ---------------------------------------------------------------------

// The flag of a question that may need rewriting, from its discrimination index.
enum class Revision { Unknown, VeryLikely, Likely, Unlikely };
Revision revisionOf(const std::optional<double>& discrimination);
// "Весьма вероятно", "Вероятно", "Маловероятно" or "—".
QString revisionText(Revision revision);

// Which runs count: of one topic (empty: any) finished within the dates (null: open).
struct RunFilter {
    QString topic;
    QDate from;
    QDate to;
    bool accepts(const LoggedRun& run) const;
};

// A filter made ready for many runs: its dates as moments of the local time.
class RunSelection
{
public:
    explicit RunSelection(const RunFilter& filter);
    bool accepts(const LoggedRun& run) const
    {
        return (topic_.isEmpty() || run.topic == topic_) && run.finishedMs >= fromMs_ &&
               run.finishedMs < untilMs_;
    }

private:
    QString topic_;
    qint64 fromMs_;
    qint64 untilMs_;
};

struct QuestionRow {
    quint32 question = 0; // index into AnswersLog::questions
    ItemFigures figures;
    // How many runs chose each of the question's own answers, and chose none.
    std::array<qint64, 4> chosen{};
    qint64 none = 0;
    // The same for the strong third of the runs (by their share of right answers): how
    // many chose each answer, and how many answered right.
    std::array<qint64, 4> strongChosen{};
    qint64 strongRight = 0;
    AnswerSet correct = 0;
    // The answers the question has (a text of its own); a distractor nobody chose is worth
    // saying only of these.
    AnswerSet offered = 0;
    double meanSeconds = 0;
    // No flag for a question with too little data.
    Revision revision = Revision::Unknown;
    Advice advice;
};

struct QuestionAnalysis {
    RunFilter filter;
    AttemptChoice attempt = AttemptChoice::First;
    // The runs the filter selected, and of them the one run per pupil that counts
    // (indices into AnswersLog::runs, in the log's order); the figures are those of the
    // counted runs, so selection.runs is the number of pupils.
    qint64 attempts = 0;
    std::vector<quint32> counted;
    SelectionFigures selection;
    // Questions drawn by the counted runs, in order of their first appearance in the log.
    std::vector<QuestionRow> rows;
    // The marks of the counted runs: 5, 4, 3, 2 (others are not counted).
    std::array<qint64, 4> marks{};
};

QuestionAnalysis analyseLog(const AnswersLog& log, const RunFilter& filter = {},
                            AttemptChoice attempt = AttemptChoice::First);

// The deputy head's summary of a test, over pupils (one run each): the counts of 5, 4, 3
// and 2, the shares of 3–5 (успеваемость) and 4–5 (качество знаний), the average mark, the
// degree of learning СОУ = (100·n5 + 64·n4 + 36·n3 + 16·n2) / pupils %, and the least known
// questions. A question whose key is likely wrong is no gap in the pupils' knowledge: it
// is listed apart. Nor is one that too few pupils drew to tell, unless every pupil did.
struct WorkSummary {
    qint64 runs = 0; // pupils with a mark
    std::array<qint64, 4> marks{};
    double successPercent = 0;
    double qualityPercent = 0;
    double averageMark = 0;
    double learningDegree = 0;
    std::vector<QuestionRow> leastKnown;
    std::vector<QuestionRow> checkKey;
};
WorkSummary summarizeWork(const QuestionAnalysis& analysis, size_t leastKnownCount = 5);

// The texts of the summary line, as the window, the export and the report show them.
QString reliabilityText(const SelectionFigures& figures, const QString& decimalPoint);
QString percentText(double value, const QString& decimalPoint);
