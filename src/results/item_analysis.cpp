#include "results/item_analysis.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{

// An item's sums: its scores, for the facility and its variance, and over the runs with
// other items to compare with, the sums of a correlation with the rest of the run.
struct Moments {
    qint64 n = 0;
    double sum = 0, squares = 0;
    qint64 pairs = 0;
    double x = 0, xx = 0, y = 0, yy = 0, xy = 0;

    void add(double a)
    {
        ++n;
        sum += a;
        squares += a * a;
    }
    void pair(double a, double b)
    {
        ++pairs;
        x += a;
        xx += a * a;
        y += b;
        yy += b * b;
        xy += a * b;
    }
    // Sample variance of the item's scores.
    double variance() const
    {
        return n < 2 ? 0 : std::max(0.0, (squares - sum * sum / double(n)) / double(n - 1));
    }
    std::optional<double> correlation() const
    {
        if (pairs < 2)
            return std::nullopt;
        const double nn = double(pairs);
        const double sxx = nn * xx - x * x;
        const double syy = nn * yy - y * y;
        // Below this the values are equal but for rounding.
        constexpr double Flat = 1e-12;
        if (sxx <= Flat * nn * nn || syy <= Flat * nn * nn)
            return std::nullopt;
        return (nn * xy - x * y) / std::sqrt(sxx * syy);
    }
};

// Mean and sample deviation, summed around a first guess of the mean so that long runs of
// similar values lose no digits.
struct Spread {
    qint64 n = 0;
    double sum = 0, squares = 0;
    double shift = 0;

    void add(double v)
    {
        if (n == 0)
            shift = v;
        ++n;
        sum += v - shift;
        squares += (v - shift) * (v - shift);
    }
    double mean() const { return n ? shift + sum / double(n) : 0; }
    double variance() const
    {
        return n < 2 ? 0 : std::max(0.0, (squares - sum * sum / double(n)) / double(n - 1));
    }
    double deviation() const { return std::sqrt(variance()); }
};

// The figures of runs given by `runs`: its count(), and forEach(r, visit), which calls
// visit(item, score) for each answer of run r. Both the generic scores and the answers log
// come here, the log without a copy of its millions of answers. `afterRun(r, total)` is
// called once a run is added, while its answers are still in the processor's cache.
template <typename Runs, typename AfterRun>
ItemAnalysis analyseRuns(quint32 itemCount, const Runs& runs, AfterRun afterRun)
{
    ItemAnalysis result;
    const size_t runCount = runs.count();
    std::vector<Moments> moments(itemCount);
    Spread percent;
    Spread score;
    bool sameLength = true;
    const size_t firstLength = runCount ? runs.length(0) : 0;
    for (size_t r = 0; r < runCount; ++r) {
        const size_t n = runs.length(r);
        sameLength = sameLength && n == firstLength;
        double total = 0;
        runs.forEach(r, [&](quint32, double x) { total += x; });
        score.add(total);
        percent.add(n ? 100.0 * total / double(n) : 0.0);
        // A run of one question has no rest to compare with.
        if (n > 1) {
            const double perRest = 1.0 / double(n - 1);
            runs.forEach(r, [&](quint32 item, double x) {
                Moments& m = moments[item];
                m.add(x);
                m.pair(x, (total - x) * perRest);
            });
        } else {
            runs.forEach(r, [&](quint32 item, double x) { moments[item].add(x); });
        }
        afterRun(r, total);
    }

    result.items.resize(itemCount);
    qint64 fullItems = 0;
    qint64 drawnItems = 0;
    double itemVariances = 0;
    for (quint32 k = 0; k < itemCount; ++k) {
        const Moments& m = moments[k];
        ItemFigures& f = result.items[k];
        f.runs = m.n;
        if (m.n == 0)
            continue;
        ++drawnItems;
        f.facility = 100.0 * m.sum / double(m.n);
        if (const auto c = m.correlation())
            f.discrimination = 100.0 * *c;
        if (size_t(m.n) == runCount) {
            ++fullItems;
            itemVariances += m.variance();
        }
    }

    SelectionFigures& s = result.selection;
    s.runs = qint64(runCount);
    s.meanPercent = percent.mean();
    s.sdPercent = percent.deviation();
    s.meanScore = score.mean();
    s.sdScore = score.deviation();
    // Every run drew k questions and k questions were drawn by every run: the same set.
    s.sameQuestions =
        runCount > 0 && sameLength && fullItems == drawnItems && size_t(fullItems) == firstLength;
    const qint64 k = fullItems;
    if (s.sameQuestions && runCount >= 2 && k >= 2 && score.variance() > 0) {
        const double alpha = double(k) / double(k - 1) * (1.0 - itemVariances / score.variance());
        s.reliability = alpha;
        const double unexplained = std::sqrt(std::max(0.0, 1.0 - alpha));
        s.semPercent = s.sdPercent * unexplained;
        s.semScore = s.sdScore * unexplained;
    }
    return result;
}

