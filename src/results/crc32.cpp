/*
 * Computes the usual CRC-32: reflected polynomial 0xEDB88320, register started at all ones and
 * inverted at the end. crc32 sends the largest multiple of 16 bytes through
 * carry-less-multiplication folding when the build is x86-64 GCC or Clang and the processor has
 * PCLMUL and SSE4.1. It then finishes the rest with tables that take eight bytes a step. Both
 * paths carry the same non-inverted register from one to the other, so the result does not depend
 * on which of them ran. The tables are built once, on first use.
 */
#include "results/crc32.h"

#include <QtEndian>

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZACHET_CRC_FOLDING 1
#endif

namespace
{

using CrcTables = std::array<std::array<quint32, 256>, 8>;

const CrcTables& crcTables()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time.
    static const CrcTables tables = [] {
        CrcTables t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // t[k][i] is t[0][i] carried k more zero bytes, so that eight bytes can be looked up at
        // once.
        for (quint32 i = 0; i < 256; ++i)
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    return tables;
}

// The register `c` (not inverted at either end) carried over `size` bytes, eight a step.
quint32 crcByTable(quint32 c, const uchar* p, qsizetype size)
{
    const CrcTables& t = crcTables();
    while (size >= 8) {
        // The 32-bit register only overlaps the first four bytes, so only the low word takes it.
        const quint32 low = c ^ qFromLittleEndian<quint32>(p);
        const quint32 high = qFromLittleEndian<quint32>(p + 4);
        // The byte furthest from the step's end needs the most shifts: the first byte uses t[7],
        // the eighth t[0].
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
            t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
        p += 8;
        size -= 8;
    }
    // The 0 to 7 bytes left over go one at a time.
    while (size-- > 0)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#ifdef ZACHET_CRC_FOLDING

// Lets these functions alone use PCLMUL and SSE4.1; they are reached only after canFold says yes.
#define ZACHET_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

ZACHET_FOLDING_TARGET inline __m128i load(const uchar* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x multiplied by the two constants of k, its halves apart, and added to the next bytes.
ZACHET_FOLDING_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i lowPart = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i highPart = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(highPart, lowPart), next);
}

// Folding by carry-less multiplication (Gopal et al., "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ Instruction", Intel 2009), with the constants of the
// bit-reflected polynomial 0xEDB88320. Takes a multiple of 16 bytes, at least 64.
ZACHET_FOLDING_TARGET quint32 crcByFolding(quint32 c, const uchar* p, qsizetype size)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    // The register enters by xor into the low 32 bits of the first block.
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(c)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    size -= 64;
    // Four independent lanes, each folded 64 bytes ahead per pass.
    while (size >= 64) {
        x1 = fold(x1, k1k2, load(p));
        x2 = fold(x2, k1k2, load(p + 16));
        x3 = fold(x3, k1k2, load(p + 32));
        x4 = fold(x4, k1k2, load(p + 48));
        p += 64;
        size -= 64;
    }
    // The lanes are merged into one at a distance of 16 bytes each.
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    // The caller passes a multiple of 16, so no bytes are left after this loop.
    while (size >= 16) {
        x1 = fold(x1, k3k4, load(p));
        p += 16;
        size -= 16;
    }

    // 128 bits to 64, then to 32 by Barrett reduction.
    __m128i t = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    t = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), t);
    t = _mm_and_si128(x1, low32);
    t = _mm_clmulepi64_si128(t, poly, 0x10);
    t = _mm_and_si128(t, low32);
    t = _mm_clmulepi64_si128(t, poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return quint32(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    // A runtime check of the processor, cached after the first call.
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

quint32 crc32(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    // An empty input returns 0xFFFFFFFF from crcByTable, and the final inversion turns that into
    // 0.
    quint32 c = 0xFFFFFFFFu;
#ifdef ZACHET_CRC_FOLDING
    // Folding needs at least 64 bytes; shorter input goes entirely by table.
    if (size >= 64 && canFold()) {
        // Rounds down to 16: for size 100, 96 bytes are folded and 4 go by table.
        const qsizetype folded = size & ~qsizetype(15);
        c = crcByFolding(c, p, folded);
        p += folded;
        size -= folded;
    }
#endif
    return crcByTable(c, p, size) ^ 0xFFFFFFFFu;
}
