#pragma once

#include "common/file_names.h"
#include "pupils/class_lists.h"
#include "results/csv.h"
#include "settings/settings_records.h"
#include "sheets/paper_test_file.h"
#include "sheets/sheet_marking.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

// The sheets written to the journal are kept beside the paper tests in a file of our own
// (Files::WrittenSheets, a line per sheet: the paper test, the variant and the pupil), so
// that the same sheet is never written twice, also after a restart.

// The answers typed for a sheet marked without a scanner: one group of digits per task,
// "2 4 13 1", "-" or "0" for a task left unanswered. Fails with AppError naming what is
// wrong, and when the count differs from `tasks`.
std::vector<std::array<CircleState, 4>> parseTypedAnswers(const QString& typed, int tasks);

// A key that is the same for the same pupil's sheet of the same variant, whatever the case
// and the spaces of the name as typed.
QString writtenSheetKey(const QString& testId, int variant, const QString& pupil);
QStringList readWrittenSheets(const QString& fileName = Files::WrittenSheets);

// What the teacher reviews: the pages read from the scans and the sheets typed by hand, in
// the order they came, each with its pupil, the circles as read and as flipped since, the
// number right and the mark.
class SheetReview
{
public:
    // `written`: the keys of the sheets written before (readWrittenSheets).
    SheetReview(std::vector<PaperTest> tests, nastroika settings, QStringList written = {});

    void addReadings(const std::vector<PageReading>& pages);
    // A sheet typed by hand for `variant` of the paper test of the pages read so far (the
    // last one made when none was read); a variant of many tasks takes as many rows as its
    // sheet has pages. Fails with AppError when there is no such variant or the answers do
    // not fit it.
    void addTyped(int variant, const QString& typed);
    // The variant typed for a page whose QR code was not read (reading(row).codeUnread):
    // "3", or "3/2" for page 2 of variant 3, of the same paper test as addTyped takes. The
    // page is then marked from the circles read; an empty text takes the variant back.
    // Fails with AppError when there is no such variant or its page has another number of
    // tasks than the sheet has rows printed.
    void setTypedVariant(int row, const QString& typed);

    int rowCount() const { return int(rows_.size()); }
    const PageReading& reading(int row) const { return rows_[size_t(row)].reading; }
    const MarkedPage& marked(int row) const { return marked_[size_t(row)]; }
    bool typed(int row) const { return rows_[size_t(row)].typed; }
    // The pupil of the sheet the page belongs to: the name is kept on the sheet's first page.
    // A sheet printed by a class list brings the name in its QR code.
    QString pupil(int row) const;
    void setPupil(int row, const QString& name);
    // The teacher says the page is a sheet read before ("Это тот же лист"), or takes it back:
    // such a page is refused, and its sheet is not written.
    void setRepeat(int row, bool repeat);
    bool repeat(int row) const { return rows_[size_t(row)].repeat; }
    // Turns a circle (0-based place on the page, answer 1 to 4) filled when it was empty or
    // unsure, empty when it was filled; the page's answers, number right and mark follow.
    void flip(int row, int slot, int answer);

    // The intervals of the variants whose task count differs from the settings' question
    // count: those of the first such count in the pile (0 when every variant has the
    // settings' count), prefilled in proportion to the settings' until the teacher sets them.
    int ownCount() const;
    std::array<QString, 4> ownIntervals() const;
    void setOwnIntervals(const std::array<QString, 4>& intervals);

    // The report of the pages as the review shows them.
    CsvRows report() const;

    // The class whose list the pile's paper test was printed by; empty for sheets for anyone.
    QString className() const;
    // The pupils of the class, in the order of a class register, whom no sheet of the pile
    // names (by a name of theirs), nor a sheet of its paper tests written before.
    QStringList withoutSheet(const SchoolClass& schoolClass) const;

    // Whether the sheet of the row has been written to the journal, now or earlier.
    bool written(int row) const;

    struct Writing {
        int written = 0;
        int withoutName = 0;
        int refused = 0;  // pages not read, or not one of the known paper tests
        int unmarked = 0; // unsure circles left, or a page of the sheet missing
        int already = 0;  // written before
        int repeated = 0; // a sheet read before: the same scan, or the teacher said so
        QStringList failures;
    };
    // Appends every complete sheet with a pupil and a mark to the journal, the statistics and
    // the answers log, as a finished test run at `now`, and keeps it in `writtenFile`.
    // Fails with AppError, writing nothing, when the journal or the statistics cannot take
    // an entry.
    Writing writeToJournal(const QDateTime& now, const QString& writtenFile = Files::WrittenSheets);

private:
    struct Row {
        PageReading reading;
        QString pupil;
        bool typed = false;
        bool repeat = false;
    };
    void remark();
    // The first row of the sheet whose last page is `row`; -1 when the page ends no sheet.
    int sheetStart(int row) const;
    // The row that holds the pupil of the sheet the page belongs to.
    int firstOfSheet(int row) const;
    const PaperTest* testOf(const QString& id) const;
    // The paper test of the pages read so far, the last one made when none was read.
    const PaperTest& currentTest() const;
    const std::vector<PaperTask>& variantOf(const PaperTest& test, int variant) const;
    std::array<QString, 4> intervalsFor(int tasks) const;
    QString sheetKey(int row) const;

    std::vector<PaperTest> tests_;
    nastroika settings_;
    std::vector<Row> rows_;
    std::vector<MarkedPage> marked_;
    std::map<int, std::array<QString, 4>> ownIntervals_;
    QStringList writtenKeys_;
};
