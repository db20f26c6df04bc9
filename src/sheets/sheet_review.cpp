/*
 * Keeps the teacher's review of a pile of answer sheets and writes the finished ones to the
 * journal. Each Row holds a page reading, scanned or typed, with its pupil, a typed flag and the
 * teacher's repeat flag. marked_ runs parallel to rows_ and is rebuilt by remark(), so every edit
 * of readings, repeats or intervals ends with remark() before marked_ is read again. sheetStart
 * and firstOfSheet find a many-page sheet in consecutive rows from marked_, and a sheet's pupil
 * lives on its first row. writeToJournal turns each complete, marked, named sheet into a finished
 * run and stores its key, so the sheet is not written twice.
 */
#include "sheets/sheet_review.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/platform.h"
#include "common/record_file.h"
#include "common/short_text.h"
#include "results/answers_log.h"
#include "results/result_records.h"
#include "results/run_recorder.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheets_commands.h"
#include "testing/mark.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace
{

// Shown as the file of a typed row; such rows keep page 0 and an empty scan.
const QString TypedFile = QStringLiteral("введён вручную");
// Set as the refusal of a row the teacher marked as a repeat, so markPages refuses that page and
// its sheet can never be complete.
const QString TeacherRepeatRefusal = QStringLiteral("отмечен как тот же лист, прочитанный ещё раз");

// A pasted tab or line break is a space; any other control character would reach the
// written sheets' lines and the journal, so it is shown and kept as "?".
QString nameOnly(const QString& pupil)
{
    return withoutControlCharacters(pupil.simplified());
}

} // namespace

// Each group separated by spaces, commas or semicolons is one task, and each digit in it fills
// that circle: "2 4 13 -" gives circle 2, circle 4, circles 1 and 3, and none. A digit outside 1
// to 4 ("10" included) or one repeated in its group fails, naming the task by its 1-based place;
// the count is checked only after every group has parsed.
std::vector<std::array<CircleState, 4>> parseTypedAnswers(const QString& typed, int tasks)
{
    static const QRegularExpression Separators(QStringLiteral("[\\s,;]+"));
    const QStringList groups = typed.split(Separators, Qt::SkipEmptyParts);
    std::vector<std::array<CircleState, 4>> rows;
    for (const QString& group : groups) {
        std::array<CircleState, 4> row;
        row.fill(CircleState::Empty);
        // "-" and "0" leave the whole row Empty, so the task counts as unanswered.
        if (group != QStringLiteral("-") && group != QStringLiteral("0")) {
            for (const QChar c : group) {
                // Any character but the ASCII digits 1 to 4, including other scripts' digits,
                // falls out of range here.
                const int answer = c.unicode() - u'0';
                if (answer < 1 || answer > 4 || row[size_t(answer - 1)] == CircleState::Filled)
                    throw AppError(QStringLiteral("Задача %1: \"%2\" — не ответ. Ответ — цифры "
                                                  "от 1 до 4 без повторов, \"-\" — нет ответа.")
                                       .arg(rows.size() + 1)
                                       .arg(group));
                row[size_t(answer - 1)] = CircleState::Filled;
            }
        }
        rows.push_back(row);
    }
    if (int(rows.size()) != tasks)
        throw AppError(QStringLiteral("Ответов введено %1, а задач в варианте %2.")
                           .arg(rows.size())
                           .arg(tasks));
    return rows;
}

// The name goes through nameOnly and case folding, so "  Anna   LEE" and "anna lee" give the same
// key "<test>\t<variant>\tanna lee"; withoutSheet splits it back on the tabs.
QString writtenSheetKey(const QString& testId, int variant, const QString& pupil)
{
    return QStringLiteral("%1\t%2\t%3")
        .arg(testId)
        .arg(variant)
        .arg(nameOnly(pupil).toCaseFolded());
}

