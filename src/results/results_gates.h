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

// The statistics' password in front of the item analysis.
class TPasswordDlgAnalysis : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgAnalysis(QWidget* parent = nullptr);

Q_SIGNALS:
    void analysisUnlocked();

protected:
    void successAction() override;
};

// The same password in front of the analysis window's "Очистить": a gate of its own, since
// it opens while the first one is still up under the window.
class TPasswordDlgAnalysisClear : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgAnalysisClear(QWidget* parent = nullptr);

Q_SIGNALS:
    // "otvety.dat" is empty now; the analysis window reads it again.
    void answersLogCleared();

protected:
    void successAction() override;
};
