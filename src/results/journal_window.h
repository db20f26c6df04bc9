#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class JournalWindow;
}

// The grade journal window: one line per finished test run, read from "ocenka2.dat" at
// each opening. "Очистить" asks for the clearing, which the gate does.
class TOKRightDlg3_1 : public QDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg3_1(QWidget* parent = nullptr);
    ~TOKRightDlg3_1() override;

    // Fills the list from the journal and shows the window modally. A journal that cannot
    // be read is reported, and the window is not shown.
    void openJournal();
    // The journal was emptied: so is the list.
    void clearList();

Q_SIGNALS:
    void clearRequested();
    // "Ведомость класса…" of the list's context menu.
    void markSheetRequested();

private:
    void Panel1Click();
    void Panel2Click();

    std::unique_ptr<Ui::JournalWindow> ui;
};