// Gives an empty list when readChecked returns nothing, which callers take as no sheet written
// yet; blank lines are dropped, so the trailing newline writeToJournal adds leaves no empty key.
QStringList readWrittenSheets(const QString& fileName)
{
    // A line a sheet: even a school's whole year stays far below this.
    const std::optional<QByteArray> bytes = readChecked(fileName, {16 * 1024 * 1024});
    if (!bytes)
        return {};
    return QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

SheetReview::SheetReview(std::vector<PaperTest> tests, nastroika settings, QStringList written)
    : tests_(std::move(tests)), settings_(std::move(settings)), writtenKeys_(std::move(written))
{
}

void SheetReview::addReadings(const std::vector<PageReading>& pages)
{
    // A read page starts with the pupil its QR code carries; a refused page has no name until the
    // teacher types one. Rows are only appended, so existing row numbers stay valid.
    for (const PageReading& page : pages)
        rows_.push_back({page, page.read() ? page.code.pupil : QString(), false});
    // marked_ must match rows_ one to one before any accessor indexes it.
    remark();
}

const PaperTest& SheetReview::currentTest() const
{
    // Typed rows count here too, since their refusal is empty and their test id set; pages of an
    // unknown test are passed over.
    for (const Row& row : rows_)
        if (const PaperTest* test = row.reading.read() ? testOf(row.reading.code.testId) : nullptr)
            return *test;
    if (tests_.empty())
        throw AppError(QStringLiteral("В этой папке данных нет ни одной контрольной с бланками: "
                                      "бланки делаются в редакторе, \"Бланки ответов…\"."));
    // With no read page of a known test, the last paper test in tests_ is taken.
    return tests_.back();
}

const std::vector<PaperTask>& SheetReview::variantOf(const PaperTest& test, int variant) const
{
    // Variants are numbered from 1; 0 or one past the count fails.
    if (variant < 1 || variant > int(test.variants.size()))
        throw AppError(QStringLiteral("У контрольной нет варианта %1: их %2.")
                           .arg(variant)
                           .arg(test.variants.size()));
    return test.variants[size_t(variant - 1)];
}

void SheetReview::addTyped(int variant, const QString& typed)
{
    const PaperTest& test = currentTest();
    const int tasks = int(variantOf(test, variant).size());
    // Everything is checked before any row is added, so a failed typing leaves the review
    // unchanged.
    const auto answers = parseTypedAnswers(typed, tasks);
    const int pages = SheetLayout::pagesFor(tasks);
    // One row per printed page of the variant, each with the slice of answers that page would
    // show, so sheetStart pairs typed pages the same way as scanned ones.
    for (int page = 1; page <= pages; ++page) {
        const int first = SheetLayout::firstTaskOf(page);
        const int count = SheetLayout::tasksOnPage(tasks, page);
        Row row;
        row.typed = true;
        row.reading.file = TypedFile;
        // The code is filled as if read from a QR code; reading.page stays 0 and the row has no
        // pupil until setPupil.
        row.reading.code = {test.id, variant, page, count};
        row.reading.rows.assign(answers.begin() + first, answers.begin() + first + count);
        rows_.push_back(std::move(row));
    }
    remark();
}

void SheetReview::setTypedVariant(int row, const QString& typed)
{
    PageReading& reading = rows_[size_t(row)].reading;
    // Only a page whose QR code was not read takes a typed variant; any other row is left as it
    // is.
    if (!reading.codeUnread)
        return;
    // The number of task rows printed on the page is what the chosen variant's page must match.
    const int printed = int(reading.rows.size());
    // An empty text undoes a typed variant: the code keeps only the printed row count and the page
    // is refused again.
    if (typed.trimmed().isEmpty()) {
        reading.code = SheetCode{};
        reading.code.tasks = printed;
        reading.refusal = CodeUnreadRefusal;
        remark();
        return;
    }
    // A variant of one to four digits and an optional "/page" of one or two, with spaces allowed
    // around each part: "3 / 2" is variant 3, page 2.
    static const QRegularExpression VariantAndPage(
        QStringLiteral("^\\s*(\\d{1,4})\\s*(?:/\\s*(\\d{1,2})\\s*)?$"));
    const QRegularExpressionMatch match = VariantAndPage.match(typed);
    if (!match.hasMatch())
        throw AppError(
            QStringLiteral("\"%1\" — не вариант. Введите номер варианта цифрами, для "
                           "второго листа варианта — \"вариант/лист\", например \"3/2\".")
                .arg(typed.trimmed()));
    const int variant = match.captured(1).toInt();
    const PaperTest& test = currentTest();
    const int tasks = int(variantOf(test, variant).size());
    const int pages = SheetLayout::pagesFor(tasks);
    // Without a page the one of the sheet's size is meant; only the full pages of a long
    // variant cannot be told apart by their rows.
    int page = match.captured(2).toInt();
    if (page == 0) {
        // Every page of the variant whose task count equals the printed rows is a candidate; a
        // second candidate fails, so equal full pages must be typed with their page.
        for (int p = 1; p <= pages; ++p) {
            if (SheetLayout::tasksOnPage(tasks, p) != printed)
                continue;
            if (page != 0)
                throw AppError(QStringLiteral("У варианта %1 несколько листов по %2 задач: "
                                              "введите и лист, например \"%1/%3\".")
                                   .arg(variant)
                                   .arg(printed)
                                   .arg(p));
            page = p;
        }
    }
    // A page beyond the variant's last fails before the count check.
    if (page > pages)
        throw AppError(QStringLiteral("У варианта %1 нет листа %2.").arg(variant).arg(page));
    // No page of the variant has the printed number of rows.
    if (page == 0)
        throw AppError(QStringLiteral("Задач на листе: %1, а в варианте %2: %3.")
                           .arg(printed)
                           .arg(variant)
                           .arg(tasks));
    // A page typed explicitly must still hold the printed number of rows.
    if (SheetLayout::tasksOnPage(tasks, page) != printed)
        throw AppError(QStringLiteral("Задач на листе: %1, а на листе %2 варианта %3: %4.")
                           .arg(printed)
                           .arg(page)
                           .arg(variant)
                           .arg(SheetLayout::tasksOnPage(tasks, page)));
    // Clearing the refusal makes read() true, so remark marks the circles already read under this
    // code.
    reading.code = {test.id, variant, page, printed};
    reading.refusal.clear();
    remark();
}

int SheetReview::firstOfSheet(int row) const
{
    // A completed sheet's first row comes from sheetStart; otherwise the walk goes back while the
    // row is not refused, its page is above 1 and the row before holds the page one less, so pages
    // 1 and 2 of a three-page variant share page 1's row.
    const int start = sheetStart(row);
    if (start >= 0)
        return start;
    int first = row;
    while (first > 0 && rows_[size_t(first)].reading.code.page > 1 &&
           marked_[size_t(first)].refusal.isEmpty() &&
           rows_[size_t(first - 1)].reading.code.page == rows_[size_t(first)].reading.code.page - 1)
        --first;
    return first;
}

QString SheetReview::className() const
{
    // The first read row of a known paper test gives the class; typed rows count too.
    for (const Row& row : rows_)
        if (const PaperTest* test = row.reading.read() ? testOf(row.reading.code.testId) : nullptr)
            return test->className;
    return {};
}

QStringList SheetReview::withoutSheet(const SchoolClass& schoolClass) const
{
    QStringList ids;
    QStringList had;
    for (int row = 0; row < rowCount(); ++row) {
        // Every row adds its sheet's name, empty ones included, and each page of a sheet adds the
        // same name again.
        had.append(pupilKey(nameOnly(pupil(row))));
        if (!rows_[size_t(row)].reading.code.testId.isEmpty())
            ids.append(rows_[size_t(row)].reading.code.testId);
    }
    // Written keys are "test\tvariant\tname": section 0 is the test id and section 2 the
    // case-folded name, taken only for tests of this pile.
    for (const QString& key : writtenKeys_)
        if (ids.contains(key.section(u'\t', 0, 0)))
            had.append(key.section(u'\t', 2));
    QStringList out;
    // Names come in sortedNames order, and each is kept when none of the collected keys answers to
    // its pupil.
    for (const QString& name : schoolClass.sortedNames()) {
        const Pupil* pupil = schoolClass.pupilOf(pupilKey(name));
        if (std::none_of(had.cbegin(), had.cend(),
                         [pupil](const QString& key) { return pupil->answersTo(key); }))
            out.append(name);
    }
    return out;
}

QString SheetReview::pupil(int row) const
{
    // Every page of a sheet reads and writes the name on the sheet's first row, so typing a name
    // on page 2 names the whole sheet.
    return rows_[size_t(firstOfSheet(row))].pupil;
}

void SheetReview::setPupil(int row, const QString& name)
{
    rows_[size_t(firstOfSheet(row))].pupil = name;
}

void SheetReview::setRepeat(int row, bool repeat)
{
    // The flag stays on the row; remark turns it into a refusal for markPages.
    rows_[size_t(row)].repeat = repeat;
    remark();
}

void SheetReview::flip(int row, int slot, int answer)
{
    auto& circles = rows_[size_t(row)].reading.rows;
    // A slot or answer out of range is ignored rather than failing.
    if (slot < 0 || slot >= int(circles.size()) || answer < 1 || answer > 4)
        return;
    CircleState& state = circles[size_t(slot)][size_t(answer - 1)];
    // An Unsure circle becomes Filled, since it is not Filled; a second flip makes it Empty.
    state = state == CircleState::Filled ? CircleState::Empty : CircleState::Filled;
    remark();
}

int SheetReview::ownCount() const
{
    bool ok = false;
    // A question count that is not a number leaves ok false, and then any page's count is taken.
    const int settingsCount = settings_.questionCount.trimmed().toInt(&ok);
    // The first non-refused page whose count differs from the settings wins: with settings "20"
    // and pages of 20 and 25 tasks, 25 is returned; with all pages at 20, 0.
    for (const MarkedPage& page : marked_)
        if (page.refusal.isEmpty() && page.asked > 0 && (!ok || page.asked != settingsCount))
            return page.asked;
    return 0;
}

std::array<QString, 4> SheetReview::ownIntervals() const
{
    return intervalsFor(ownCount());
}

void SheetReview::setOwnIntervals(const std::array<QString, 4>& intervals)
{
    const int count = ownCount();
    // With no such count there is nothing to set.
    if (count <= 0)
        return;
    // Stored by task count, so every sheet of that count takes these intervals in remark.
    ownIntervals_[count] = intervals;
    remark();
}

std::array<QString, 4> SheetReview::intervalsFor(int tasks) const
{
    // Intervals the teacher set for this count come before the ones markIntervalsFor derives from
    // the settings.
    const auto own = ownIntervals_.find(tasks);
    if (own != ownIntervals_.end())
        return own->second;
    return markIntervalsFor(tasks, settings_);
}

void SheetReview::remark()
{
    // markPages works on copies, so the teacher's repeat refusal never overwrites the row's own
    // reading.
    std::vector<PageReading> pages;
    pages.reserve(rows_.size());
    for (const Row& row : rows_) {
        pages.push_back(row.reading);
        if (row.repeat)
            pages.back().refusal = TeacherRepeatRefusal;
    }
    // marked_ is replaced whole, one entry per row in row order.
    marked_ = markPages(pages, tests_, settings_);
    // markPages sees these pages only as refused; the flag makes writeToJournal count them as
    // repeated rather than refused.
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].repeat)
            marked_[row].repeat = true;
    // The marks of a count the teacher set intervals for come from those intervals; the
    // others are markPages' own, by the settings or in proportion to them.
    for (int row = 0; row < rowCount(); ++row) {
        MarkedPage& page = marked_[size_t(row)];
        // Only the page that completes a sheet gets the teacher's intervals; right answers are
        // summed from the sheet's first row, so rows 4 and 5 with 7 and 5 right give
        // computeMark(12, asked, …).
        const int start = sheetStart(row);
        if (start < 0 || !ownIntervals_.count(page.asked))
            continue;
        int right = 0;
        for (int r = start; r <= row; ++r)
            right += marked_[size_t(r)].right;
        try {
            page.mark = computeMark(right, page.asked, intervalsFor(page.asked));
        } catch (const AppError&) {
            // Intervals that do not convert give no mark until the teacher mends them.
            page.mark.clear();
        }
    }
}

