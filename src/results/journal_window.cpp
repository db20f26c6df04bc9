/*
 * The grade journal dialog. Its constructor sets up the read-only list, a context menu with CSV
 * export and the mark sheet action, and the two panel buttons. openJournal fills the list from the
 * journal file and shows the dialog modally; clearing and the mark sheet are only signalled to the
 * connected receivers, and clearList empties the list once the journal is cleared.
 */
#include "results/journal_window.h"
#include "ui_journal_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"
#include "results/csv.h"
#include "results/csv_list_menu.h"
#include "results/journal.h"

#include <QAction>

namespace
{
QFont listFont()
{
    // Starts from the tahoma font and sets it to 10 points; openJournal puts this font on the list
    // in place of the one the constructor sets.
    QFont font = tahoma(13);
    font.setPointSize(10);
    return font;
}
} // namespace

TOKRightDlg3_1::TOKRightDlg3_1(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::JournalWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("OKRightDlg3_1"), QStringLiteral("     Журнал оценок"), 662,
                 416);
    ui->Memo1->setFont(tahoma(13));
    // A read-only list has nothing to undo; keeping no history also spares memory and time
    // on a long journal.
    ui->Memo1->setUndoRedoEnabled(false);

    auto* markSheet = new QAction(QStringLiteral("Ведомость класса…"), this);
    markSheet->setObjectName(QStringLiteral("MarkSheetAction"));
    connect(markSheet, &QAction::triggered, this, &TOKRightDlg3_1::markSheetRequested);
    // The menu exports to a file named "Журнал оценок.csv" and carries the mark sheet action next
    // to the export.
    addCsvContextMenu(this, ui->Memo1, QStringLiteral("Журнал оценок.csv"), exportJournalCsv,
                      {markSheet});

    connect(ui->Panel1, &PanelButton::clicked, this, &TOKRightDlg3_1::Panel1Click);
    connect(ui->Panel2, &PanelButton::clicked, this, &TOKRightDlg3_1::Panel2Click);
}

TOKRightDlg3_1::~TOKRightDlg3_1() = default;

void TOKRightDlg3_1::openJournal()
{
    // If reading the journal fails inside the guarded block, showModal is never reached.
    guarded([this] {
        // The list is emptied first, so the lines of an earlier opening do not remain.
        ui->Memo1->clear();
        ui->Memo1->setFont(listFont());
        ui->Memo1->setPlainText(journalText(Files::Journal));
        showModal(*this);
    });
}

void TOKRightDlg3_1::clearList()
{
    ui->Memo1->clear();
}

void TOKRightDlg3_1::Panel1Click()
{
    close();
}

void TOKRightDlg3_1::Panel2Click()
{
    // Only the signal is sent; the receiver clears the journal and then calls clearList.
    Q_EMIT clearRequested();
}
