/*
 * Holds the program's shared Mersenne Twister generator and the draw of four distinct answer
 * positions.
 */
#include "common/random.h"

#include <algorithm>
#include <array>
#include <chrono>

void RandomSource::seedFromCounter()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Both halves of the tick count go into the seed.
    std::seed_seq seq{quint32(ticks), quint32(quint64(ticks) >> 32)};
    engine_.seed(seq);
}

int RandomSource::next(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

RandomSource& programRandom()
{
    static RandomSource random;
    return random;
}

std::array<int, 4> shuffledSlots(RandomSource& random)
{
    std::array<int, 4> perm{};
    for (int j = 0; j < 4; ++j) {
        int slot;
        do {
            slot = random.next(4) + 1;
        } while (std::find(perm.begin(), perm.begin() + j, slot) != perm.begin() + j);
        perm[j] = slot;
    }
    return perm;
}
