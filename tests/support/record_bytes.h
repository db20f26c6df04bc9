#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <vector>

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The whole records of a record file, decoded; a trailing fragment is left out.
template <typename Record> std::vector<Record> records(const QString& name)
{
    const QByteArray bytes = readAll(name);
    std::vector<Record> out;
    for (qsizetype at = 0; at + Record::Size <= bytes.size(); at += Record::Size)
        out.push_back(Record::decode(bytes.constData() + at));
    return out;
}
