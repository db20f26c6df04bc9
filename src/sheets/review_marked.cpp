// The review window's marked sheets: a copy of each pupil's sheet, marked, to hand back.
#include "sheets/review_window.h"

#include "common/dialog_seams.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/messages.h"
#include "sheets/marked_sheets.h"

// Does nothing without a review or when the dialog is cancelled. The tests are read from their
// file at each click.
void TFormBlanki::MarkedPdfClick()
{
    guarded([this] {
        if (!review_)
            return;
        const QString file = fileDialogs().saveFileName(this, QStringLiteral("Проверенные бланки"),
                                                        QStringLiteral("PDF (*.pdf)"),
                                                        QStringLiteral("proverennye.pdf"));
        if (file.isEmpty())
            return;
        writeMarkedSheetsPdf(file, markedSheets(*review_), readPaperTests());
    });
}

// One PDF per pupil into an existing folder; the message counts the files writeMarkedSheetsFolder
// returned.
void TFormBlanki::MarkedFolderClick()
{
    guarded([this] {
        if (!review_)
            return;
        const QString folder = fileDialogs().existingFolder(
            this, QStringLiteral("Папка для проверенных бланков учеников"));
        if (folder.isEmpty())
            return;
        const QStringList files =
            writeMarkedSheetsFolder(folder, markedSheets(*review_), readPaperTests());
        messageBoxes().information(
            QStringLiteral("Записано файлов: %1 в папку «%2».").arg(files.size()).arg(folder));
    });
}
