/*
 * Runs the class-list and mark-sheet commands. Each does its work inside a try block, and any
 * AppError is reported by `failed`, whose 1 becomes the exit code. Reports go to `out` and are
 * flushed before the command returns 0 or 1.
 */
#include "app/class_commands.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "pupils/class_lists.h"
#include "pupils/list_import.h"
#include "results/mark_sheet.h"

namespace
{

// Writes the error's text on its own line and flushes it at once, so the message is out before the
// process ends with the returned 1.
int failed(QTextStream& err, const AppError& e)
{
    err << e.text() << '\n';
    err.flush();
    return 1;
}

} // namespace

int importClassCommand(const QString& file, const QString& className, QTextStream& out,
                       QTextStream& err)
{
    try {
        const ClassImport result = importClassList(file, className);
        out << result.text() << '\n';
        out.flush();
        // The report is printed either way, but a file that gave no pupil of the class ends with
        // exit code 1.
        return result.read > 0 ? 0 : 1;
    } catch (const AppError& e) {
        return failed(err, e);
    }
}

int listClassesCommand(const QString& className, QTextStream& out, QTextStream& err)
{
    try {
        const ClassLists lists = readClassLists();
        // A class name narrows the output to that class's pupils; without one, every class is
        // listed.
        if (!className.isEmpty()) {
            const SchoolClass& schoolClass = lists.require(className);
            for (const QString& name : schoolClass.sortedNames()) {
                out << name;
                // Each pupil is found again by the key of its sorted name, so that its other
                // register spellings can follow the name in parentheses.
                const QStringList aliases = schoolClass.pupilOf(pupilKey(name))->aliases;
                if (!aliases.isEmpty())
                    out << QStringLiteral(" (в журнале также: %1)")
                               .arg(aliases.join(QStringLiteral(", ")));
                out << '\n';
            }
            return 0;
        }
        // An empty set of classes still exits with 0, after one line saying so.
        if (lists.classes().empty())
            out << QStringLiteral("Классов нет.") << '\n';
        for (const QString& name : lists.sortedClassNames()) {
            out << QStringLiteral("%1 — учеников: %2")
                       .arg(name)
                       .arg(lists.require(name).pupils.size());
            if (name == lists.currentClass())
                out << QStringLiteral(" (текущий класс)");
            out << '\n';
        }
        return 0;
    } catch (const AppError& e) {
        return failed(err, e);
    }
}

int exportMarksCommand(const QString& file, const QString& className, const QDate& from,
                       const QDate& to, QTextStream& out, QTextStream& err)
{
    try {
        const MarkSheet sheet =
            exportMarkSheetCsv(file, MarkSheetQuery{className, from, to, MarkChoice::First});
        out << writtenFileLine(Written::Rows, qint64(sheet.pupils.size()), file) << '\n';
        out << QStringLiteral("Ведомость класса «%1»: учеников — %2, работ — %3.")
                   .arg(sheet.className)
                   .arg(sheet.pupils.size())
                   .arg(sheet.works.size())
            << '\n';
        // Each name in the runs that is not on the class list is printed with its count of
        // attempts.
        for (const Stranger& stranger : sheet.strangers)
            out << QStringLiteral("Не из списка: %1 (попыток: %2)")
                       .arg(stranger.name)
                       .arg(stranger.runs)
                << '\n';
        out.flush();
        return 0;
    } catch (const AppError& e) {
        return failed(err, e);
    }
}
