/*
 * Keeps the bank's counts and drawn records in memory between requests. bank() compares the size
 * and modification time of both bank files with those last seen, and drops everything read when
 * they differ. recordsAt() reads only the positions it does not hold yet.
 */
#include "classroom/class_bank.h"

#include "common/file_names.h"
#include "content/bank_files.h"

#include <QFileInfo>

ClassBank::Stamps ClassBank::stamps()
{
    const auto stamp = [](const QString& fileName) {
        const QFileInfo info(fileName);
        // A missing file stamps as size -1 with a null time, so a file appearing or vanishing
        // counts as a change.
        return info.exists() ? Stamp{info.size(), info.lastModified()} : Stamp{};
    };
    return {stamp(Files::Bank), stamp(Files::BankLines)};
}

void ClassBank::checkFiles()
{
    Stamps now = stamps();
    // On the first call stamps_ is empty, so it differs from any stamps and the clearing is
    // harmless.
    if (stamps_ != now)
        forget();
    stamps_ = std::move(now);
}

void ClassBank::forget()
{
    stamps_.reset();
    bank_.reset();
    records_.clear();
}

const TestBank& ClassBank::bank()
{
    checkFiles();
    if (!bank_)
        bank_ = readTestBank();
    return *bank_;
}

std::vector<vopros> ClassBank::recordsAt(const std::vector<qint32>& positions)
{
    // Positions already held are skipped, so the disk is read once for all uncached positions
    // together.
    std::vector<qint32> missing;
    for (const qint32 position : positions)
        if (!records_.count(position))
            missing.push_back(position);
    if (!missing.empty()) {
        const std::vector<vopros> read = readQuestionsAt(Files::Bank, missing);
        for (size_t i = 0; i < missing.size() && i < read.size(); ++i)
            records_[missing[i]] = read[i];
    }
    std::vector<vopros> records;
    records.reserve(positions.size());
    // A position asked twice yields its record twice, in the order asked.
    for (const qint32 position : positions)
        records.push_back(records_.at(position));
    return records;
}
