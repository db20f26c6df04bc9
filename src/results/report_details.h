#pragma once

#include "common/file_names.h"

#include <QDate>
#include <QString>

// The heading of the work report: what an administration files it under. The class, the
// subject, the teacher and the date are typed once and remembered in a file of our own in
// the data folder; the title belongs to one work and is not kept.
struct WorkDetails {
    QString className;
    QString subject;
    QString teacher;
    QDate date;
    // The work's name; the topic's when empty.
    QString title;

    bool operator==(const WorkDetails&) const = default;
};

// The remembered details; none (empty texts) when the file is missing or damaged. A file
// that is a link, a folder or a pipe fails with AppError, as every file of the folder.
WorkDetails loadWorkDetails(const QString& fileName = Files::ReportDetails);
// Remembers the class, the subject, the teacher and the date, replacing the file as a whole.
void saveWorkDetails(const WorkDetails& details, const QString& fileName = Files::ReportDetails);
