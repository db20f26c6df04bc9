#pragma once

#include "common/random.h"
#include "content/question_record.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What a test start knows of "danye.dat" before the draw: how many records it holds, and
// how many of them the draw may pick from (the line count of "kv.dat" in questions, never
// more than the records there). The records themselves are read only once drawn.
struct TestBank {
    qint64 recordCount = 0;
    qint32 drawable = 0;
    // "kv.dat" counts fewer questions than the bank holds, or a negative number: only a
    // damaged file (or a merge left unnamed) does that, and a new save repairs it.
    bool lineCountDamaged = false;
};
TestBank readTestBank();

// Why a test run with this count cannot start on this bank, or nothing when it can.
std::optional<QString> testStartRefusal(qint32 questionsPerTest, qint32 drawable);
// The same, telling a damaged "kv.dat" apart from a topic with too few questions.
std::optional<QString> testStartRefusal(qint32 questionsPerTest, const TestBank& bank);

// `count` distinct numbers from 1 to `drawable` in random order (all of them, when `count`
// is larger).
std::vector<qint32> PickQuestions(RandomSource& random, qint32 drawable, qint32 count);

// A random order of the four answer slots: perm[j - 1] is the slot of the record's answer j.
std::array<int, 4> ShuffleSlots(RandomSource& random);

// The code of a question after its answers moved to the slots of perm. Digits that name
// no answer are dropped, repeats count once; a code with no valid digit becomes 0, which
// no answer matches.
qint32 remapCode(qint32 code, const std::array<int, 4>& perm);

// The record with its answers moved to the slots of perm and its code remapped.
vopros shuffledForm(const vopros& record, const std::array<int, 4>& perm);