// The runs of the generic scores.
struct ScoredRuns {
    const ItemScores& data;
    size_t count() const { return data.runCount(); }
    size_t length(size_t r) const { return data.runStarts[r + 1] - data.runStarts[r]; }
    template <typename Visit> void forEach(size_t r, Visit&& visit) const
    {
        for (quint32 i = data.runStarts[r]; i < data.runStarts[r + 1]; ++i)
            visit(data.items[i], data.scores[i]);
    }
};

// The selected runs of the answers log, right or wrong answers scoring 1 or 0.
struct LoggedRuns {
    const AnswersLog& log;
    const std::vector<quint32>& selected;
    size_t count() const { return selected.size(); }
    size_t length(size_t r) const { return log.runs[selected[r]].answerCount; }
    template <typename Visit> void forEach(size_t r, Visit&& visit) const
    {
        const LoggedRun& run = log.runs[selected[r]];
        const LoggedAnswer* a = log.answers.data() + run.firstAnswer;
        for (const LoggedAnswer* end = a + run.answerCount; a != end; ++a)
            visit(a->question, a->right ? 1.0 : 0.0);
    }
};

} // namespace

ItemAnalysis analyseItems(const ItemScores& data)
{
    return analyseRuns(data.itemCount, ScoredRuns{data}, [](size_t, double) {});
}

void ItemScores::addRun(const std::vector<std::pair<quint32, double>>& run)
{
    for (const auto& [item, score] : run) {
        items.push_back(item);
        scores.push_back(score);
        itemCount = std::max(itemCount, item + 1);
    }
    runStarts.push_back(quint32(items.size()));
}

Revision revisionOf(const std::optional<double>& discrimination)
{
    if (!discrimination)
        return Revision::Unknown;
    if (*discrimination < 30)
        return Revision::VeryLikely;
    if (*discrimination < 50)
        return Revision::Likely;
    return Revision::Unlikely;
}

QString revisionText(Revision revision)
{
    switch (revision) {
    case Revision::VeryLikely:
        return QStringLiteral("Весьма вероятно");
    case Revision::Likely:
        return QStringLiteral("Вероятно");
    case Revision::Unlikely:
        return QStringLiteral("Маловероятно");
    case Revision::Unknown:
        break;
    }
    return QStringLiteral("—");
}

bool RunFilter::accepts(const LoggedRun& run) const
{
    return RunSelection(*this).accepts(run);
}

RunSelection::RunSelection(const RunFilter& filter)
    : topic_(filter.topic),
      fromMs_(filter.from.isValid() ? filter.from.startOfDay().toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::min()),
      untilMs_(filter.to.isValid() ? filter.to.addDays(1).startOfDay().toMSecsSinceEpoch()
                                   : std::numeric_limits<qint64>::max())
{
}

namespace
{

// What the counted runs chose, per question, in plain counters: the tallies of a log's
// thousand questions stay in the processor's cache while millions of answers go by.
struct Tally {
    std::array<quint32, 4> chosen{};
    quint32 none = 0;
    std::array<quint32, 4> strongChosen{};
    quint32 strongRight = 0;
    quint64 seconds = 0;
};

void addChosen(std::array<quint32, 4>& counts, AnswerSet chosen)
{
    counts[0] += chosen & 1u;
    counts[1] += (chosen >> 1) & 1u;
    counts[2] += (chosen >> 2) & 1u;
    counts[3] += (chosen >> 3) & 1u;
}

// The strong third of runs by their share of right answers: the third with the largest
// shares, a tie at the border going to the runs earlier in the log. One flag per run.
std::vector<char> strongThird(const std::vector<double>& shares)
{
    const size_t n = shares.size();
    std::vector<char> strong(n, 0);
    const size_t wanted = (n + 2) / 3;
    if (wanted == 0)
        return strong;
    std::vector<double> sorted = shares;
    std::nth_element(sorted.begin(), sorted.begin() + qsizetype(wanted - 1), sorted.end(),
                     std::greater<>());
    const double border = sorted[wanted - 1];
    size_t atBorder = wanted;
    for (const double share : shares)
        atBorder -= share > border;
    for (size_t i = 0; i < n; ++i) {
        if (shares[i] > border) {
            strong[i] = 1;
        } else if (shares[i] == border && atBorder > 0) {
            strong[i] = 1;
            --atBorder;
        }
    }
    return strong;
}

} // namespace

