#pragma once

#include <cstddef>
#include <cstdint>

// The six 16-bit big-endian fields that open an SGI image file's 512-byte
// header, in host order. The rest of the header is not used.
struct SGIImageHeader {
    static constexpr std::size_t kFieldBytes = 12;
    static constexpr std::uint64_t kBytes = 512;

    std::uint16_t magic = 0;
    std::uint16_t storage = 0;
    std::uint16_t dimension = 0;
    std::uint16_t xsize = 0;
    std::uint16_t ysize = 0;
    std::uint16_t zsize = 0;

    // False when fewer than kFieldBytes bytes are given.
    bool parse(const unsigned char* bytes, std::size_t size);

    // Reads the fields from the start of the file `name`.
    bool read(const char* name);

    bool isRunLengthEncoded() const { return (storage >> 8) == 0x01; }
    unsigned bytesPerChannel() const { return storage & 0xff; }
};
