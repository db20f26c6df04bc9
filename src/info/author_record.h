#pragma once

#include <QByteArray>
#include <QString>

// "danavt.dat": one 338-byte record naming a test's author, school and topic, each a short
// text (length byte first) in Windows-1251.
struct avtor {
    static constexpr int Size = 338;
    static constexpr int AuthorCapacity = 40;
    static constexpr int SchoolCapacity = 40;
    static constexpr int TopicCapacity = 255;

    QString author;
    QString school;
    QString topic;

    QByteArray encode() const;
};

// Replaces "danavt.dat" with the one record; a failed write leaves the old file whole.
void writeAuthorRecord(const avtor& record);
