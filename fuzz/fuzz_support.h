#pragma once

// What the libFuzzer targets share: a private folder made the current directory, where the
// readers find their files by their fixed names, and the way a target reports a finding.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: libFuzzer keeps the input that caused it.
[[noreturn]] inline void fuzzFinding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline void fuzzRequire(bool holds, const char* what)
{
    if (!holds)
        fuzzFinding(what);
}

// Made once per process and removed when it ends.
inline void enterScratchFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        fuzzFinding("no scratch folder");
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void writeScratchFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzFinding("scratch file not written");
}

// Every whole record of the bytes, decoded, stores and reads back as the same record: a
// record the program read is never changed by writing it again.
template <typename Record> void requireStableRecords(const QByteArray& bytes)
{
    for (qsizetype at = 0; at + Record::Size <= bytes.size(); at += Record::Size) {
        const Record read = Record::decode(bytes.constData() + at);
        const QByteArray stored = read.encode();
        fuzzRequire(stored.size() == Record::Size, "record stored with another size");
        fuzzRequire(Record::decode(stored.constData()) == read, "record changed by a rewrite");
    }
}
