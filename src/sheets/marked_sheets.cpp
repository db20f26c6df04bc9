/*
 * Draws checked answer sheets into PDFs. Each sheet becomes a page with the straightened scan, or
 * a white page, under it. Coloured marks go over the answer circles, and a band at the top names
 * the pupil, variant, score and mark. A summary page can follow the sheets. markedSheets picks the
 * pages to draw, paintMarkedSheets drives MarkedPainter over any paged device, and the writers put
 * the result into one file or into one file per pupil, named by pupilFileName.
 */
#include "sheets/marked_sheets.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_review.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <map>

namespace
{

namespace L = SheetLayout;

// What a pupil's page says of itself, above the circles where the instruction was printed.
constexpr QRectF ResultBand(18.0, 62.0, 176.0, 18.0);

// Finds the task answered in one row of a page: the test by its id, then the variant counted from
// 1, then the task at the page's first task plus the row. For example, firstTask 20 and slot 3
// give task 23. It returns null for an unknown test, a variant out of range or a row beyond the
// variant's tasks.
const PaperTask* taskOf(const std::vector<PaperTest>& tests, const MarkedPage& page, int slot)
{
    const SheetCode& code = page.reading.code;
    for (const PaperTest& test : tests) {
        if (test.id != code.testId)
            continue;
        if (code.variant < 1 || size_t(code.variant) > test.variants.size())
            return nullptr;
        const auto& tasks = test.variants[size_t(code.variant - 1)];
        const int task = page.firstTask + slot;
        return task >= 0 && size_t(task) < tasks.size() ? &tasks[size_t(task)] : nullptr;
    }
    return nullptr;
}

class MarkedPainter
{
public:
    // perMm_ holds device units per millimetre on each axis, so all layout can be given in
    // millimetres.
    explicit MarkedPainter(QPagedPaintDevice& device)
        : device_(device), painter_(&device),
          perMm_(device.width() / L::PageWidth, device.height() / L::PageHeight)
    {
        // A painter that cannot begin on the device is reported as access denied.
        if (!painter_.isActive())
            throwIo(IoText::AccessDenied);
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    // Converts millimetres to device units, one axis at a time.
    QPointF at(QPointF mm) const { return {mm.x() * perMm_.x(), mm.y() * perMm_.y()}; }
    QRectF at(QRectF mm) const { return {at(mm.topLeft()), at(mm.bottomRight())}; }

    void sheet(const MarkedSheet& sheet, const std::vector<PaperTest>& tests)
    {
        const MarkedPage& page = sheet.page;
        const PageReading& reading = page.reading;
        const QRectF whole(0, 0, device_.width(), device_.height());
        // Without a straightened scan, as for a sheet typed by hand, the page starts white.
        if (!reading.straightened.isNull())
            painter_.drawImage(whole, reading.straightened);
        else
            painter_.fillRect(whole, Qt::white);

        for (size_t slot = 0; slot < reading.rows.size(); ++slot) {
            const PaperTask* task = taskOf(tests, page, int(slot));
            // With no task found, no circle counts as right, so every filled circle gets the wrong
            // colour.
            const std::array<bool, 4> right =
                task ? rightCircles(task->rightCode) : std::array<bool, 4>{};
            for (int answer = 1; answer <= 4; ++answer) {
                const QPointF c = at(L::circleCentre(int(slot), answer));
                const CircleState state = reading.rows[slot][size_t(answer - 1)];
                const bool isRight = right[size_t(answer - 1)];
                // Filled circles become discs coloured by rightness. Unsure ones get a ring. An
                // empty right circle is ringed to show the missed answer, and other empty circles
                // are drawn only where there is no scan.
                if (state == CircleState::Filled) {
                    disc(c, isRight ? RightColour : WrongColour);
                } else if (state == CircleState::Unsure) {
                    ring(c, UnsureMarkColour);
                } else if (isRight) {
                    ring(c, RightColour);
                } else if (reading.straightened.isNull()) {
                    // A sheet typed by hand has no print to show its empty circles.
                    painter_.setPen(QPen(Qt::gray, L::CircleLine * perMm_.x()));
                    painter_.setBrush(Qt::NoBrush);
                    painter_.drawEllipse(c, L::CircleRadius * perMm_.x(),
                                         L::CircleRadius * perMm_.y());
                }
            }
        }

        // The band is blanked first, so the text covers the instruction printed on the scan.
        painter_.fillRect(at(ResultBand), Qt::white);
        const QString pupil =
            sheet.pupil.isEmpty() ? QStringLiteral("Ученик не указан") : sheet.pupil;
        text(QRectF(ResultBand.left() + 2, ResultBand.top() + 1, ResultBand.width() - 4, 8), 13,
             true, Qt::AlignLeft | Qt::AlignVCenter, pupil);
        QString result = QStringLiteral("Вариант %1    Верно: %2 из %3    Оценка: %4")
                             .arg(reading.code.variant)
                             .arg(page.right)
                             .arg(page.asked)
                             .arg(page.marked() ? page.mark : QStringLiteral("—"));
        // The sheet number is shown only from the second sheet of a test on.
        if (reading.code.page > 1)
            result = QStringLiteral("Лист %1    ").arg(reading.code.page) + result;
        text(QRectF(ResultBand.left() + 2, ResultBand.top() + 9, ResultBand.width() - 4, 8), 12,
             false, Qt::AlignLeft | Qt::AlignVCenter, result);
    }

    // Lists one line per pupil: name, variant, right answers out of asked, and mark. Below the
    // lines come the count of sheets and how many got each mark.
    void summary(const std::vector<MarkedSheet>& sheets)
    {
        painter_.fillRect(QRectF(0, 0, device_.width(), device_.height()), Qt::white);
        text(QRectF(20, 15, 170, 10), 16, true, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Проверенные бланки: сводка"));
        std::map<QString, int> marks;
        double y = 32;
        const auto line = [&](const QString& pupil, const QString& variant, const QString& right,
                              const QString& mark, bool bold) {
            text(QRectF(20, y, 95, 6), 10, bold, Qt::AlignLeft | Qt::AlignVCenter, pupil);
            text(QRectF(115, y, 20, 6), 10, bold, Qt::AlignLeft | Qt::AlignVCenter, variant);
            text(QRectF(135, y, 30, 6), 10, bold, Qt::AlignLeft | Qt::AlignVCenter, right);
            text(QRectF(165, y, 25, 6), 10, bold, Qt::AlignLeft | Qt::AlignVCenter, mark);
            y += 6.5;
        };
        line(QStringLiteral("Ученик"), QStringLiteral("Вариант"), QStringLiteral("Верно"),
             QStringLiteral("Оценка"), true);
        for (const MarkedSheet& sheet : sheets) {
            // A sheet's mark stands on its last page: the earlier ones are not a pupil's line.
            if (!sheet.page.marked() && sheet.page.asked > 0 &&
                sheet.page.firstTask + int(sheet.page.reading.rows.size()) < sheet.page.asked)
                continue;
            // When fewer than 40 mm are left above the page's foot, the table carries on near the
            // top of a new page.
            if (y > L::PageHeight - 40) {
                newPage();
                y = 20;
            }
            line(sheet.pupil.isEmpty() ? QStringLiteral("—") : sheet.pupil,
                 QString::number(sheet.page.reading.code.variant),
                 QStringLiteral("%1 из %2").arg(sheet.page.right).arg(sheet.page.asked),
                 sheet.page.marked() ? sheet.page.mark : QStringLiteral("—"), false);
            // Unmarked pupils count under the empty key, which the map sorts first, so "без
            // оценки" leads the totals.
            ++marks[sheet.page.marked() ? sheet.page.mark : QString()];
        }
        y += 4;
        QStringList counts;
        for (const auto& [mark, count] : marks)
            counts.append(mark.isEmpty() ? QStringLiteral("без оценки: %1").arg(count)
                                         : QStringLiteral("«%1»: %2").arg(mark).arg(count));
        // Every sheet handed in is counted, including the earlier pages skipped in the table.
        text(QRectF(20, y, 170, 7), 11, true, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Учеников: %1.  ").arg(sheets.size()) +
                 counts.join(QStringLiteral(", ")));
    }

    void newPage()
    {
        // A page that cannot be added is reported as a full disk, like a failed end.
        if (!device_.newPage())
            throwIo(IoText::DiskFull);
    }

    void end()
    {
        if (!painter_.end())
            throwIo(IoText::DiskFull);
    }

private:
    void disc(QPointF c, const QColor& colour)
    {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(colour);
        // Half a millimetre beyond the circle's radius, so the disc covers the printed outline.
        const double r = L::CircleRadius + 0.5;
        painter_.drawEllipse(c, r * perMm_.x(), r * perMm_.y());
    }

    // Around the circle, so that what the pupil drew in it stays in view.
    void ring(QPointF c, const QColor& colour)
    {
        // The pen is 0.8 mm wide, scaled by the horizontal factor.
        painter_.setPen(QPen(colour, 0.8 * perMm_.x()));
        painter_.setBrush(Qt::NoBrush);
        const double r = L::CircleRadius + 1.0;
        painter_.drawEllipse(c, r * perMm_.x(), r * perMm_.y());
    }

    void text(QRectF mm, double points, bool bold, int flags, const QString& value)
    {
        // Font, size and weight are set on each call, so every piece of text stands on its own
        // settings.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        painter_.drawText(at(mm), flags, value);
    }

    QPagedPaintDevice& device_;
    QPainter painter_;
    QPointF perMm_;
};

// Paints the sheets into an A4 PDF held in memory and returns its bytes.
QByteArray markedPdf(const std::vector<MarkedSheet>& sheets, const std::vector<PaperTest>& tests,
                     bool summary)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is gone before the buffer's bytes are taken.
        QPdfWriter writer(&buffer);
        // The straightened pages have 4 pixels a millimetre: more would only slow the writing.
        writer.setResolution(300);
        // No margins, so layout millimetres are measured from the paper's edge.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Проверенные бланки"));
        paintMarkedSheets(writer, sheets, tests, summary);
    }
    return buffer.data();
}

} // namespace

