#include "SGIRunLength.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 16;

// Writes count (<= 127) samples in whole 16-byte blocks from `from`, whose
// blocks all start at `from` itself when `step` is 0 (a repeat) and follow
// each other when it is all ones (a literal). Most packets are short: the
// first two blocks are written whatever the count, which keeps the
// per-packet branches predictable.
inline void writeBlocks(unsigned char* to, const unsigned char* from, std::size_t step, std::size_t count)
{
    std::memcpy(to, from, kBlock);
    std::memcpy(to + kBlock, from + (kBlock & step), kBlock);
    for (std::size_t i = 2 * kBlock; i < count; i += kBlock) std::memcpy(to + i, from + (i & step), kBlock);
}

} // namespace

std::size_t decodeRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                               unsigned char* row, std::size_t width)
{
    static_assert(kRunLengthSlack >= 128, "a packet of 127 rounds up to 128 bytes");
    std::size_t in = 0;
    std::size_t out = 0;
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