int SheetReview::sheetStart(int row) const
{
    // Reads marked_, so the answer reflects the last remark.
    const MarkedPage& last = marked_[size_t(row)];
    if (!last.refusal.isEmpty() || last.asked <= 0)
        return -1;
    // The page that completes its sheet is the last of its variant's pages; markPages takes
    // the pages before it only when they came in order, one after another.
    const int page = last.reading.code.page;
    // The row must hold the last page of its variant and have room for the earlier pages above it;
    // row 1 holding page 3 fails here.
    if (page != SheetLayout::pagesFor(last.asked) || row - (page - 1) < 0)
        return -1;
    // Walks back one row per page: for row 7 with page 3 of 3, rows 6 and 5 must be pages 2 and 1
    // of the same test and variant, not refused, and 5 is returned.
    for (int p = page - 1, r = row - 1; p >= 1; --p, --r) {
        const MarkedPage& before = marked_[size_t(r)];
        if (!before.refusal.isEmpty() || before.reading.code.page != p ||
            before.reading.code.variant != last.reading.code.variant ||
            before.reading.code.testId != last.reading.code.testId)
            return -1;
    }
    return row - (page - 1);
}

const PaperTest* SheetReview::testOf(const QString& id) const
{
    // The pointer points into tests_, which nothing here changes after construction.
    for (const PaperTest& test : tests_)
        if (test.id == id)
            return &test;
    return nullptr;
}

