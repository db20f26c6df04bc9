#include "sheets/sheet_actions.h"

#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "content/bank_files.h"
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
        return std::nullopt;
    }
    QString topic;
    try {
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
    return makePaperTest(variants, topic, QDate::currentDate(), readPaperTests(), bank);
}

} // namespace

void makeAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants)
{
    guarded([&] {
        const std::optional<PaperTest> test = paperTestOf(variants);
        if (!test)
            return;
        const QString file =
            fileDialogs().saveFileName(parent, QStringLiteral("Бланки ответов"),
                                       QStringLiteral("PDF (*.pdf)"), QStringLiteral("blanki.pdf"));
        if (file.isEmpty())
            return;
        requireExportTarget(file);
        writeAnswerSheetsPdf(file, *test);
        addPaperTest(*test);
        messageBoxes().information(
            QStringLiteral("Бланки ответов записаны: %1.\nПосле контрольной проверьте их "
                           "через \"Проверить бланки…\".")
                .arg(shownFileName(file)));
    });
}

void printAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants)
{
    guarded([&] {
        const std::optional<PaperTest> test = paperTestOf(variants);
        if (!test)
            return;
        if (!printDialogs().printPages(
                parent, [&](QPagedPaintDevice& device) { paintAnswerSheets(device, *test); }))
            return;
        addPaperTest(*test);
    });
}