// Keeps review rows that were not refused and are not repeats, with whitespace in the pupil's name
// collapsed.
std::vector<MarkedSheet> markedSheets(const SheetReview& review)
{
    std::vector<MarkedSheet> sheets;
    for (int row = 0; row < review.rowCount(); ++row)
        if (review.marked(row).refusal.isEmpty() && !review.repeat(row))
            sheets.push_back({review.pupil(row).simplified(), review.marked(row)});
    return sheets;
}

// Pages read without a review have no pupil, and refused ones are left out.
std::vector<MarkedSheet> markedSheets(const std::vector<MarkedPage>& pages)
{
    std::vector<MarkedSheet> sheets;
    for (const MarkedPage& page : pages)
        if (page.refusal.isEmpty())
            sheets.push_back({QString(), page});
    return sheets;
}

void paintMarkedSheets(QPagedPaintDevice& device, const std::vector<MarkedSheet>& sheets,
                       const std::vector<PaperTest>& tests, bool summary)
{
    // Pages are added only between sheets; the first sheet goes on the device's own first page.
    MarkedPainter painter(device);
    bool first = true;
    for (const MarkedSheet& sheet : sheets) {
        if (!first)
            painter.newPage();
        first = false;
        painter.sheet(sheet, tests);
    }
    if (summary) {
        // The summary gets a page of its own unless there were no sheets, in which case it is the
        // first page.
        if (!first)
            painter.newPage();
        painter.summary(sheets);
    }
    painter.end();
}

