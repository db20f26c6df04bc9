#pragma once

#include "content/active_topic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One topic of "temy.dat": its name and its own question file "dannye"+N+".dat".
struct tema {
    static constexpr int Size = 516;
    static constexpr int TextCapacity = 255;

    QString topicName;
    QString fileName;
    qint32 fileNumber = 0;

    QByteArray encode() const;
    static tema decode(const char* record);
    bool operator==(const tema&) const = default;
};

// "dannye12.dat" for 12. (The working bank is "danye.dat", one letter shorter.)
QString topicFileName(qint32 number);

// A teacher keeps tens of topics, a school a few hundred: a list longer than this is damaged
// and is refused unread, so that it never keeps the topics window busy.
inline constexpr qint64 MaxTopics = 10000;

// Every entry of "temy.dat", in file order. The file must exist; it may be empty; it may
// hold at most MaxTopics entries.
std::vector<tema> readTopics();
QStringList topicNames(const std::vector<tema>& topics);

// One more than the largest number in use (1 for an empty list), or the first number after
// it whose entry and file are both free (from 1 again when none is left above): a damaged
// or cut "temy.dat" never makes a new topic take an existing topic's file.
qint32 nextTopicNumber(const std::vector<tema>& topics);

// Appends an entry at the end of "temy.dat"; the file is replaced whole.
void appendTopic(const tema& topic);

// Names are compared as stored: same length, same characters.
std::optional<tema> lastTopicNamed(const std::vector<tema>& topics, const QString& name);
std::optional<qsizetype> firstTopicIndexNamed(const std::vector<tema>& topics, const QString& name);

// Removes the entry at the index: the last entry takes its place and the file is cut by one.
void removeTopicEntry(qint64 index);

// Making, merging or deleting a topic takes the list's lock and reads the list again under
// it, so that topics made at the same moment by other programs on the folder are neither
// lost nor given one file. Each waits this long for the others.
inline constexpr int TopicListLockWaitMs = 10000;

// Deletes the first entry with that name and its question file, under the list's lock;
// the entry deleted, or nothing when no entry carries the name. A file name that is not a
// topic file's is left on the disk, and the entry is still removed.
std::optional<tema> deleteFirstTopicNamed(const QString& name);

// A file name read from "temy.dat" is used only in the form the program gives topic files,
// "dannye" + N + ".dat": any other name could be a picture, a program file or a file
// outside the data folder.
bool isTopicFileName(const QString& fileName);
void requireTopicFileName(const QString& fileName);

// The file of the last entry with that name; fails when no entry carries it or its file
// name is not a plain name of the data folder.
QString topicFileOf(const std::vector<tema>& topics, const QString& name);

// Question files. Both replace the target through a temporary file and a rename, so a
// failure half way leaves the target as it was. Neither reads a file of more than
// MaxBankQuestions records, nor writes one.
void copyQuestionFile(const QString& source, const QString& target);
void appendQuestionFile(const QString& source, const QString& target);

// The naming of a saved test as a new topic: the next number, the entry, the topic's own
// copy of the bank, the active topic and the bank's line count, in the files and in
// `active`.
tema fileNewTopic(ActiveTopic& active, const QString& name);

// The corrected bank goes over the file of the last entry named like the active topic.
void saveCorrectedTopic(const QString& activeName);

// Makes a topic active: its file replaces the working bank, "fat.dat" names it and
// "kv.dat" gets 7 lines per question; `active` learns the name and the count. Nothing
// changes when its file is missing.
void activateTopic(ActiveTopic& active, const QString& name);

// The first half of a merge: the topic's questions are appended to the working bank.
void appendTopicToBank(const QString& name);
