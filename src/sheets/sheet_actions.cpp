/*
 * Three menu actions that turn the drawn variants into answer sheets, as a PDF for anyone, as a
 * PDF with one sheet per pupil of the current class, or through the print dialog. Each one first
 * builds the paper test with paperTestOf and only then writes or prints, and it keeps the test
 * with addPaperTest only after the sheets went out. A cancelled dialog therefore leaves no paper
 * test behind. Every action runs its steps inside guarded.
 */
#include "sheets/sheet_actions.h"

#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "content/bank_files.h"
#include "pupils/class_lists.h"
#include "sheets/sheet_pdf.h"
#include "sheets/sheets_commands.h"

#include <QDate>
#include <QPagedPaintDevice>

#include <optional>

namespace
{

// The paper test of the variants, or nothing after a box that says a generation comes first.
std::optional<PaperTest> paperTestOf(const std::vector<std::vector<vopros>>& variants)
{
    if (variants.empty()) {
        messageBoxes().information(
            QStringLiteral("Сначала составьте варианты кнопкой \"Генератор\": бланки "
                           "делаются к ним."));
        // Callers treat the empty optional as "do nothing more", because the box has already been
        // shown.
        return std::nullopt;
    }
    QString topic;
    try {
        // The topic stays an empty string when it cannot be read.
        topic = readActiveTopicName();
    } catch (const AppError&) {
        // Sheets of a bank without an active topic name no topic.
    }
    std::vector<vopros> bank;
    try {
        bank = readQuestions(Files::Bank);
    } catch (const AppError&) {
        // Without the bank the answers log gets the variants' numbering.
    }
    // The tests kept so far go in alongside the variants, the topic, today's date and the bank,
    // which may be empty.
    return makePaperTest(variants, topic, QDate::currentDate(), readPaperTests(), bank);
}

void writeSheets(QWidget* parent, const PaperTest& test, const QString& suggested)
{
    const QString file = fileDialogs().saveFileName(parent, QStringLiteral("Бланки ответов"),
                                                    QStringLiteral("PDF (*.pdf)"), suggested);
    // An empty name means the dialog was cancelled: nothing is written and no test is kept.
    if (file.isEmpty())
        return;
    requireExportTarget(file);
    writeAnswerSheetsPdf(file, test);
    // The test is kept only after the PDF has been written, so a save that never happened records
    // no test.
    addPaperTest(test);
    messageBoxes().information(QStringLiteral("Бланки ответов записаны: %1.\nПосле контрольной "
                                              "проверьте их через \"Проверить бланки…\".")
                                   .arg(shownFileName(file)));
}

} // namespace

void makeAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants)
{
    guarded([&] {
        if (const std::optional<PaperTest> test = paperTestOf(variants))
            writeSheets(parent, *test, QStringLiteral("blanki.pdf"));
    });
}

void makeAnswerSheetsByClass(QWidget* parent, const std::vector<std::vector<vopros>>& variants)
{
    guarded([&] {
        const QString className = readClassLists().currentClass();
        // The class is checked before the variants, so with neither of them only this box appears.
        if (className.isEmpty()) {
            messageBoxes().information(
                QStringLiteral("Выберите класс: \"Класс\" в контекстном меню главного окна "
                               "или \"Текущий класс\" в окне \"Классы\"."));
            return;
        }
        const SchoolClass schoolClass = classForSheets(className);
        std::optional<PaperTest> test = paperTestOf(variants);
        if (!test)
            return;
        dealToClass(*test, schoolClass);
        // The suggested file name is built after dealing, from the test's className.
        writeSheets(parent, *test, QStringLiteral("blanki %1.pdf").arg(test->className));
    });
}

void printAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants)
{
    guarded([&] {
        const std::optional<PaperTest> test = paperTestOf(variants);
        if (!test)
            return;
        // A declined print dialog returns before addPaperTest, so the printed-test record is not
        // made.
        if (!printDialogs().printPages(
                parent, [&](QPagedPaintDevice& device) { paintAnswerSheets(device, *test); }))
            return;
        addPaperTest(*test);
    });
}
