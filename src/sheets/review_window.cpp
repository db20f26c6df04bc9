/*
 * A dialog where the teacher checks read answer sheets. Scanned files or phone photos become
 * PageReadings that review_ holds and marks. The table shows one row per page, and the pane beside
 * it draws the selected page with its circles. Name edits, typed variants, clicks on circles and
 * interval changes all go to review_, after which the table is filled again from it. filling_
 * keeps editors from writing back while rows are refilled. shownRow_ and shownScale_ tie clicks on
 * the picture to the row shown. Handlers check review_ first, since the window can be open without
 * one.
 */
#include "sheets/review_window.h"
#include "ui_review_window.h"

#include "classroom/class_server.h"
#include "common/dialog_seams.h"
#include "common/errors.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/module_loader.h"
#include "common/platform.h"
#include "common/widgets.h"
#include "pupils/class_lists.h"
#include "results/result_records.h"
#include "sheets/phone_scan.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_notes.h"
#include "sheets/sheets_commands.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cmath>

namespace
{

enum Column {
    NameBoxColumn,
    PupilColumn,
    VariantColumn,
    AnswersColumn,
    RightColumn,
    MarkColumn,
    NoteColumn,
    ColumnCount
};

namespace L = SheetLayout;

// Background for cells needing a look (unsure circles, a suspected repeat, an unread QR code);
// RefusedColour marks a refusal note.
const QColor UnsureColour(255, 236, 150);
const QColor RefusedColour(255, 214, 214);

QPointF reviewPixels(QPointF mm)
{
    return mm * L::ReviewPxPerMm;
}

// The page as it was read, or a blank one for a sheet typed by hand.
QImage pageImage(const PageReading& reading)
{
    // Converted to RGB32 so circles can be painted on the copy. The blank page has the sheet's
    // size in review pixels, so the same circle positions fit it.
    if (!reading.straightened.isNull())
        return reading.straightened.convertToFormat(QImage::Format_RGB32);
    QImage blank(int(L::PageWidth * L::ReviewPxPerMm), int(L::PageHeight * L::ReviewPxPerMm),
                 QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

nastroika settingsOrNone()
{
    try {
        return readSettingsRecord();
    } catch (const AppError&) {
        // Without settings every variant is marked by the usual shares.
        return {};
    }
}

// The variant of a page whose QR code was not read, as the teacher typed it: "3", or "3/2"
// for a later page of a variant.
QString typedVariantText(const PageReading& reading)
{
    // A variant of zero or less leaves the field empty for its "?" placeholder. Variant 3 gives
    // "3" on page 1 and "3/2" on page 2.
    if (reading.code.variant <= 0)
        return {};
    return reading.code.page > 1
               ? QStringLiteral("%1/%2").arg(reading.code.variant).arg(reading.code.page)
               : QString::number(reading.code.variant);
}

// The class of the sheets: the one they were printed for, or else the class now testing.
std::optional<SchoolClass> classOfPile(const QString& printedFor)
{
    // An empty printedFor falls back to the current class. A class found without pupils counts as
    // none, so the names come from the journal.
    try {
        const ClassLists lists = readClassLists();
        if (const SchoolClass* found =
                lists.find(printedFor.isEmpty() ? lists.currentClass() : printedFor))
            if (!found->pupils.empty())
                return *found;
    } catch (const AppError&) {
        // Damaged lists leave the names to be typed; the "Классы" window tells what is wrong.
    }
    return std::nullopt;
}

QStringList journalNames()
{
    QStringList names;
    try {
        for (const ocenka& entry : readJournal(Files::Journal))
            if (!entry.pupilName.trimmed().isEmpty())
                names.append(entry.pupilName.simplified());
    } catch (const AppError&) {
        // Without a journal the names are typed in full.
    }
    // Names were simplified first, so entries differing only in spacing collapse into one; blank
    // names were skipped.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TFormBlanki::TFormBlanki(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormBlanki>())
{
    ui->setupUi(this);
    // The form's size and minimum are taken before designDialog, and fitToScreen works from them.
    const QSize designed = size();
    const QSize smallest = minimumSize();
    designDialog(this, QStringLiteral("FormBlanki"), QStringLiteral("Проверка бланков"),
                 designed.width(), designed.height());
    fitToScreen(designed, smallest);
    fitColumns();
    // Hidden until showMissing has a class to report on.
    ui->MissingLabel->hide();

    // One completer serves every pupil editor. It ignores case and matches anywhere in a name, so
    // a few letters of a surname are enough.
    names_ = new QCompleter(this);
    names_->setCaseSensitivity(Qt::CaseInsensitive);
    names_->setFilterMode(Qt::MatchContains);
    names_->setModel(new QStringListModel(names_));

    // Return in a field finishes the field; it presses no button of the window.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Mouse presses on the page picture go to eventFilter, which turns a left click into a circle
    // flip.
    ui->ScanView->installEventFilter(this);
    // The first argument is the new row. The page is redrawn and the "same sheet" action follows
    // the row.
    connect(ui->Table, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded([this, row] { showScan(row); });
        updateSameSheetAction();
    });
    // Checkable and placed in the table's context menu. Its checked state mirrors the row's repeat
    // flag, and SameSheetClick receives the new state.
    sameSheet_ = new QAction(QStringLiteral("Это тот же лист"), this);
    sameSheet_->setObjectName(QStringLiteral("SameSheetAction"));
    sameSheet_->setCheckable(true);
    sameSheet_->setToolTip(QStringLiteral("Лист уже прочитан (отсканирован ещё раз): "
                                          "в журнал он не записывается"));
    connect(sameSheet_, &QAction::triggered, this, &TFormBlanki::SameSheetClick);
    ui->Table->addAction(sameSheet_);
    ui->Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // editingFinished fires on Return or on leaving the field; IntervalChanged ignores unchanged
    // texts.
    for (QLineEdit* edit : {ui->Interval5, ui->Interval4, ui->Interval3, ui->Interval2})
        connect(edit, &QLineEdit::editingFinished, this, [this] { IntervalChanged(); });
    connect(ui->AddTypedBtn, &QPushButton::clicked, this, &TFormBlanki::AddTypedClick);
    connect(ui->TypedAnswers, &QLineEdit::returnPressed, this, &TFormBlanki::AddTypedClick);
    connect(ui->SaveReportBtn, &QPushButton::clicked, this, &TFormBlanki::SaveReportClick);
    connect(ui->WriteJournalBtn, &QPushButton::clicked, this, &TFormBlanki::WriteJournalClick);
    // accept ends in done, which stops the phone.
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->PhoneBtn, &QPushButton::clicked, this, &TFormBlanki::readFromPhone);
    auto* marked = new QMenu(ui->MarkedBtn);
    marked->setObjectName(QStringLiteral("MarkedMenu"));
    connect(marked->addAction(QStringLiteral("Один PDF на всех…")), &QAction::triggered, this,
            &TFormBlanki::MarkedPdfClick);
    connect(marked->addAction(QStringLiteral("PDF каждому ученику в папку…")), &QAction::triggered,
            this, &TFormBlanki::MarkedFolderClick);
    ui->MarkedBtn->setMenu(marked);
}

TFormBlanki::~TFormBlanki()
{
    // The phone's server and session go before the window's widgets.
    stopPhone();
}

// A class's pile wants room: the window opens at its designed size or as large as the
// screen allows, whichever is less, and the teacher may enlarge it. On a laptop's 1366×768
// the table then shows every column that matters beside the page.
void TFormBlanki::fitToScreen(QSize designed, QSize smallest)
{
    // Lifts any fixed size set by the form and adds a maximize button.
    setMinimumSize(smallest);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    QSize size = designed;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Room for the frame and its title bar.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        // Example: designed 1200×800 with 1366×728 available gives room 1350×680 and a window of
        // 1200×680, as long as the minimum is lower.
        size = size.boundedTo(room).expandedTo(smallest);
    }
    resize(size);
    centerOnScreen(this);
    constexpr int PageWidth = 340;
    // The page pane gets 340 pixels and the table the rest.
    ui->Splitter->setSizes({size.width() - PageWidth, PageWidth});
}

// The short columns as wide as their widest content, the answers and the note sharing
// the rest: the task number a note begins with stays in view.
void TFormBlanki::fitColumns()
{
    QHeaderView* header = ui->Table->horizontalHeader();
    const QFontMetrics metrics(ui->Table->font());
    const auto fit = [&](int column, const QString& widest) {
        // Each short column gets its sample text's width plus 16 pixels, or its header's hint if
        // that is wider.
        ui->Table->setColumnWidth(column, std::max(metrics.horizontalAdvance(widest) + 16,
                                                   header->sectionSizeHint(column)));
    };
    // The name-box column holds only the cropped name as an icon.
    ui->Table->setColumnWidth(NameBoxColumn, ui->Table->iconSize().width() + 12);
    fit(PupilColumn, QStringLiteral("Константинопольская Александра"));
    // "00/0" stands for the widest typed variant with a page, such as "12/2".
    fit(VariantColumn, QStringLiteral("00/0"));
    fit(RightColumn, QStringLiteral("000 из 000"));
    fit(MarkColumn, QStringLiteral("5"));
    header->setSectionResizeMode(AnswersColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
}

void TFormBlanki::checkScans()
{
    guarded([this] {
        const QStringList scans = fileDialogs().openFileNames(
            this, QStringLiteral("Проверить бланки"),
            QStringLiteral("Сканы (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp)"));
        if (scans.isEmpty())
            return;
        // The reader is looked up in the scanning module at each check; a module without it is
        // reported as a missing file.
        const auto reader = reinterpret_cast<ReadSheetFile>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_scan"), ReadSheetFileName));
        if (!reader)
            throwIo(IoText::FileNotFound);
        // The wait cursor is taken down on the error path too, before the exception is rethrown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<PageReading> pages;
        try {
            pages = readSheetPaths(scans, reader);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        openForReadings(pages);
    });
}

void TFormBlanki::openForReadings(const std::vector<PageReading>& pages)
{
    guarded([&] {
        // Each call starts a new review over the tests file, the settings and the sheets already
        // written, replacing any open review and its rows.
        review_.emplace(readPaperTests(), settingsOrNone(), readWrittenSheets());
        review_->addReadings(pages);
        // The pile's class supplies the completer's names and the list of pupils without a sheet.
        // Without a class, the journal's names are offered.
        class_ = classOfPile(review_->className());
        static_cast<QStringListModel*>(names_->model())
            ->setStringList(class_ ? class_->sortedNames() : journalNames());
        // No row counts as shown yet, so a click on the picture cannot reach a row of the old
        // review.
        shownRow_ = -1;
        fillTable();
        showIntervals();
        show();
        raise();
        activateWindow();
        if (review_->rowCount() > 0)
            ui->Table->setCurrentCell(0, PupilColumn);
    });
}

void TFormBlanki::updateSameSheetAction()
{
    const int row = ui->Table->currentRow();
    // The table may be empty, or have no current row (-1).
    const bool valid = review_ && row >= 0 && row < review_->rowCount();
    // A page refused for another reason is not written anyway.
    sameSheet_->setEnabled(valid &&
                           (review_->repeat(row) || review_->marked(row).refusal.isEmpty()));
    sameSheet_->setChecked(valid && review_->repeat(row));
}

void TFormBlanki::SameSheetClick(bool repeat)
{
    guarded([&] {
        const int row = ui->Table->currentRow();
        if (!review_ || row < 0 || row >= review_->rowCount())
            return;
        review_->setRepeat(row, repeat);
        // Marking a repeat changes what is written, so the table, the intervals and the action are
        // refreshed together.
        fillTable();
        showIntervals();
        updateSameSheetAction();
    });
}

void TFormBlanki::fillTable()
{
    // While filling_ is set, the editors' handlers ignore the texts fillRow puts in.
    filling_ = true;
    ui->Table->setRowCount(review_ ? review_->rowCount() : 0);
    for (int row = 0; row < ui->Table->rowCount(); ++row)
        fillRow(row);
    filling_ = false;
    showMissing();
}

void TFormBlanki::showMissing()
{
    ui->MissingLabel->setVisible(review_ && class_);
    if (!review_ || !class_)
        return;
    const QStringList missing = review_->withoutSheet(*class_);
    ui->MissingLabel->setText(
        missing.isEmpty()
            ? QStringLiteral("Бланки есть у всех учеников %1.").arg(class_->name)
            : QStringLiteral("Нет бланков: %1").arg(missing.join(QStringLiteral(", "))));
}

void TFormBlanki::fillRow(int row)
{
    // fillRow runs both inside fillTable and from a name editor's handler, so it restores the
    // previous filling_ on each return path rather than clearing it.
    const bool wasFilling = filling_;
    filling_ = true;
    const MarkedPage& page = review_->marked(row);
    const PageReading& reading = review_->reading(row);
    const auto item = [&](int column, const QString& text) {
        // Each call replaces the row's items; QTableWidget deletes the item a new one replaces.
        auto* cell = new QTableWidgetItem(text);
        ui->Table->setItem(row, column, cell);
        return cell;
    };

    QTableWidgetItem* nameBox =
        item(NameBoxColumn, review_->typed(row) ? QStringLiteral("введён вручную") : QString());
    // For a scanned page, the name box is cut from the straightened image and scaled to icon size,
    // so the handwritten name shows beside the field.
    if (!reading.straightened.isNull()) {
        const QRectF box(reviewPixels(L::NameBox.topLeft()), L::NameBox.size() * L::ReviewPxPerMm);
        nameBox->setData(Qt::DecorationRole,
                         QPixmap::fromImage(reading.straightened.copy(box.toRect())
                                                .scaled(ui->Table->iconSize(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)));
    }

    // Made once per row and reused; its handler keeps the row number it was made for.
    auto* pupil = qobject_cast<QLineEdit*>(ui->Table->cellWidget(row, PupilColumn));
    if (!pupil) {
        pupil = new QLineEdit(ui->Table);
        pupil->setObjectName(QStringLiteral("Pupil%1").arg(row));
        pupil->setCompleter(names_);
        pupil->setMaxLength(50);
        connect(pupil, &QLineEdit::textChanged, this, [this, row](const QString& text) {
            if (filling_ || !review_)
                return;
            review_->setPupil(row, text);
            showMissing();
            // The other pages of the same sheet share the name.
            for (int r = 0; r < review_->rowCount(); ++r) {
                // Rows whose editor no longer matches the review's name for them are refilled.
                const auto* other = qobject_cast<QLineEdit*>(ui->Table->cellWidget(r, PupilColumn));
                if (r != row && other && other->text() != review_->pupil(r))
                    fillRow(r);
            }
            // Refilled last, to show what the review made of the name.
            fillRow(row);
        });
        ui->Table->setCellWidget(row, PupilColumn, pupil);
    }
    const bool read = page.refusal.isEmpty();
    // A refused page takes no name.
    pupil->setEnabled(read);
    // Set only when it differs, so typing keeps its cursor and raises no extra change signal.
    if (pupil->text() != review_->pupil(row))
        pupil->setText(review_->pupil(row));

    // The number shows only when read() holds, the variant is positive and the code was read. With
    // an unread code, fillTypedVariant puts an editor over the cell.
    const bool variantKnown = reading.read() && reading.code.variant > 0;
    item(VariantColumn,
         variantKnown && !reading.codeUnread ? QString::number(reading.code.variant) : QString());
    if (reading.codeUnread)
        fillTypedVariant(row);
    if (!read) {
        for (int column : {AnswersColumn, RightColumn, MarkColumn})
            item(column, QString());
        // An unread code with nothing read asks for the variant. Other refusals show their reason,
        // prefixed "не записывается" for a row marked as a repeat.
        if (reading.codeUnread && !reading.read()) {
            QTableWidgetItem* note = item(
                NoteColumn, QStringLiteral("QR-код не прочитан: введите вариант, напечатанный на "
                                           "листе (щёлкните строку, чтобы увидеть лист)"));
            note->setBackground(UnsureColour);
            note->setToolTip(reading.file);
        } else {
            item(NoteColumn, (page.repeat ? QStringLiteral("не записывается: ")
                                          : QStringLiteral("не прочитан: ")) +
                                 page.refusal)
                ->setBackground(RefusedColour);
        }
        filling_ = wasFilling;
        return;
    }
    QTableWidgetItem* answers = item(AnswersColumn, page.answers);
    if (!page.unsure.isEmpty())
        answers->setBackground(UnsureColour);
    // For example, 7 right of 10 asked shows "7 из 10".
    item(RightColumn, QStringLiteral("%1 из %2").arg(page.right).arg(page.asked));
    item(MarkColumn, page.mark);
    QStringList note;
    // The marking note comes first. Only without one does a written row say that it is in the
    // journal.
    if (const QString marking = markedPageNote(page); !marking.isEmpty())
        note.append(marking);
    else if (review_->written(row))
        note.append(QStringLiteral("записан в журнал"));
    if (!page.suspectedRepeat.isEmpty())
        note.append(page.suspectedRepeat +
                    QStringLiteral(" (если так, \"Это тот же лист\" в меню строки)"));
    // The page within a multi-page scan file; zero leaves it out.
    if (reading.page > 0)
        note.append(QStringLiteral("стр. %1 файла").arg(reading.page));
    QTableWidgetItem* noteItem = item(NoteColumn, note.join(QStringLiteral("; ")));
    noteItem->setToolTip(reading.file);
    if (!page.unsure.isEmpty() || !page.suspectedRepeat.isEmpty())
        noteItem->setBackground(UnsureColour);
    filling_ = wasFilling;
}

// A page whose QR code was not read: the variant is typed in its row, "3" or "3/2" for a
// later page of a variant. A variant that does not fit the page is refused in the error box
// and the field goes back to what the page has.
void TFormBlanki::fillTypedVariant(int row)
{
    // Made once per row like the name editor, at most 8 characters, showing "?" when empty.
    auto* variant = qobject_cast<QLineEdit*>(ui->Table->cellWidget(row, VariantColumn));
    if (!variant) {
        variant = new QLineEdit(ui->Table);
        variant->setObjectName(QStringLiteral("Variant%1").arg(row));
        variant->setMaxLength(8);
        variant->setPlaceholderText(QStringLiteral("?"));
        variant->setToolTip(QStringLiteral("QR-код не прочитан: введите номер варианта, "
                                           "напечатанный на листе; для второго листа варианта — "
                                           "\"вариант/лист\", например \"3/2\"."));
        connect(variant, &QLineEdit::editingFinished, this,
                [this, row, variant] { TypedVariantChanged(row, variant); });
        ui->Table->setCellWidget(row, VariantColumn, variant);
    }
    const QString text = typedVariantText(review_->reading(row));
    if (variant->text() != text)
        variant->setText(text);
}

void TFormBlanki::TypedVariantChanged(int row, QLineEdit* variant)
{
    // The row is checked again, since the table may have shrunk after the editor was made.
    if (filling_ || !review_ || row >= review_->rowCount())
        return;
    const QString typed = variant->text();
    const QString had = typedVariantText(review_->reading(row));
    // Leaving the field unchanged, also after a refusal put it back, does nothing.
    if (typed.trimmed() == had)
        return;
    guarded([&] {
        try {
            // On refusal the field is put back and the error rethrown, with no refill.
            review_->setTypedVariant(row, typed);
        } catch (const AppError&) {
            variant->setText(had);
            throw;
        }
        // A typed variant marks the page, so the table, intervals and picture are refreshed.
        fillTable();
        showIntervals();
        showScan(row);
    });
}

void TFormBlanki::showScan(int row)
{
    shownRow_ = row;
    // A page whose QR code was not read is shown too: its variant is printed on it.
    if (!review_ || row < 0 || row >= review_->rowCount() ||
        (!review_->marked(row).refusal.isEmpty() && !review_->reading(row).codeUnread)) {
        // shownRow_ is reset so that clicks on the empty view do nothing.
        ui->ScanView->clear();
        shownRow_ = -1;
        return;
    }
    const PageReading& reading = review_->reading(row);
    const MarkedPage& page = review_->marked(row);
    QImage image = pageImage(reading);
    {
        // The painter lives in its own block, so it has finished with the image before the image
        // is scaled.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double r = L::CircleRadius * L::ReviewPxPerMm;
        for (size_t slot = 0; slot < reading.rows.size(); ++slot) {
            for (int answer = 1; answer <= 4; ++answer) {
                // Filled circles are drawn blue and unsure ones orange. Empty circles are skipped
                // on a scan, where the print shows them, and drawn grey on a blank typed page.
                // Rings sit 1.5 pixels outside the radius.
                const QPointF at = reviewPixels(L::circleCentre(int(slot), answer));
                switch (reading.rows[slot][size_t(answer - 1)]) {
                case CircleState::Filled:
                    painter.setPen(QPen(QColor(0, 90, 220), 2.5));
                    painter.setBrush(QColor(0, 90, 220, 90));
                    break;
                case CircleState::Unsure:
                    painter.setPen(QPen(QColor(240, 140, 0), 3.0));
                    painter.setBrush(QColor(255, 200, 0, 110));
                    break;
                case CircleState::Empty:
                    if (!reading.straightened.isNull())
                        continue;
                    painter.setPen(QPen(Qt::gray, 1.0));
                    painter.setBrush(Qt::NoBrush);
                    break;
                }
                painter.drawEllipse(at, r + 1.5, r + 1.5);
            }
            if (!reading.straightened.isNull())
                continue;
            // A typed sheet has no print: the task numbers tell the rows apart.
            painter.setPen(Qt::black);
            // The label is page.firstTask + slot + 1: with firstTask 10, the first slot reads 11.
            const QPointF at = reviewPixels(L::circleCentre(int(slot), 1));
            painter.drawText(
                QRectF(at.x() - 14 * L::ReviewPxPerMm, at.y() - 8, 10 * L::ReviewPxPerMm, 16),
                Qt::AlignRight | Qt::AlignVCenter, QString::number(page.firstTask + int(slot) + 1));
        }
    }
    // At least 200 pixels wide. shownScale_ keeps the factor for clicks: a 1000-pixel page in a
    // 504-pixel viewport is shown 500 wide, scale 0.5.
    const int width = std::max(ui->ScanArea->viewport()->width() - 4, 200);
    const QImage shown = image.scaledToWidth(width, Qt::SmoothTransformation);
    shownScale_ = double(shown.width()) / image.width();
    ui->ScanView->setPixmap(QPixmap::fromImage(shown));
}

bool TFormBlanki::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ScanView && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            ScanViewClick(press->position().toPoint());
            // A left press is consumed; other buttons go on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBlanki::ScanViewClick(const QPoint& at)
{
    guarded([&] {
        if (!review_ || shownRow_ < 0 || ui->ScanView->pixmap().isNull())
            return;
        const QSize shown = ui->ScanView->pixmap().size();
        // The picture sits centred at the top of the label.
        const double left = (ui->ScanView->width() - shown.width()) / 2.0;
        // Subtract the centring offset, then divide by the display scale and by ReviewPxPerMm. At
        // scale 0.5, a click 100 pixels from the picture's left edge is 200 review pixels, or 200
        // / ReviewPxPerMm mm.
        const QPointF mm = QPointF(at.x() - left, at.y()) / shownScale_ / L::ReviewPxPerMm;
        const int slots = int(review_->reading(shownRow_).rows.size());
        for (int slot = 0; slot < slots; ++slot) {
            for (int answer = 1; answer <= 4; ++answer) {
                const QPointF centre = L::circleCentre(slot, answer);
                // A hit counts within 1.4 radii of a centre, slightly beyond the printed circle.
                // The first circle hit is flipped and the search stops.
                if (std::hypot(mm.x() - centre.x(), mm.y() - centre.y()) <= L::CircleRadius * 1.4) {
                    const int row = shownRow_;
                    review_->flip(row, slot, answer);
                    // A flip on one page can complete the mark on the sheet's last page.
                    fillTable();
                    showIntervals();
                    showScan(row);
                    return;
                }
            }
        }
    });
}

void TFormBlanki::showIntervals()
{
    // Own intervals apply only when ownCount is positive. Otherwise the four fields are blank and
    // disabled, and the settings' intervals are used.
    const int count = review_ ? review_->ownCount() : 0;
    const bool own = count > 0;
    const std::array<QString, 4> intervals =
        own ? review_->ownIntervals() : std::array<QString, 4>{};
    // The order 5, 4, 3, 2 matches the array ownIntervals returns.
    const std::array<QLineEdit*, 4> edits = {ui->Interval5, ui->Interval4, ui->Interval3,
                                             ui->Interval2};
    for (size_t i = 0; i < edits.size(); ++i) {
        edits[i]->setEnabled(own);
        edits[i]->setText(intervals[i]);
    }
    ui->IntervalsLabel->setText(
        own ? QStringLiteral("Оценки для %1 задач (правильных ответов):").arg(count)
            : QStringLiteral("Оценки по интервалам настройки."));
}

void TFormBlanki::IntervalChanged()
{
    guarded([this] {
        if (!review_ || review_->ownCount() <= 0)
            return;
        const std::array<QString, 4> typed = {ui->Interval5->text(), ui->Interval4->text(),
                                              ui->Interval3->text(), ui->Interval2->text()};
        if (typed == review_->ownIntervals())
            return;
        // New intervals re-mark the rows, so the whole table is refilled.
        review_->setOwnIntervals(typed);
        fillTable();
    });
}

void TFormBlanki::AddTypedClick()
{
    guarded([this] {
        // A typed sheet may be the first row, starting an empty review.
        if (!review_)
            review_.emplace(readPaperTests(), settingsOrNone(), readWrittenSheets());
        bool ok = false;
        // Read as a whole number after trimming: "3 " passes, while "3a" or an empty field gives
        // the message.
        const int variant = ui->TypedVariant->text().trimmed().toInt(&ok);
        if (!ok)
            throw AppError(QStringLiteral("Введите номер варианта цифрами."));
        review_->addTyped(variant, ui->TypedAnswers->text());
        // Cleared only after addTyped accepts the answers, so rejected text stays to be corrected.
        ui->TypedAnswers->clear();
        fillTable();
        showIntervals();
        // Selects the new row and focuses its name editor, so the name is typed next.
        ui->Table->setCurrentCell(review_->rowCount() - 1, PupilColumn);
        if (auto* pupil = ui->Table->cellWidget(review_->rowCount() - 1, PupilColumn))
            pupil->setFocus();
    });
}

void TFormBlanki::SaveReportClick()
{
    guarded([this] {
        if (!review_)
            return;
        const QString report =
            fileDialogs().saveFileName(this, QStringLiteral("Отчёт о бланках"),
                                       QStringLiteral("CSV (*.csv)"), QStringLiteral("blanki.csv"));
        if (report.isEmpty())
            return;
        writeExportFile(report, csvDocument(review_->report()));
    });
}

void TFormBlanki::WriteJournalClick()
{
    guarded([this] {
        if (!review_)
            return;
        // Written at the current time; the result counts what was written and why the rest was
        // not.
        const SheetReview::Writing done = review_->writeToJournal(currentDateTime());
        // The photos of the sheets now in the journal are kept no longer.
        if (phone_)
            phone_->removeWritten(*review_);
        // Refilled so that written rows say they are in the journal.
        fillTable();
        QStringList lines;
        lines.append(QStringLiteral("Записано в журнал: %1.").arg(done.written));
        if (done.already > 0)
            lines.append(QStringLiteral("Уже были записаны раньше: %1.").arg(done.already));
        if (done.withoutName > 0)
            lines.append(
                QStringLiteral("Без имени ученика, не записаны: %1.").arg(done.withoutName));
        if (done.unmarked > 0)
            lines.append(
                QStringLiteral("Без оценки (сомнительные кружки или нет листа), не записаны: %1.")
                    .arg(done.unmarked));
        if (done.repeated > 0)
            lines.append(
                QStringLiteral("Прочитанных ещё раз, не записаны: %1.").arg(done.repeated));
        if (done.refused > 0)
            lines.append(QStringLiteral("Не прочитанных листов: %1.").arg(done.refused));
        // Any failure makes the whole report an error box, with the counts still listed.
        if (!done.failures.isEmpty()) {
            lines.append(done.failures);
            messageBoxes().error(lines.join(QStringLiteral("\n\r")));
        } else {
            messageBoxes().information(lines.join(QStringLiteral("\n\r")));
        }
    });
}
