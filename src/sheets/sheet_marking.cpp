/*
 * Sets the pages read from scans against the kept paper tests, page by page in reading order.
 * markPages finds each page's test by id and checks the variant, the page number, the task count
 * in the code and the rows read. It then compares the page with earlier accepted pages, refusing
 * the same scan again and noting a suspected repeat. Finally it counts the rows answered right,
 * using rightCircles. The pages of one sheet are added up over a run of consecutive pages, and the
 * mark, with intervals from markIntervalsFor, goes on the page that completes the run.
 */
#include "sheets/sheet_marking.h"

#include "common/convert.h"
#include "sheets/sheet_layout.h"
#include "testing/mark.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

const PaperTest* findTest(const std::vector<PaperTest>& tests, const QString& id)
{
    // The first test with the id wins; null when no test has it.
    for (const PaperTest& test : tests)
        if (test.id == id)
            return &test;
    return nullptr;
}

// Two name boxes about as alike as two scans of one box: their difference is small beside
// the ink in them. Different pupils' names differ by a quarter and more of their ink, however
// sparse; the same name scanned again by a few hundredths.
bool sameNameBox(const std::vector<float>& a, const std::vector<float>& b)
{
    // Boxes of different sizes, or empty ones, never match, so a page without a name box is never
    // suspect.
    if (a.size() != b.size() || a.empty())
        return false;
    double diff = 0;
    double ink = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        diff += std::abs(double(a[i]) - double(b[i]));
        ink += double(a[i]) + double(b[i]);
    }
    // For example, with ink 40 a difference of 3 passes (3 ≤ 4), but a difference of 10 does not.
    return diff <= 0.1 * ink;
}

// The name box averaged to a few cells tells little of handwriting: alike boxes only make
// a page suspect, never a repeat.
bool looksLikeSameSheet(const PageReading& a, const PageReading& b)
{
    // The same code and every circle in the same state are both needed before the name boxes are
    // compared at all.
    return a.code == b.code && a.rows == b.rows && sameNameBox(a.nameBox, b.nameBox);
}

bool sameScan(const PageReading& a, const PageReading& b)
{
    // An empty scan never counts as the same, so only pages that carry a scan can be refused as
    // repeats.
    return !a.scan.isEmpty() && a.scan == b.scan;
}

QString where(const PageReading& r)
{
    // A page of 0 or less gives the file alone.
    return r.page > 0 ? QStringLiteral("%1, страница %2").arg(r.file).arg(r.page) : r.file;
}

} // namespace

std::array<bool, 4> rightCircles(qint32 rightCode)
{
    std::array<bool, 4> right{};
    // Each decimal digit of 1 to 4 marks its circle: 13 gives circles 1 and 3. Other digits and a
    // minus sign are skipped.
    for (const QChar c : QString::number(rightCode)) {
        const int answer = c.unicode() - u'0';
        if (answer >= 1 && answer <= 4)
            right[size_t(answer - 1)] = true;
    }
    return right;
}

std::array<QString, 4> markIntervalsFor(int tasks, const nastroika& settings)
{
    const std::array<QString, 4> own = {settings.range5, settings.range4, settings.range3,
                                        settings.range2};
    bool ok = false;
    const int count = settings.questionCount.trimmed().toInt(&ok);
    // When the settings were made for this very count, their intervals are used as written.
    if (ok && count == tasks)
        return own;
    // The lower bound of each mark as a share of the settings' count; without usable
    // settings, the shares most schools use.
    std::array<double, 3> shares = {0.9, 0.7, 0.5};
    bool usable = ok && count > 0;
    // The lower bounds of 5, 4 and 3 become shares of the settings' count. Any bound that fails to
    // parse or lies outside 0 to count drops all three back to the defaults.
    for (int i = 0; i < 3 && usable; ++i) {
        const IntervalText bounds = ParseInterval(own[size_t(i)]);
        bool lowOk = false;
        const int low = bounds.lower.trimmed().toInt(&lowOk);
        usable = lowOk && low >= 0 && low <= count;
        if (usable)
            shares[size_t(i)] = double(low) / count;
    }
    // The shares must not grow from 5 down to 3; otherwise the defaults are used.
    if (!usable || !(shares[0] >= shares[1] && shares[1] >= shares[2]))
        shares = {0.9, 0.7, 0.5};
    std::array<int, 3> lows{};
    for (int i = 0; i < 3; ++i)
        lows[size_t(i)] = int(std::ceil(shares[size_t(i)] * tasks - 1e-9));
    std::array<QString, 4> scaled;
    // Example: for 12 tasks the defaults give lows 11, 9 and 6, and so the intervals "11-12",
    // "9-10", "6-8" and "0-5".
    int top = tasks;
    for (int i = 0; i < 3; ++i) {
        // Clamping to top keeps each lower bound at or below its upper bound when there are few
        // tasks.
        const int low = std::min(lows[size_t(i)], top);
        scaled[size_t(i)] = QStringLiteral("%1-%2").arg(low).arg(top);
        top = std::max(low - 1, 0);
    }
    scaled[3] = QStringLiteral("0-%1").arg(top);
    return scaled;
}

