// Decoding of one run-length encoded channel row.
#include "SGIRunLength.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kLongestPacket = 127;

// Writes count (<= 127) samples in whole 16-byte blocks from `from`, whose
// blocks all start at `from` itself when `step` is 0 (a repeat) and follow
// each other when it is all ones (a literal). The first two blocks are
// written whatever the count: most packets are short, and this keeps the
// per-packet branches predictable.
inline void writeBlocks(unsigned char* to, const unsigned char* from, std::size_t step, std::size_t count)
{
    std::memcpy(to, from, kBlock);
    std::memcpy(to + kBlock, from + (kBlock & step), kBlock);
    for (std::size_t i = 2 * kBlock; i < count; i += kBlock) std::memcpy(to + i, from + (i & step), kBlock);
}

#if defined(__SSE2__)
// Packets while no packet can reach past the encoded bytes or the row:
// literal and repeat are chosen without a branch, since photographs mix
// them unpredictably. Returns with `in` at a terminator or near an end.
inline void decodeWhileRoomy(const unsigned char* encoded, std::size_t encodedSize, unsigned char* row,
                             std::size_t width, std::size_t& in, std::size_t& out)
{
    while (encodedSize - in > 1 + kLongestPacket && width - out >= kLongestPacket) {
        const unsigned control = encoded[in];
        const std::size_t count = control & 0x7f;
        if (count == 0) return;
        const __m128i literal = _mm_set1_epi8(static_cast<char>(-static_cast<int>(control >> 7)));
        const __m128i repeated = _mm_set1_epi8(static_cast<char>(encoded[in + 1]));
        const unsigned char* from = encoded + in + 1;
        auto block = [&](std::size_t at) {
            const __m128i copied = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            return _mm_or_si128(_mm_and_si128(literal, copied), _mm_andnot_si128(literal, repeated));
        };
        unsigned char* to = row + out;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block(0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kBlock), block(kBlock));
        for (std::size_t i = 2 * kBlock; i < count; i += kBlock)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), block(i));
        in += (control & 0x80) ? 1 + count : 2;
        out += count;
    }
}
#endif

} // namespace

std::size_t decodeRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                               unsigned char* row, std::size_t width)
{
    static_assert(kRunLengthSlack >= 128, "a packet of 127 rounds up to 128 bytes");
    std::size_t in = 0;
    std::size_t out = 0;
#if defined(__SSE2__)
    decodeWhileRoomy(encoded, encodedSize, row, width, in, out);
#endif
    unsigned char repeated[kBlock];
    while (out < width && in < encodedSize) {
        const unsigned char control = encoded[in++];
        const std::size_t count = control & 0x7f;
        if (count == 0) break;
        const bool literal = control & 0x80;
        const std::size_t available = encodedSize - in;
        if (literal ? count > available : available == 0) {
            // The row's bytes end inside this packet: keep what is there.
            if (!literal) break;
            const std::size_t kept = available < width - out ? available : width - out;
            std::memcpy(row + out, encoded + in, kept);
            return out + kept;
        }
        std::memset(repeated, encoded[in], kBlock);
        const unsigned char* from = literal ? encoded + in : repeated;
        writeBlocks(row + out, from, literal ? SIZE_MAX : 0, count);
        in += literal ? count : 1;
        if (count >= width - out) return width;
        out += count;
    }
    return out;
}

std::size_t decodeWideRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                                   unsigned char* row, std::size_t width)
{
    // Whole words only: a trailing odd byte is not a sample.
    const std::size_t words = encodedSize / 2;
    std::size_t in = 0;
    std::size_t out = 0;
    while (out < width && in < words) {
        const unsigned control = encoded[2 * in + 1];
        ++in;
        std::size_t count = control & 0x7f;
        if (count == 0) break;
        const bool literal = control & 0x80;
        if (!literal && in == words) break; // the repeated value is missing
        const std::size_t room = width - out;
        if (literal) {
            const std::size_t kept = std::min({count, words - in, room});
            for (std::size_t i = 0; i < kept; ++i) row[out + i] = encoded[2 * (in + i)];
            out += kept;
            if (kept < count && kept < room) return out; // the bytes ended inside the packet
            in += count;
        } else {
            std::memset(row + out, encoded[2 * in], std::min(count, room));
            out += std::min(count, room);
            ++in;
        }
    }
    return out;
}
