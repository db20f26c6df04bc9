/*
 * Dialog that shows a class's mark sheet and the answers behind each mark. openMarkSheet reads the
 * class lists, fills the class box and calls load. load reads the class's runs for the chosen
 * period into runs_ and calls showSheet. showSheet builds sheet_ from lists_ and runs_ with the
 * chosen attempt rule and fills every table. A changed class or date goes through load again; a
 * changed attempt choice only rebuilds through showSheet. The filling_ flag silences these
 * handlers while the class box is filled in code. Clicking a mark leads to showAnswers, which
 * finds the run through the index stored on the cell. Errors from every handler go through
 * guarded.
 */
#include "results/mark_sheet_window.h"
#include "ui_mark_sheet_window.h"

#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"
#include "results/percent.h"
#include "results/save_names.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QTextDocument>

namespace
{

// Stands for "no bound". The date edits start here and cannot go lower, and query() treats exactly
// this date as unset, so picking it clears the bound.
const QDate NoDate(2000, 1, 1);
// The run's index among the sheet's runs, on a cell of a mark.
constexpr int RunRole = Qt::UserRole;
// The journal name of a stranger's item.
constexpr int NameRole = Qt::UserRole;

// Reading a long history, or building its index the first time, takes a moment.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Not copyable, so each override set is restored exactly once.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// "2) Текст ответа; 4) …" for a set of the question's own answers; "—" for none.
QString answersText(const vopros& question, AnswerSet answers)
{
    // Bit j−1 marks answer j. A set of 0b0101 gives "1) …; 3) …".
    QStringList parts;
    for (int j = 1; j <= 4; ++j)
        if (answers & (1u << (j - 1)))
            parts.append(QStringLiteral("%1) %2").arg(j).arg(question.answer(j)));
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral("; "));
}

