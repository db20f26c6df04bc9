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
inline const QString Settings = QStringLiteral("fn.dat");
inline const QString TimeLimit = QStringLiteral("timdat.dat");
inline const QString Password = QStringLiteral("par.dat");
inline const QString Author = QStringLiteral("danavt.dat");
inline const QString ClockPicture = QStringLiteral("clock.bmp");
inline const QString SchoolPicture = QStringLiteral("sholl.bmp");
} // namespace Files