std::vector<MarkedPage> markPages(const std::vector<PageReading>& pages,
                                  const std::vector<PaperTest>& tests, const nastroika& settings)
{
    std::vector<MarkedPage> marked;
    // The pages of a sheet read so far, while its pages come one after another.
    int runRight = 0;
    bool runCertain = true;
    int runPages = 0;
    std::optional<SheetCode> runCode;
    for (const PageReading& reading : pages) {
        MarkedPage page;
        page.reading = reading;
        page.refusal = reading.refusal;
        // An unread page finds no test and keeps the reading's own refusal.
        const PaperTest* test = reading.read() ? findTest(tests, reading.code.testId) : nullptr;
        if (reading.read() && !test)
            page.refusal = QStringLiteral("бланк контрольной, которой нет в этой папке данных");
        const std::vector<PaperTask>* tasks = nullptr;
        if (test) {
            if (reading.code.variant > int(test->variants.size())) {
                page.refusal =
                    QStringLiteral("у этой контрольной нет варианта %1").arg(reading.code.variant);
            } else {
                tasks = &test->variants[size_t(reading.code.variant - 1)];
                page.firstTask = SheetLayout::firstTaskOf(reading.code.page);
                const int expected =
                    SheetLayout::tasksOnPage(int(tasks->size()), reading.code.page);
                // The page is refused if it lies past the variant's last page, if the code's task
                // count differs from the layout's, or if the number of rows read differs.
                if (reading.code.page > SheetLayout::pagesFor(int(tasks->size())) ||
                    expected != reading.code.tasks || int(reading.rows.size()) != expected)
                    page.refusal =
                        QStringLiteral("лист не совпадает с вариантом %1 этой контрольной")
                            .arg(reading.code.variant);
            }
        }
        if (page.refusal.isEmpty()) {
            // Only earlier accepted pages count. A repeat ends the search, while only the first
            // suspect is noted.
            for (const MarkedPage& before : marked) {
                if (!before.refusal.isEmpty())
                    continue;
                if (sameScan(before.reading, reading)) {
                    page.refusal = QStringLiteral("тот же лист прочитан второй раз (%1)")
                                       .arg(where(before.reading));
                    page.repeat = true;
                    break;
                }
                if (page.suspectedRepeat.isEmpty() && looksLikeSameSheet(before.reading, reading))
                    page.suspectedRepeat =
                        QStringLiteral("возможно, тот же лист, что %1: те же ответы и похожее "
                                       "поле имени")
                            .arg(where(before.reading));
            }
        }
        // A refused page also ends any run, so a later page cannot continue a sheet across it.
        if (!page.refusal.isEmpty()) {
            runCode.reset();
            marked.push_back(std::move(page));
            continue;
        }

        // tasks is set here, because a page without a refusal had its test and variant found.
        page.asked = int(tasks->size());
        QStringList answers;
        int right = 0;
        bool certain = true;
        for (size_t slot = 0; slot < reading.rows.size(); ++slot) {
            const int task = page.firstTask + int(slot);
            const auto& row = reading.rows[slot];
            QString text;
            bool rowCertain = true;
            std::array<bool, 4> filled{};
            for (int a = 0; a < 4; ++a) {
                if (row[size_t(a)] == CircleState::Filled) {
                    text += QString::number(a + 1);
                    filled[size_t(a)] = true;
                } else if (row[size_t(a)] == CircleState::Unsure) {
                    text += QLatin1Char('?');
                    rowCertain = false;
                    page.unsure.append(QStringLiteral("%1: %2").arg(task + 1).arg(a + 1));
                }
            }
            answers.append(text.isEmpty() ? QStringLiteral("-") : text);
            certain = certain && rowCertain;
            // A row is right only if it has no unsure circle and its filled circles equal the
            // right ones exactly: with right answer 13, filling 1 alone is wrong.
            if (rowCertain && filled == rightCircles((*tasks)[size_t(task)].rightCode))
                ++right;
        }
        page.answers = answers.join(QLatin1Char(' '));
        page.right = right;

        // A sheet of several pages is marked when its pages came in order, one after another.
        const bool continues =
            reading.code.page > 1 && runCode && runCode->testId == reading.code.testId &&
            runCode->variant == reading.code.variant && runPages == reading.code.page - 1;
        // Page 1 always starts a new run, dropping any run left unfinished.
        if (reading.code.page == 1) {
            runCode = reading.code;
            runRight = 0;
            runCertain = true;
            runPages = 0;
        } else if (!continues) {
            runCode.reset();
        }
        if (reading.code.page == 1 || continues) {
            runRight += right;
            runCertain = runCertain && certain;
            ++runPages;
            // The mark goes on the page that completes the sheet, and only if every page of it was
            // certain. A variant of up to 60 tasks fits on one page, so it is marked on page 1.
            if (runPages == SheetLayout::pagesFor(page.asked) && runCertain)
                page.mark =
                    computeMark(runRight, page.asked, markIntervalsFor(page.asked, settings));
        }
        marked.push_back(std::move(page));
    }
    return marked;
}