QTableWidgetItem* centred(const QString& text)
{
    // The item has no owner until setItem hands it to the table.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

TFormVedomost::TFormVedomost(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::MarkSheetWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormVedomost"), QStringLiteral("Ведомость"), 1100, 700);
    // Both dates start at NoDate, so the first query has no period limits.
    for (QDateEdit* date : {ui->FromDate, ui->ToDate}) {
        date->setMinimumDate(NoDate);
        date->setDate(NoDate);
    }
    ui->AnswersTable->setColumnCount(4);
    ui->AnswersTable->setHorizontalHeaderLabels(
        {QStringLiteral("Вопрос"), QStringLiteral("Ответ ученика"), QStringLiteral("Верный ответ"),
         QStringLiteral("Итог")});
    // The question column takes the spare width; the other three stay at their default width.
    ui->AnswersTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    // The filling_ check stops a reload while openMarkSheet is clearing and refilling the box.
    for (QComboBox* box : {ui->ClassBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_)
                guarded([this] { load(); });
        });
    for (QDateEdit* date : {ui->FromDate, ui->ToDate})
        connect(date, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                guarded([this] { load(); });
        });
    // Another choice of run needs no new reading.
    connect(ui->ChoiceBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            guarded([this] { showSheet(); });
    });
    connect(ui->MarksTable, &QTableWidget::cellClicked, this,
            [this](int row, int column) { guarded([&] { showAnswers(row, column); }); });
    connect(ui->AssignBtn, &QPushButton::clicked, this, &TFormVedomost::AssignBtnClick);
    connect(ui->SaveCsvBtn, &QPushButton::clicked, this, &TFormVedomost::SaveCsvClick);
    connect(ui->PrintBtn, &QPushButton::clicked, this, &TFormVedomost::PrintClick);
    connect(ui->PdfBtn, &QPushButton::clicked, this, &TFormVedomost::PdfClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TFormVedomost::~TFormVedomost() = default;

// Dates equal to NoDate leave the bound unset. The choice is the box index cast to MarkChoice, so
// the box's items must follow the enum's order.
MarkSheetQuery TFormVedomost::query() const
{
    MarkSheetQuery q;
    q.className = ui->ClassBox->currentText();
    if (ui->FromDate->date() != NoDate)
        q.from = ui->FromDate->date();
    if (ui->ToDate->date() != NoDate)
        q.to = ui->ToDate->date();
    q.choice = MarkChoice(ui->ChoiceBox->currentIndex());
    return q;
}

// The class is chosen in this order: the given name, then the lists' current class, then the first
// sorted name. If none exists, an AppError is raised. The window opens only when guarded reports
// that the whole block succeeded.
void TFormVedomost::openMarkSheet(const QString& className)
{
    const bool read = guarded([&] {
        lists_ = readClassLists();
        QString name = className;
        if (name.isEmpty())
            name = lists_.currentClass();
        if (name.isEmpty())
            name = lists_.sortedClassNames().value(0);
        if (name.isEmpty())
            throw AppError(QStringLiteral("Списков классов ещё нет: добавьте класс и его учеников "
                                          "в окне «Классы» (контекстное меню главного окна)."));
        const SchoolClass& chosen = lists_.require(name);
        // filling_ stays set while the box is cleared and filled, so its index changes trigger no
        // load. load is then called once, with the final selection.
        filling_ = true;
        ui->ClassBox->clear();
        ui->ClassBox->addItems(lists_.sortedClassNames());
        // Selects by the name stored in the lists, not by the argument.
        ui->ClassBox->setCurrentIndex(ui->ClassBox->findText(chosen.name));
        filling_ = false;
        load();
    });
    if (read)
        showModal(*this);
}

void TFormVedomost::load()
{
    // Releases the wait cursor on every exit, including when a read throws.
    const WaitCursor wait;
    const MarkSheetQuery q = query();
    runs_.clear();
    runs_ = readClassRuns(lists_, q.className, q.from, q.to);
    showSheet();
}

void TFormVedomost::showSheet()
{
    // The sheet is rebuilt from lists_ and runs_ as they are; only load refreshes runs_.
    const MarkSheetQuery q = query();
    sheet_ = makeMarkSheet(lists_.require(q.className), runs_, q.choice,
                           lists_.keysOutside(q.className));
    const QString point = localeDecimalPoint();

    QTableWidget* table = ui->MarksTable;
    table->clear();
    // Pupil column, one column per work, and the average. With 3 works the average sits in column
    // 4.
    const int columns = int(sheet_.works.size()) + 2;
    table->setColumnCount(columns);
    table->setRowCount(int(sheet_.pupils.size()));
    QStringList heading{QStringLiteral("Ученик")};
    for (const Work& work : sheet_.works)
        heading.append(work.date.toString(QStringLiteral("dd.MM.yyyy")) + u'\n' + work.label());
    heading.append(QStringLiteral("Средний\nбалл"));
    table->setHorizontalHeaderLabels(heading);
    for (int p = 0; p < int(sheet_.pupils.size()); ++p) {
        table->setItem(p, 0, new QTableWidgetItem(sheet_.pupils[p]));
        for (size_t w = 0; w < sheet_.works.size(); ++w) {
            const MarkCell& cell = sheet_.cells[size_t(p)][w];
            QTableWidgetItem* item = centred(sheet_.cellText(size_t(p), w));
            // Only written cells carry RunRole, the index into sheet_.runs. showAnswers ignores
            // cells without it, such as unwritten cells, the name column and the average.
            if (cell.written()) {
                item->setData(RunRole, cell.run);
                if (cell.attempts > 1)
                    item->setToolTip(QStringLiteral("Попыток: %1").arg(cell.attempts));
            } else {
                item->setForeground(Qt::darkGray);
            }
            table->setItem(p, int(w) + 1, item);
        }
        table->setItem(p, columns - 1, centred(sheet_.averageText(size_t(p), point)));
    }
    table->resizeColumnsToContents();
    // Any answers shown earlier belong to the previous sheet, so they are cleared.
    ui->AnswersTable->setRowCount(0);
    ui->AnswersLabel->setText(QStringLiteral("Ответы попытки: щёлкните оценку в таблице."));

    ui->StrangersList->clear();
    for (const Stranger& stranger : sheet_.strangers) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 — попыток: %2").arg(stranger.name).arg(stranger.runs),
            ui->StrangersList);
        item->setData(NameRole, stranger.name);
        item->setToolTip(stranger.works.join(u'\n'));
    }
    ui->StrangersLabel->setText(QStringLiteral("Не из списка: %1").arg(sheet_.strangers.size()));
    ui->AssignBox->clear();
    ui->AssignBox->addItems(sheet_.pupils);
    // Assigning needs a name to assign and a pupil to receive it.
    ui->AssignBtn->setEnabled(!sheet_.strangers.empty() && !sheet_.pupils.isEmpty());
}

