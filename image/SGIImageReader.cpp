#include "SGIImageReader.h"

#include "CheckedSize.h"
#include "SGIRunLength.h"
#include "TEQAllocate.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr std::uint64_t kHeaderBytes = 512;
constexpr std::size_t kHeaderFieldBytes = 12;
// Bytes read from the file at a time into each window.
constexpr std::size_t kWindowBytes = 256 * 1024;
// At most four channels are ever decoded.
constexpr unsigned kDecodedChannels = 4;

std::uint16_t bigEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The size of an open file, or false when it cannot be told (pipes).
bool fileSizeOf(std::FILE* file, std::uint64_t& size)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    size = static_cast<std::uint64_t>(end);
    return true;
}

// Reads `count` big-endian 32-bit entries into `entries`, in place.
bool readBigEndian32(std::FILE* file, std::uint32_t* entries, std::size_t count)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(entries);
    if (std::fread(bytes, 4, count, file) != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char entry[4];
        std::memcpy(entry, bytes + 4 * i, 4);
        entries[i] = bigEndian32(entry);
    }
    return true;
}

} // namespace

SGIImageReader::OpenResult SGIImageReader::open(const char* name)
{
    close();
    _file = name ? std::fopen(name, "rb") : nullptr;
    if (!_file) return OpenResult::CannotOpen;
    _open = true;
    // Every read is a large block or a table: the stream's own buffer would
    // only add a copy.
    std::setvbuf(_file, nullptr, _IONBF, 0);
    if (!fileSizeOf(_file, _fileSize) || !readHeader()) return OpenResult::Corrupt;
    if (bytesPerChannel() != 1 && bytesPerChannel() != 2) return OpenResult::Unsupported;
    if (!fitsFile()) return OpenResult::Corrupt;

    const std::size_t widest = widestRowBytes();
    const unsigned channels = std::clamp<unsigned>(_zsize, 1, kDecodedChannels);
    if (!_window.init(_file, _fileSize, std::max(kWindowBytes, widest), channels))
        return OpenResult::OutOfMemory;
    if (isRunLengthEncoded()) {
        std::size_t entries = std::size_t{_ysize} * _zsize; // fits: fitsFile() checked 8 bytes per entry
        _rowStarts = static_cast<std::uint32_t*>(teqAllocate(entries * 4));
        _rowLengths = static_cast<std::uint32_t*>(teqAllocate(entries * 4));
        if (!_rowStarts || !_rowLengths) return OpenResult::OutOfMemory;
        if (!readTables()) return OpenResult::Corrupt;
    }
    return OpenResult::Opened;
}

void SGIImageReader::close()
{
    _window.release();
    teqFree(_rowStarts);
    teqFree(_rowLengths);
    _rowStarts = nullptr;
    _rowLengths = nullptr;
    if (_file) std::fclose(_file);
    _file = nullptr;
    _open = false;
    _fileSize = 0;
    _magic = _storage = _dimension = _xsize = _ysize = _zsize = 0;
}

bool SGIImageReader::readHeader()
{
    unsigned char header[kHeaderFieldBytes];
    if (std::fread(header, 1, sizeof header, _file) != sizeof header) return false;
    _magic = bigEndian16(header);
    _storage = bigEndian16(header + 2);
    _dimension = bigEndian16(header + 4);
    _xsize = bigEndian16(header + 6);
    _ysize = bigEndian16(header + 8);
    _zsize = bigEndian16(header + 10);
    return true;
}

// What a file of this size can hold: the whole header; for an encoded file,
// both tables (each channel row then has its entries, and decodes to at
// most xsize samples); for a verbatim file, at least one stored byte per
// pixel, that is the whole first channel plane (two bytes for 16-bit samples). Later planes may be cut
// short; their missing bytes read as zeros.
bool SGIImageReader::fitsFile() const
{
    if (_fileSize < kHeaderBytes) return false;
    const std::uint64_t stored = _fileSize - kHeaderBytes;
    std::uint64_t needed = 0;
    if (isRunLengthEncoded()) {
        if (_zsize == 0) return false; // no table entry for the channel that is mapped
        std::uint64_t entries = std::uint64_t{_ysize} * _zsize;
        if (!checkedMultiply(entries, 8, needed)) return false;
    } else {
        needed = std::uint64_t{_xsize} * _ysize * bytesPerChannel();
    }
    return needed <= stored && fitsSizeT(needed);
}

// The most bytes that one channel row occupies in the file.
std::size_t SGIImageReader::widestRowBytes() const
{
    const bool wide = bytesPerChannel() == 2;
    if (isRunLengthEncoded()) return wide ? maxEncodedWideRowBytes(_xsize) : maxEncodedRowBytes(_xsize);
    return std::size_t{_xsize} * bytesPerChannel();
}

bool SGIImageReader::readTables()
{
    const std::size_t entries = std::size_t{_ysize} * _zsize;
    if (std::fseek(_file, static_cast<long>(kHeaderBytes), SEEK_SET) != 0) return false;
    return readBigEndian32(_file, _rowStarts, entries) && readBigEndian32(_file, _rowLengths, entries);
}

const unsigned char* SGIImageReader::readRow(unsigned char* buffer, unsigned y, unsigned z)
{
    if (!_file || y >= _ysize || (z >= _zsize && !(z == 0 && _zsize == 0))) {
        std::memset(buffer, 0, _xsize);
        return buffer;
    }
    return isRunLengthEncoded() ? readEncodedRow(buffer, y, z) : readVerbatimRow(buffer, y, z);
}

const unsigned char* SGIImageReader::readEncodedRow(unsigned char* buffer, unsigned y, unsigned z)
{
    const std::size_t entry = y + std::size_t{z} * _ysize;
    // Only the bytes that xsize samples can consume are looked at, however
    // long the length entry claims the row to be.
    std::size_t length = std::min<std::size_t>(_rowLengths[entry], widestRowBytes());
    const unsigned char* encoded = _window.view(_rowStarts[entry], length);
    std::size_t decoded = 0;
    if (encoded)
        decoded = bytesPerChannel() == 2 ? decodeWideRunLengthRow(encoded, length, buffer, _xsize)
                                         : decodeRunLengthRow(encoded, length, buffer, _xsize);
    std::memset(buffer + decoded, 0, _xsize - decoded);
    return buffer;
}

const unsigned char* SGIImageReader::readVerbatimRow(unsigned char* buffer, unsigned y, unsigned z)
{
    // At most (65535 + 65535 * 65535) * 65535 * 2 + 512: no overflow in 64 bits.
    const unsigned sampleBytes = bytesPerChannel();
    const std::size_t rowBytes = std::size_t{_xsize} * sampleBytes;
    const std::uint64_t offset = kHeaderBytes + (y + std::uint64_t{z} * _ysize) * rowBytes;
    std::size_t length = rowBytes;
    const unsigned char* bytes = _window.view(offset, length);
    if (sampleBytes == 1 && bytes && length == _xsize) return bytes;
    // Only whole samples count; a 16-bit sample keeps its high byte.
    const std::size_t samples = length / sampleBytes;
    if (sampleBytes == 1 && samples) std::memcpy(buffer, bytes, samples);
    else
        for (std::size_t i = 0; i < samples; ++i) buffer[i] = bytes[2 * i];
    std::memset(buffer + samples, 0, _xsize - samples);
    return buffer;
}