QuestionAnalysis analyseLog(const AnswersLog& log, const RunFilter& filter, AttemptChoice attempt)
{
    QuestionAnalysis result;
    result.filter = filter;
    result.attempt = attempt;
    {
        std::vector<quint32> selected;
        selected.reserve(log.runs.size());
        const RunSelection selection(filter);
        for (quint32 r = 0; r < quint32(log.runs.size()); ++r)
            if (selection.accepts(log.runs[r]))
                selected.push_back(r);
        result.attempts = qint64(selected.size());
        result.counted = onePerPupil(log, selected, attempt);
    }
    const std::vector<quint32>& counted = result.counted;

    std::vector<Tally> tallies(log.questions.size());
    std::vector<double> shares(counted.size());
    const ItemAnalysis analysis = analyseRuns(
        quint32(log.questions.size()), LoggedRuns{log, counted}, [&](size_t i, double total) {
            const LoggedRun& run = log.runs[counted[i]];
            shares[i] = run.answerCount ? total / run.answerCount : 0.0;
            const LoggedAnswer* a = log.answers.data() + run.firstAnswer;
            for (const LoggedAnswer* end = a + run.answerCount; a != end; ++a) {
                Tally& t = tallies[a->question];
                addChosen(t.chosen, a->chosen);
                t.none += a->chosen == 0;
                t.seconds += a->seconds;
            }
            if (const int mark = markValue(run.mark))
                ++result.marks[size_t(5 - mark)];
        });
    const std::vector<char> strong = strongThird(shares);
    for (size_t i = 0; i < counted.size(); ++i) {
        if (!strong[i])
            continue;
        const LoggedRun& run = log.runs[counted[i]];
        const LoggedAnswer* a = log.answers.data() + run.firstAnswer;
        for (const LoggedAnswer* end = a + run.answerCount; a != end; ++a) {
            Tally& t = tallies[a->question];
            addChosen(t.strongChosen, a->chosen);
            t.strongRight += a->right;
        }
    }

    result.selection = analysis.selection;
    for (quint32 k = 0; k < analysis.items.size(); ++k) {
        const ItemFigures& f = analysis.items[k];
        if (f.runs == 0)
            continue;
        const Tally& t = tallies[k];
        const vopros& q = log.questions[k].question;
        QuestionRow row;
        row.question = k;
        row.figures = f;
        std::copy(t.chosen.begin(), t.chosen.end(), row.chosen.begin());
        row.none = t.none;
        std::copy(t.strongChosen.begin(), t.strongChosen.end(), row.strongChosen.begin());
        row.strongRight = t.strongRight;
        row.correct = answerSetOfCode(q.rightAnswerCode);
        for (int j = 1; j <= 4; ++j)
            if (!q.answer(j).isEmpty())
                row.offered |= AnswerSet(1u << (j - 1));
        row.meanSeconds = double(t.seconds) / double(f.runs);
        if (f.runs >= FewDataRuns)
            row.revision = revisionOf(f.discrimination);
        row.advice = adviseQuestion(row);
        result.rows.push_back(row);
    }
    return result;
}

WorkSummary summarizeWork(const QuestionAnalysis& analysis, size_t leastKnownCount)
{
    WorkSummary w;
    w.marks = analysis.marks;
    const auto& [n5, n4, n3, n2] = w.marks;
    w.runs = n5 + n4 + n3 + n2;
    if (w.runs > 0) {
        const double runs = double(w.runs);
        w.successPercent = 100.0 * double(n5 + n4 + n3) / runs;
        w.qualityPercent = 100.0 * double(n5 + n4) / runs;
        w.averageMark = double(5 * n5 + 4 * n4 + 3 * n3 + 2 * n2) / runs;
        w.learningDegree = double(100 * n5 + 64 * n4 + 36 * n3 + 16 * n2) / runs;
    }
    for (const QuestionRow& row : analysis.rows) {
        // A question few pupils drew says little of the class, unless all of it drew it:
        // a small class's test is all the class there is.
        if (row.advice.miskeyed())
            w.checkKey.push_back(row);
        else if (!row.advice.fewData || row.figures.runs == analysis.selection.runs)
            w.leastKnown.push_back(row);
    }
    std::stable_sort(w.leastKnown.begin(), w.leastKnown.end(),
                     [](const QuestionRow& a, const QuestionRow& b) {
                         return a.figures.facility < b.figures.facility;
                     });
    if (w.leastKnown.size() > leastKnownCount)
        w.leastKnown.resize(leastKnownCount);
    return w;
}

QString percentText(double value, const QString& decimalPoint)
{
    QString text = QString::number(value, 'f', 1);
    text.replace(u'.', decimalPoint);
    return text;
}

QString reliabilityText(const SelectionFigures& figures, const QString& decimalPoint)
{
    if (figures.runs == 0)
        return QStringLiteral("нет результатов");
    if (!figures.sameQuestions)
        return QStringLiteral("не вычисляется: ученики получили разные вопросы");
    if (!figures.reliability)
        return QStringLiteral("не вычисляется");
    QString text = QString::number(*figures.reliability, 'f', 2);
    text.replace(u'.', decimalPoint);
    return text;
}
