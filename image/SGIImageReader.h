#pragma once

#include "SGIFileBytes.h"
#include "SGIImageHeader.h"

#include <cstddef>
#include <cstdint>

// Reads the channel rows of an SGI image file: a 512-byte big-endian header
// (of which the first six 16-bit fields are used) followed by channel planes
// stored row by row, verbatim or run-length encoded, in samples of one byte
// or of two (big-endian; the high byte is kept).
//
// The file's bytes are all addressable at once (SGIFileBytes) and the
// encoded files' tables are read where they lie, so a decode holds no
// memory but the file's and the caller's. Every read is bounded by the
// file's size; rows that the file does not hold, or holds only in part,
// read as zeros. open() refuses a file whose header claims more than the
// file can hold; see TEQReadTexture.h for the rules.
class SGIImageReader {
public:
    enum class OpenResult {
        Opened,
        CannotOpen,    // not a regular file that can be opened
        Corrupt,       // opened, but the header or the tables do not fit the file
        OutOfMemory,   // header read; the file's bytes could not be had
        Unsupported,   // header read; samples are neither one nor two bytes wide
        OverSizeLimit, // header read; more pixels than the limit given to open()
        FileTooSmall,  // the rows' bytes cannot encode the samples declared
    };

    // Extra bytes that the row buffers given to readRow() must have past
    // xsize (the decoder stores whole blocks).
    static constexpr std::size_t kRowSlack = 128;

    SGIImageReader() = default;
    ~SGIImageReader() { close(); }
    SGIImageReader(const SGIImageReader&) = delete;
    SGIImageReader& operator=(const SGIImageReader&) = delete;

    // Opens the file and checks it against its header; images of more than
    // `maxPixels` pixels are not read further.
    OpenResult open(const char* name, std::uint64_t maxPixels);
    void close();
    bool isOpen() const { return _open; }

    unsigned xsize() const { return _header.xsize; }
    unsigned ysize() const { return _header.ysize; }
    unsigned zsize() const { return _header.zsize; }
    bool isRunLengthEncoded() const { return _header.isRunLengthEncoded(); }
    // 1, or 2 for big-endian 16-bit samples of which readRow() keeps the
    // high byte; open() refuses any other value.
    unsigned bytesPerChannel() const { return _header.bytesPerChannel(); }

    // The xsize bytes of row y of channel z (y < ysize; z < zsize, or 0 when
    // zsize is 0 in a verbatim file). They are either decoded into `buffer`
    // (xsize + kRowSlack bytes) or viewed in place; the pointer stays valid
    // until `buffer` is used again or the reader is closed. Rows may be read
    // from several threads at once, each with its own buffers.
    const unsigned char* readRow(unsigned char* buffer, unsigned y, unsigned z) const;

private:
    OpenResult checkFile(std::uint64_t maxPixels);
    bool fitsFile() const;
    OpenResult checkRowsHoldTheSamples() const;
    std::size_t widestRowBytes() const;
    const unsigned char* readEncodedRow(unsigned char* buffer, unsigned y, unsigned z) const;
    const unsigned char* readVerbatimRow(unsigned char* buffer, unsigned y, unsigned z) const;

    bool _open = false;
    SGIImageHeader _header;
    SGIFileBytes _bytes;
    // The start and length tables of an encoded file, big-endian, in place.
    const unsigned char* _rowStarts = nullptr;
    const unsigned char* _rowLengths = nullptr;
};
