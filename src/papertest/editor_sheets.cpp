// The editor's menu "Бланки": the answer sheets of the last generation, and the reading of
// scanned sheets into a report.
#include "papertest/editor_window.h"

#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/module_loader.h"
#include "common/record_file.h"
#include "content/bank_files.h"
#include "sheets/sheet_pdf.h"
#include "sheets/sheets_commands.h"

#include <QDate>

#include <algorithm>

void TForm6::setDrawnVariants(std::vector<std::vector<vopros>> variants)
{
    drawnVariants_ = std::move(variants);
}

void TForm6::SheetsPdf1Click()
{
    guarded([this] {
        if (drawnVariants_.empty()) {
            messageBoxes().information(
                QStringLiteral("Сначала составьте варианты кнопкой \"Генератор\": бланки "
                               "делаются к ним."));
            return;
        }
        const QString file =
            fileDialogs().saveFileName(this, QStringLiteral("Бланки ответов"),
                                       QStringLiteral("PDF (*.pdf)"), QStringLiteral("blanki.pdf"));
        if (file.isEmpty())
            return;
        QString topic;
        try {
            topic = readActiveTopicName();
        } catch (const AppError&) {
            // Sheets of a bank without an active topic name no topic.
        }
        const PaperTest test =
            makePaperTest(drawnVariants_, topic, QDate::currentDate(), readPaperTests());
        writeAnswerSheetsPdf(file, test);
        addPaperTest(test);
        messageBoxes().information(
            QStringLiteral("Бланки ответов записаны: %1.\nПосле контрольной проверьте их "
                           "через \"Проверить бланки…\".")
                .arg(file));
    });
}

void TForm6::CheckSheets1Click()
{
    guarded([this] {
        const QString scan = fileDialogs().openFileName(
            this, QStringLiteral("Проверить бланки"),
            QStringLiteral("Сканы (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp)"));
        if (scan.isEmpty())
            return;
        const auto reader = reinterpret_cast<ReadSheetFile>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
        if (!reader)
            throwIo(IoText::FileNotFound);
        nastroika settings;
        try {
            settings = readSettingsRecord();
        } catch (const AppError&) {
            // Without settings the usual shares mark the sheets.
        }
        const std::vector<MarkedPage> pages =
            markPages(readSheetPaths({scan}, reader), readPaperTests(), settings);
        const QString report =
            fileDialogs().saveFileName(this, QStringLiteral("Отчёт о бланках"),
                                       QStringLiteral("CSV (*.csv)"), QStringLiteral("blanki.csv"));
        if (report.isEmpty())
            return;
        replaceFileContents(report, csvDocument(sheetReportRows(pages)));
        const auto read = std::count_if(pages.begin(), pages.end(),
                                        [](const MarkedPage& p) { return p.refusal.isEmpty(); });
        messageBoxes().information(QStringLiteral("Прочитано листов: %1 из %2. Отчёт: %3.")
                                       .arg(read)
                                       .arg(pages.size())
                                       .arg(report));
    });
}
