/*
 * Four password gates built on GateDialog. Two empty a result file, one opens the item analysis,
 * and one empties the answers log. Each differs from the others only in its rules and in what its
 * successAction does once the password matches.
 */
#include "results/results_gates.h"

#include "results/answers_log.h"
#include "results/result_records.h"

// Only this gate sets boldTexts; the others keep GateRules' default.
TPasswordDlg::TPasswordDlg(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlg"),
              .caption = QStringLiteral("Очистка журнала оценок"),
              .prompt = QStringLiteral("Введите пароль для удаления оценок"),
              .cutTo20 = false,
              .toneOnMismatch = true,
              .hidesOnMismatch = true,
              .emptiesBeforeCheck = false,
              .boldTexts = true,
          },
          parent)
{
}

void TPasswordDlg::successAction()
{
    // The signal follows the clearing, so when clearJournal throws, the journal window is not told
    // to empty its list.
    clearJournal();
    Q_EMIT journalCleared();
}

TPasswordDlg123::TPasswordDlg123(QWidget* parent)
    : GateDialog(
          GateRules{
              .instanceName = QStringLiteral("PasswordDlg123"),
              .caption = QStringLiteral("Статистика"),
              .prompt = QStringLiteral("Введите пароль и нажмите ОК"),
              .cutTo20 = false,
              .toneOnMismatch = true,
              .hidesOnMismatch = true,
              .emptiesBeforeCheck = false,
          },
          parent)
{
}

void TPasswordDlg123::successAction()
{
    clearStatistics();
    Q_EMIT statisticsCleared();
}

namespace
{
// These are the same rules as TPasswordDlg123's, differing only by instance name, which gives each
// analysis gate a name of its own.
GateRules statisticsRules(const QString& instanceName)
{
    return GateRules{
        .instanceName = instanceName,
        .caption = QStringLiteral("Статистика"),
        .prompt = QStringLiteral("Введите пароль и нажмите ОК"),
        .cutTo20 = false,
        .toneOnMismatch = true,
        .hidesOnMismatch = true,
        .emptiesBeforeCheck = false,
    };
}
} // namespace

TPasswordDlgAnalysis::TPasswordDlgAnalysis(QWidget* parent)
    : GateDialog(statisticsRules(QStringLiteral("PasswordDlgAnalysis")), parent)
{
}

void TPasswordDlgAnalysis::successAction()
{
    // Changes no file; it only reports the match.
    Q_EMIT analysisUnlocked();
}

TPasswordDlgAnalysisClear::TPasswordDlgAnalysisClear(QWidget* parent)
    : GateDialog(statisticsRules(QStringLiteral("PasswordDlgAnalysisClear")), parent)
{
}

void TPasswordDlgAnalysisClear::successAction()
{
    // Same order as the other clearing gates: the log is emptied first, then the window is told to
    // read it again.
    clearAnswersLog();
    Q_EMIT answersLogCleared();
}
