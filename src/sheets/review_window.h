#pragma once

#include "classroom/class_service.h"
#include "sheets/sheet_reading.h"
#include "sheets/sheet_review.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class ClassServer;
class PhoneScanSession;
class QAction;
class QCompleter;
class QLineEdit;
class TFormTelefon;

namespace Ui
{
class TFormBlanki;
}

// "Проверка бланков": the scanned answer sheets, a row per page, before anything goes to the
// journal. The teacher types or picks each pupil's name (a sheet printed by a class list
// brings it; the class's pupils without a sheet show under the table), checks the unsure circles on
// the straightened page (a click flips a circle), types the variant of a sheet whose QR code was
// not read, sets the intervals of a variant whose task count is not the settings' one, adds
// sheets typed by hand, saves the report and writes the marks to the journal with "Записать
// в журнал".
class TFormBlanki : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBlanki(QWidget* parent = nullptr);
    ~TFormBlanki() override;

    // "Проверить бланки…": asks for the scans (several files at once), reads them with the
    // scanning module and shows the window with their pages.
    void checkScans();
    // Shows the window with the pages of a new review, against the paper tests, the settings
    // and the journal's names of the data folder.
    void openForReadings(const std::vector<PageReading>& pages);

    const SheetReview& review() const { return *review_; }

    // "С телефона…": the phone's page served while the window is open, its QR code and
    // address shown; the window opens on an empty review when none is open. Each photo
    // read becomes a row.
    void readFromPhone();
    // The address the QR code carries, code included; empty while the phone is not served.
    QString phoneAddress() const;

    // Ends the phone's page with the window.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToScreen(QSize designed, QSize smallest);
    void fitColumns();
    void fillTable();
    void fillRow(int row);
    void fillTypedVariant(int row);
    void TypedVariantChanged(int row, QLineEdit* variant);
    void showScan(int row);
    void showIntervals();
    // The pupils of the pile's class who have no sheet yet, under the table.
    void showMissing();
    void IntervalChanged();
    void ScanViewClick(const QPoint& at);
    void AddTypedClick();
    void SaveReportClick();
    void WriteJournalClick();
    // "Это тот же лист" in a row's menu: the teacher says the page was read before, or takes
    // it back.
    void SameSheetClick(bool repeat);
    void updateSameSheetAction();
    ClassReply phonePhotoRead(const std::vector<PageReading>& pages);
    void stopPhone();
    // "Проверенные бланки…": the marked sheets as one PDF, or a PDF per pupil in a folder.
    void MarkedPdfClick();
    void MarkedFolderClick();

    std::unique_ptr<Ui::TFormBlanki> ui;
    std::optional<SheetReview> review_;
    // The class whose sheets these are (the class now testing for sheets for anyone).
    std::optional<SchoolClass> class_;
    QCompleter* names_;
    QAction* sameSheet_;
    int shownRow_ = -1;
    double shownScale_ = 1.0; // pixels of the shown page per pixel of the straightened one
    bool filling_ = false;
    // The server answers for the session: it goes first.
    std::unique_ptr<PhoneScanSession> phone_;
    std::unique_ptr<ClassServer> phoneServer_;
    TFormTelefon* phoneWindow_ = nullptr;
    QString phoneAddress_;
};
