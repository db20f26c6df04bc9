#pragma once

#include <QString>
#include <QStringList>

// The folder that holds the record files. The program works with it as its current
// directory, so it is chosen and entered before anything reads a file.

// What the choice depends on, gathered from the system by `systemDataFolderSituation`
// (tests give their own).
struct DataFolderSituation {
    QString option;                  // `--data DIR`; empty when not given
    QString environment;             // ZACHET_DATA; empty when not set
    QString currentDirectory;        // where the program was started
    QString homeFolder;              // never taken for a data folder unless named
    QString userFolder;              // the user's own data folder, made on first start
    QString templateFolder;          // the installed files of a fresh folder; may be missing
    QStringList templatePlaces = {}; // where the template was looked for
};

// Picks the folder in this order: `--data`, ZACHET_DATA (both relative to the current
// directory), the current directory when it already is a data folder, holding any record file (but
// not the home folder, where a desktop menu starts programs), the user's own folder. A chosen
// folder that is not yet a data folder is made and given the template's files it lacks; files
// already there are never replaced, so a teacher's own files, or those another computer on a shared
// folder copied a moment earlier, stay as they are. Returns the absolute path of the folder; throws
// AppError when it cannot be made.
QString prepareDataFolder(const DataFolderSituation& situation);

// The situation of this process: its environment, current directory, the user's data
// location and the template installed beside the program.
DataFolderSituation systemDataFolderSituation(const QString& option);

// Prepares the folder for `option` (empty: none given) and makes it the current directory.
// Throws AppError when that fails.
void enterDataFolder(const QString& option);