QString SheetReview::sheetKey(int row) const
{
    // The key takes this row's test and variant but the sheet's pupil from its first row.
    const SheetCode& code = rows_[size_t(row)].reading.code;
    return writtenSheetKey(code.testId, code.variant, pupil(row));
}

bool SheetReview::written(int row) const
{
    // A refused page or one without a name counts as not written even when a matching key exists.
    return !nameOnly(pupil(row)).isEmpty() && marked_[size_t(row)].refusal.isEmpty() &&
           writtenKeys_.contains(sheetKey(row));
}

CsvRows SheetReview::report() const
{
    // The report carries the marks as the review shows them, flips and teacher intervals included.
    return sheetReportRows(marked_);
}

SheetReview::Writing SheetReview::writeToJournal(const QDateTime& now, const QString& writtenFile)
{
    // Both result files are checked before the loop, so a failure here writes nothing.
    for (const QString& file : {Files::Journal, Files::Statistics})
        if (auto problem = resultFileProblem(file))
            throw AppError(*problem);

    Writing outcome;
    for (int row = 0; row < rowCount(); ++row) {
        const MarkedPage& page = marked_[size_t(row)];
        // Checked first, since a teacher's repeat is also refused and must count only as repeated.
        if (page.repeat) {
            ++outcome.repeated;
            continue;
        }
        if (!page.refusal.isEmpty()) {
            ++outcome.refused;
            continue;
        }
        const int start = sheetStart(row);
        // Earlier pages of a complete sheet land here too; counting only the page numbered like
        // the variant's last keeps one count per unmarked sheet.
        if (start < 0 || !page.marked()) {
            // The earlier pages of a sheet are counted with the page that completes it.
            if (page.reading.code.page == SheetLayout::pagesFor(page.asked))
                ++outcome.unmarked;
            continue;
        }
        // The name is the sheet's, from its first row.
        const QString name = nameOnly(pupil(row));
        if (name.isEmpty()) {
            ++outcome.withoutName;
            continue;
        }
        const QString key = sheetKey(row);
        // A sheet already in writtenKeys_, from this session or from construction, is skipped
        // without taking the lock.
        if (writtenKeys_.contains(key)) {
            ++outcome.already;
            continue;
        }
        // Under the lock of the written sheets, so that two computers of a shared folder
        // reviewing the same pile never both write a sheet.
        underResultFileLock(writtenFile, [&] {
            // Read again under the lock, since another computer may have added the key after
            // writtenKeys_ was loaded.
            QStringList keys = readWrittenSheets(writtenFile);
            if (keys.contains(key)) {
                writtenKeys_.append(key);
                ++outcome.already;
                return;
            }
            const PaperTest* test = testOf(page.reading.code.testId);
            // Variants are 1-based; every page of the sheet shares this variant, as sheetStart
            // checked.
            const auto& tasks = test->variants[size_t(page.reading.code.variant - 1)];

            // The sheet's run is always the same one: a sheet written again after a stop half
            // way is recorded once.
            FinishedRun run;
            run.id = runIdOf(key);
            run.pupil = name;
            run.date = currentShortDate();
            run.finishedAt = now;
            run.topic = test->topic;
            run.mark = page.mark;
            run.way = RunWay::Paper;
            run.work = test->id;
            // Questions follow the sheet's pages in order; part.firstTask plus the slot is the
            // task's 0-based index in the variant.
            for (int r = start; r <= row; ++r) {
                const MarkedPage& part = marked_[size_t(r)];
                for (size_t slot = 0; slot < part.reading.rows.size(); ++slot) {
                    const PaperTask& task = tasks[size_t(part.firstTask) + slot];
                    // The log keeps the question and the choice in the question's own
                    // numbering: answer j stands at circle task.circles[j - 1].
                    FinishedQuestion answered;
                    answered.question.question = task.question;
                    answered.question.pictureFile = QStringLiteral("n");
                    const auto right = rightCircles(task.rightCode);
                    const auto& circles = part.reading.rows[slot];
                    QString ownCode;
                    // j is the bank's answer number and circle its 0-based printed circle: with
                    // circles {3,1,4,2} and circle 3 right, answer 1 is right and ownCode is "1";
                    // a filled circle 1 is answer 2 and sets chosen's bit 1.
                    for (int j = 1; j <= 4; ++j) {
                        const size_t circle = size_t(task.circles[size_t(j - 1)] - 1);
                        if (j <= int(task.answers.size()))
                            answered.question.setAnswer(j, task.answers[j - 1]);
                        if (right[circle])
                            ownCode += QChar(u'0' + j);
                        if (circles[circle] == CircleState::Filled)
                            answered.chosen |= AnswerSet(1u << (j - 1));
                    }
                    // The right code is the digits of the right answers in bank order, "13"
                    // becoming 13.
                    answered.question.rightAnswerCode = ownCode.toInt();
                    bool same = true;
                    // Right only when every printed circle matches the key; the comparison is in
                    // printed order, so it does not depend on the renumbering.
                    for (size_t a = 0; a < 4; ++a)
                        same = same && (circles[a] == CircleState::Filled) == right[a];
                    answered.outcome = same                   ? QuestionOutcome::Right
                                       : answered.chosen == 0 ? QuestionOutcome::NotAnswered
                                                              : QuestionOutcome::Wrong;
                    run.questions.push_back(answered);
                }
            }

            // A result that cannot be written yet waits in the results queue, so the sheet
            // counts as written all the same and is not written again later; one the
            // recorder could not even keep is left for the next "Записать в журнал".
            const RecordOutcome recorded = recordRun(run);
            outcome.failures.append(recorded.failures);
            if (!recorded.safe())
                return;
            // Only after a safe record is the key kept, in memory and in the file.
            keys.append(key);
            writtenKeys_.append(key);
            // A run the recorder already had counts as already written, though its key is stored
            // now too.
            ++(recorded.alreadyRecorded ? outcome.already : outcome.written);
            // The whole list, the keys read under the lock plus this one, replaces the file,
            // ending in a newline.
            replaceFileContents(writtenFile, (keys.join(QLatin1Char('\n')) + u'\n').toUtf8());
        });
    }
    return outcome;
}
