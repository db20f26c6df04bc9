#pragma once

#include "content/exchange_text.h"

#include <QString>

class QTextStream;

// Import of another quiz tool's question file as a new topic, and export of a topic into
// such a file. The topics window and the command line both come here; failures throw
// AppError with a text meant for the teacher.

struct ImportReport {
    QString topicName; // as filed in "temy.dat"
    QString fileName;  // the topic's own question file
    ReadQuestions read;

    // With maxNotes >= 0 at most that many skipped or changed questions are listed.
    QString text(int maxNotes = -1) const;
};

struct ExportReport {
    QString topicName;
    QString fileName;
    ExchangeFormat format = ExchangeFormat::Gift;
    std::vector<vopros> questions; // the topic's questions, all of them
    WrittenQuestions written;

    QString text(int maxNotes = -1) const;
};

// Files above this size are not question banks; reading them would only cost memory.
inline constexpr qint64 MaxImportFileSize = 64 * 1024 * 1024;

// Reads a question file and recognises its format by the content. Fails when the file
// cannot be read, is in neither format, or holds no question that can be imported.
ReadQuestions readImportFile(const QString& path);

// Files the questions as a new topic, as naming a new test does, except that the topic
// does not become active: its own numbered question file and an entry at the end of
// "temy.dat". The question file is new, never one that exists; both files are written
// whole or not at all.
ImportReport importAsNewTopic(const ReadQuestions& read, const QString& topicName);

// ".aiken" writes Aiken and any other name GIFT, unless `choice` ("gift" or "aiken")
// says otherwise.
ExchangeFormat exportFormatFor(const QString& fileName, const QString& choice = {});

// Writes the topic (the last entry of that name) into the file, replacing it whole. Fails
// when no question could be written, and never writes over a file of the program's own.
ExportReport exportTopic(const QString& topicName, const QString& fileName, ExchangeFormat format);

// The command-line commands: the report goes to `out`, a failure to `err`. The exit code is
// 0 when at least one question was imported or exported, 1 otherwise.
int importCommand(const QString& file, const QString& topicName, QTextStream& out,
                  QTextStream& err);
int exportCommand(const QString& topicName, const QString& file, const QString& format,
                  QTextStream& out, QTextStream& err);
