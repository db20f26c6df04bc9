#pragma once

#include "content/question_record.h"
#include "testing/draw.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <vector>

// The test bank as a class draws from it: hundreds of pupils join within seconds, and each
// join would read the bank's counts and its drawn records from the disk. Here the counts are
// read once and each record when first drawn, for every pupil after; a bank saved meanwhile
// (its files changed) is read again.
class ClassBank
{
public:
    // The bank's counts; fails as readTestBank() does.
    const TestBank& bank();
    // The records at the bank positions, in the order asked; fails as readQuestionsAt() does.
    std::vector<vopros> recordsAt(const std::vector<qint32>& positions);
    void forget();

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::pair<Stamp, Stamp>;
    static Stamps stamps();
    // Forgets what was read when the bank's files have changed since.
    void checkFiles();

    std::optional<Stamps> stamps_;
    std::optional<TestBank> bank_;
    std::map<qint32, vopros> records_;
};
