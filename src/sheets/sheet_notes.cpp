/*
 * Builds the note for a marked page: each task whose row has unsure circles becomes one entry
 * naming the task and those circles, and the entries are joined with semicolons.
 */
#include "sheets/sheet_notes.h"

#include <QStringList>

QString markedPageNote(const MarkedPage& page)
{
    QStringList tasks;
    // Task numbers run on from the page's first task: with firstTask 20, slot 0 is task 21.
    for (size_t slot = 0; slot < page.reading.rows.size(); ++slot) {
        QStringList circles;
        for (int answer = 1; answer <= 4; ++answer)
            if (page.reading.rows[slot][size_t(answer - 1)] == CircleState::Unsure)
                circles.append(QString::number(answer));
        if (circles.isEmpty())
            continue;
        // A narrow column shows the start of the note: the task comes first.
        tasks.append(QStringLiteral("задача %1: %2 %3")
                         .arg(page.firstTask + int(slot) + 1)
                         .arg(circles.size() == 1 ? QStringLiteral("неясен кружок")
                                                  : QStringLiteral("неясны кружки"),
                              circles.join(QStringLiteral(", "))));
    }
    if (!tasks.isEmpty())
        return tasks.join(QStringLiteral("; "));
    // With no unsure circle, a page that was not refused but has no mark yet gets the last-sheet
    // note; every other page gets an empty note.
    if (page.refusal.isEmpty() && !page.marked())
        return QStringLiteral("оценка на последнем листе варианта");
    return {};
}
