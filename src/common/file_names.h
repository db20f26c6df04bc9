#pragma once

#include <QString>

// The record files of the data folder (the current directory).
namespace Files
{
inline const QString Bank = QStringLiteral("danye.dat");
inline const QString BankLines = QStringLiteral("kv.dat");
inline const QString ActiveTopic = QStringLiteral("fat.dat");
inline const QString Topics = QStringLiteral("temy.dat");
inline const QString Journal = QStringLiteral("ocenka2.dat");
inline const QString Statistics = QStringLiteral("statistika2.dat");
// Every answer of every finished test run; a file of our own, not one of the old formats.
inline const QString AnswersLog = QStringLiteral("otvety.dat");
// The paper tests whose answer sheets were printed, kept to mark the scans.
inline const QString PaperTests = QStringLiteral("blanki.dat");
// The answer sheets already written to the journal, so that none is written twice.
inline const QString WrittenSheets = QStringLiteral("blankizap.dat");
// Results on their way into the journal, the statistics and the answers log: what a finish
// could not write yet waits here for the next one.
inline const QString ResultsQueue = QStringLiteral("zapis.dat");
// The questions the answers log already holds, so that an append need not read the log.
inline const QString AnswersIndex = QStringLiteral("otvety.idx");
// One small record per finished run of the answers log, so that a class's marks are found
// without reading every answer.
inline const QString RunIndex = QStringLiteral("otvety.run");
// The teacher's classes with their pupils, and the class now testing.
inline const QString ClassLists = QStringLiteral("klassy.dat");
// The class, subject and teacher of the work report, typed once and offered again.
inline const QString ReportDetails = QStringLiteral("otchet.dat");
inline const QString Settings = QStringLiteral("fn.dat");
inline const QString TimeLimit = QStringLiteral("timdat.dat");
inline const QString Password = QStringLiteral("par.dat");
inline const QString Author = QStringLiteral("danavt.dat");
inline const QString ClockPicture = QStringLiteral("clock.bmp");
inline const QString SchoolPicture = QStringLiteral("sholl.bmp");

// True for a file the program keeps for itself: such a file is never anybody's topic file.
// Compared without regard to case, as on the file systems of school computers.
inline bool isProgramFile(const QString& fileName)
{
    for (const QString* name :
         {&Bank,          &BankLines,    &ActiveTopic,  &Topics,        &Journal,
          &Statistics,    &AnswersLog,   &AnswersIndex, &RunIndex,      &ClassLists,
          &ReportDetails, &ResultsQueue, &PaperTests,   &WrittenSheets, &Settings,
          &TimeLimit,     &Password,     &Author,       &ClockPicture,  &SchoolPicture})
        if (fileName.compare(*name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace Files
