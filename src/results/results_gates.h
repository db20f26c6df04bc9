#pragma once

#include "password/gate_dialog.h"

// The gate of the journal's "Очистить": the right password empties "ocenka2.dat".
class TPasswordDlg : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

Q_SIGNALS:
    // The journal file is empty now; the journal window empties its list.
    void journalCleared();

protected:
    void successAction() override;
};

// The gate of the statistics' "Очистить": the right password empties "statistika2.dat".
class TPasswordDlg123 : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg123(QWidget* parent = nullptr);

Q_SIGNALS:
    void statisticsCleared();

protected:
    void successAction() override;
};