void TFormVedomost::showAnswers(int row, int column)
{
    const QTableWidgetItem* item = ui->MarksTable->item(row, column);
    // Cells without a run give nothing to show.
    if (!item || !item->data(RunRole).isValid())
        return;
    const SheetRun& run = sheet_.runs[size_t(item->data(RunRole).toLongLong())];
    const AnswersLog log = readIndexedRun(run.place);
    // The run shown is the first one in the log read for that place.
    const LoggedRun& logged = log.runs.front();
    ui->AnswersLabel->setText(
        QStringLiteral("%1 — %2, оценка %3")
            .arg(sheet_.pupils[row], sheet_.works[size_t(column - 1)].title(), logged.mark));
    QTableWidget* answers = ui->AnswersTable;
    // The answer rows are the run's slice of log.answers, from firstAnswer onward, answerCount
    // long.
    answers->setRowCount(int(logged.answerCount));
    for (quint32 i = 0; i < logged.answerCount; ++i) {
        const LoggedAnswer& a = log.answers[logged.firstAnswer + i];
        const vopros& q = log.questions[a.question].question;
        const QString text =
            q.question.isEmpty() ? QStringLiteral("(текст вопроса не сохранился)") : q.question;
        answers->setItem(int(i), 0, new QTableWidgetItem(text));
        answers->item(int(i), 0)->setToolTip(text);
        answers->setItem(int(i), 1, new QTableWidgetItem(answersText(q, a.chosen)));
        // The right answers are taken from the question's own code, not from the pupil's run.
        answers->setItem(int(i), 2,
                         new QTableWidgetItem(answersText(q, answerSetOfCode(q.rightAnswerCode))));
        answers->setItem(int(i), 3,
                         centred(a.right ? QStringLiteral("верно") : QStringLiteral("неверно")));
    }
}

// Assigns the selected name to a pupil of the current class through changeClassLists and keeps the
// lists it returns. It then signals the change and reloads, so the assigned runs count for that
// pupil.
void TFormVedomost::AssignBtnClick()
{
    guarded([this] {
        const QListWidgetItem* stranger = ui->StrangersList->currentItem();
        if (!stranger)
            throw AppError(QStringLiteral("Выберите имя в списке «Не из списка»."));
        const QString name = stranger->data(NameRole).toString();
        const QString pupil = ui->AssignBox->currentText();
        const QString className = query().className;
        lists_ =
            changeClassLists([&](ClassLists& lists) { lists.assignAlias(className, pupil, name); });
        Q_EMIT classListsChanged();
        load();
    });
}

// Saves the sheet as it is on screen, without reading again. An empty name means the dialog was
// cancelled.
void TFormVedomost::SaveCsvClick()
{
    guarded([this] {
        const QString name =
            askCsvFileName(this, QStringLiteral("Ведомость %1.csv").arg(sheet_.className));
        if (!name.isEmpty())
            writeExportFile(name, csvDocument(markSheetCsvRows(sheet_)));
    });
}

// The decimal point comes from the locale here; the CSV always uses a comma.
void TFormVedomost::PrintClick()
{
    guarded([this] {
        QTextDocument document;
        document.setHtml(markSheetHtml(sheet_, query(), localeDecimalPoint()));
        printDialogs().print(this, document, QPageLayout::Landscape);
    });
}

void TFormVedomost::PdfClick()
{
    guarded([this] {
        QString name = fileDialogs().saveFileName(
            this, QStringLiteral("Сохранить ведомость"), QStringLiteral("PDF (*.pdf)"),
            QStringLiteral("Ведомость %1.pdf").arg(sheet_.className));
        if (name.isEmpty())
            return;
        // The check ignores case, so "X.PDF" is kept unchanged rather than becoming "X.PDF.pdf".
        if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        saveMarkSheetPdf(markSheetHtml(sheet_, query(), localeDecimalPoint()), name);
    });
}
