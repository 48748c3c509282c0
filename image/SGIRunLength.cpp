#include "SGIRunLength.h"

#include <cstring>

namespace {

constexpr std::size_t kBlock = 16;

// Copies count (<= 127) bytes in whole 16-byte blocks; the caller
// guarantees the slack on both sides.
inline void copyBlocks(unsigned char* to, const unsigned char* from, std::size_t count)
{
    for (std::size_t i = 0; i < count; i += kBlock) std::memcpy(to + i, from + i, kBlock);
}

inline void fillBlocks(unsigned char* to, unsigned char value, std::size_t count)
{
    unsigned char block[kBlock];
    std::memset(block, value, kBlock);
    for (std::size_t i = 0; i < count; i += kBlock) std::memcpy(to + i, block, kBlock);
}

} // namespace

std::size_t decodeRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                               unsigned char* row, std::size_t width)
{
    static_assert(kRunLengthSlack >= 128, "a packet of 127 rounds up to 128 bytes");
    std::size_t in = 0;
    std::size_t out = 0;
    while (out < width && in < encodedSize) {
        const unsigned char control = encoded[in++];
        std::size_t count = control & 0x7f;
        if (count == 0) break;
        const std::size_t room = width - out;
        if (control & 0x80) {
            const std::size_t available = encodedSize - in;
            if (count <= available) {
                copyBlocks(row + out, encoded + in, count);
            } else {
                count = available;
                std::memcpy(row + out, encoded + in, count);
            }
            in += count;
            const bool truncated = count < (control & 0x7fu);
            if (count >= room) return width;
            out += count;
            if (truncated) break;
        } else {
            if (in >= encodedSize) break;
            fillBlocks(row + out, encoded[in++], count);
            if (count >= room) return width;
            out += count;
        }
    }
    return out;
}
