#pragma once

#include "SGIFileWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads the channel rows of an SGI image file: a 512-byte big-endian header
// (of which the first six 16-bit fields are used) followed by channel planes
// stored row by row, verbatim or run-length encoded, in samples of one byte
// or of two (big-endian; the high byte is kept).
//
// Every read is bounded by the file's size; rows that the file does not hold,
// or holds only in part, read as zeros. open() refuses a file whose header
// claims more than the file can hold; see TEQReadTexture.h for the rules.
class SGIImageReader {
public:
    enum class OpenResult {
        Opened,
        CannotOpen,  // fopen failed
        Corrupt,     // opened, but the header or the tables do not fit the file
        OutOfMemory, // header read; its tables or buffers could not be allocated
        Unsupported, // header read; samples are neither one nor two bytes wide
    };

    // Extra bytes that the row buffers given to readRow() must have past
    // xsize (the decoder stores whole blocks).
    static constexpr std::size_t kRowSlack = 128;

    SGIImageReader() = default;
    ~SGIImageReader() { close(); }
    SGIImageReader(const SGIImageReader&) = delete;
    SGIImageReader& operator=(const SGIImageReader&) = delete;

    OpenResult open(const char* name);
    void close();
    bool isOpen() const { return _open; }

    unsigned xsize() const { return _xsize; }
    unsigned ysize() const { return _ysize; }
    unsigned zsize() const { return _zsize; }
    bool isRunLengthEncoded() const { return (_storage >> 8) == 0x01; }
    // 1, or 2 for big-endian 16-bit samples of which readRow() keeps the
    // high byte; open() refuses any other value.
    unsigned bytesPerChannel() const { return _storage & 0xff; }

    // The xsize bytes of row y of channel z (y < ysize; z < zsize, or 0 when
    // zsize is 0 in a verbatim file). They are either decoded into `buffer`
    // (xsize + kRowSlack bytes) or viewed in place; the pointer stays valid
    // until the next call.
    const unsigned char* readRow(unsigned char* buffer, unsigned y, unsigned z);

private:
    bool readHeader();
    bool fitsFile() const;
    bool readTables();
    const unsigned char* readEncodedRow(unsigned char* buffer, unsigned y, unsigned z);
    const unsigned char* readVerbatimRow(unsigned char* buffer, unsigned y, unsigned z);
    std::size_t widestRowBytes() const;

    bool _open = false;
    std::uint16_t _magic = 0;
    std::uint16_t _storage = 0;
    std::uint16_t _dimension = 0;
    std::uint16_t _xsize = 0;
    std::uint16_t _ysize = 0;
    std::uint16_t _zsize = 0;
    std::FILE* _file = nullptr;
    std::uint64_t _fileSize = 0;
    SGIFileWindow _window; // the file's bytes, read in large blocks
    std::uint32_t* _rowStarts = nullptr;
    std::uint32_t* _rowLengths = nullptr;
};
