#pragma once

#include <QtGlobal>

#include <array>
#include <random>

// The program's pseudo-random generator. Random(n) gives a uniform r with 0 <= r < n, and
// 0 for n <= 0.
class RandomSource
{
public:
    // Seeds from the system's high-resolution counter.
    void seedFromCounter();
    void seed(quint64 value) { engine_.seed(value); }
    int next(int n);

private:
    std::mt19937_64 engine_{5489u};
};

RandomSource& programRandom();

inline int Random(int n)
{
    return programRandom().next(n);
}

// Four answer positions in random order: perm[0..3] is a permutation of 1..4, drawn the
// way the program draws distinct numbers (again until it differs from those before).
std::array<int, 4> shuffledSlots(RandomSource& random);