void writeMarkedSheetsPdf(const QString& fileName, const std::vector<MarkedSheet>& sheets,
                          const std::vector<PaperTest>& tests)
{
    // The single file always ends with the summary.
    writeExportFile(fileName, markedPdf(sheets, tests, true));
}

QStringList writeMarkedSheetsFolder(const QString& folder, const std::vector<MarkedSheet>& sheets,
                                    const std::vector<PaperTest>& tests)
{
    // A pupil's pages go together; pages of nobody named are each a file of their own.
    std::vector<std::pair<QString, std::vector<MarkedSheet>>> pupils;
    for (const MarkedSheet& sheet : sheets) {
        // Names match without regard to case, and the group keeps the spelling of its first sheet.
        // An empty name never matches, so each unnamed sheet gets a group and a file of its own.
        const auto same = std::find_if(pupils.begin(), pupils.end(), [&](const auto& p) {
            return !sheet.pupil.isEmpty() && p.first.compare(sheet.pupil, Qt::CaseInsensitive) == 0;
        });
        if (same != pupils.end())
            same->second.push_back(sheet);
        else
            pupils.push_back({sheet.pupil, {sheet}});
    }
    QSet<QString> taken;
    QStringList written;
    const QDir target(folder);
    for (const auto& [pupil, pages] : pupils) {
        // taken is shared across the loop, so two groups never get the same file name.
        const QString file = target.filePath(pupilFileName(pupil, taken));
        writeExportFile(file, markedPdf(pages, tests, false));
        written.append(file);
    }
    return written;
}

// Makes a file name from a pupil's name that is unique among taken, ignoring case, and records it
// there.
QString pupilFileName(const QString& pupil, QSet<QString>& taken)
{
    QString name;
    // simplified collapses and trims whitespace before each character is checked.
    for (const QChar c : pupil.simplified()) {
        // Neither a folder of any system nor a character Windows refuses in a name.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            QStringView(u"/\\:*?\"<>|").contains(c))
            name += u'_';
        else
            name += c;
    }
    // Leading and trailing dots and spaces go, so "..Петров." becomes "Петров".
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    name.truncate(100);
    // A name left with nothing gets the fixed fallback, which then goes through the same checks.
    if (name.isEmpty())
        name = QStringLiteral("Без имени");
    // Matches only when the whole name is a reserved device name: "Con" becomes "Con_", while
    // "Conan" stays.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com\\d|lpt\\d)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        name += u'_';
    QString unique = name;
    // taken holds lower-case names. After "Иванов", the name "иванов" becomes "иванов (2)", and a
    // third becomes "(3)".
    for (int n = 2; taken.contains(unique.toLower()); ++n)
        unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
    taken.insert(unique.toLower());
    return unique + QStringLiteral(".pdf");
}
