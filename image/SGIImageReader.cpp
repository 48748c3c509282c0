// Reading the channel rows of an SGI image file, verbatim or run-length
// encoded.
#include "SGIImageReader.h"

#include "CheckedSize.h"
#include "RegularFile.h"
#include "SGIRowSpans.h"
#include "SGIRunLength.h"
#include "TEQReadTexture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kHeaderBytes = SGIImageHeader::kBytes;
// At most four channels are ever decoded.
constexpr unsigned kDecodedChannels = 4;

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

} // namespace

SGIImageReader::OpenResult SGIImageReader::open(const char* name, std::uint64_t maxPixels)
{
    close();
    std::uint64_t size = 0;
    const int fd = openRegularFile(name, size);
    if (fd < 0) return OpenResult::CannotOpen;
    _open = true;
    const bool loaded = _bytes.load(fd, size);
    closeRegularFile(fd);
    if (!loaded) {
        // Tell the header's outputs when its bytes can be had alone.
        SGIImageHeader header;
        if (!header.read(name)) return OpenResult::Corrupt;
        _header = header;
        return OpenResult::OutOfMemory;
    }
    return checkFile(maxPixels);
}

SGIImageReader::OpenResult SGIImageReader::checkFile(std::uint64_t maxPixels)
{
    std::size_t length = SGIImageHeader::kFieldBytes;
    const unsigned char* fields = _bytes.view(0, length);
    if (!fields || !_header.parse(fields, length)) return OpenResult::Corrupt;
    if (bytesPerChannel() != 1 && bytesPerChannel() != 2) return OpenResult::Unsupported;
    if (!fitsFile()) return OpenResult::Corrupt;
    if (std::uint64_t{xsize()} * ysize() > maxPixels) return OpenResult::OverSizeLimit;
    if (!isRunLengthEncoded()) return OpenResult::Opened;

    const std::size_t entries = std::size_t{ysize()} * zsize(); // fits: fitsFile() checked 8 bytes per entry
    std::size_t tableBytes = 8 * entries;
    _rowStarts = _bytes.view(kHeaderBytes, tableBytes);
    _rowLengths = _rowStarts + 4 * entries;
    return checkRowsHoldTheSamples();
}

void SGIImageReader::close()
{
    _bytes.release();
    _rowStarts = nullptr;
    _rowLengths = nullptr;
    _open = false;
    _header = SGIImageHeader{};
}

// What a file of this size can hold: the whole header; for an encoded file,
// both tables (each channel row then has its entries, and decodes to at
// most xsize samples); for a verbatim file, at least one stored sample per
// pixel, that is the whole first channel plane. Later planes may be cut
// short; their missing bytes read as zeros.
bool SGIImageReader::fitsFile() const
{
    if (_bytes.size() < kHeaderBytes) return false;
    const std::uint64_t stored = _bytes.size() - kHeaderBytes;
    std::uint64_t needed = 0;
    if (isRunLengthEncoded()) {
        if (zsize() == 0) return false; // no table entry for the channel that is mapped
        std::uint64_t entries = std::uint64_t{ysize()} * zsize();
        if (!checkedMultiply(entries, 8, needed)) return false;
    } else {
        needed = std::uint64_t{xsize()} * ysize() * bytesPerChannel();
    }
    return needed <= stored && fitsSizeT(needed);
}

// Whether the bytes that the rows use could encode every sample decoded,
// at the densest coding there is. Rows that share their bytes, or overlap,
// count those bytes once, and a row of length 0 counts nothing: otherwise a
// small file whose rows all point at one encoded row would claim gigabytes.
SGIImageReader::OpenResult SGIImageReader::checkRowsHoldTheSamples() const
{
    const unsigned decoded = std::min<unsigned>(zsize(), kDecodedChannels);
    const std::uint64_t samples = std::uint64_t{xsize()} * ysize() * decoded;
    const std::uint64_t entries = std::uint64_t{ysize()} * zsize();
    // Bytes needed for `samples`, scaled by kTextureSamplesPerTwoBytes.
    const std::uint64_t needed = samples * 2 * bytesPerChannel();
    auto holds = [&](std::uint64_t rowBytes) {
        return (kHeaderBytes + 8 * entries + rowBytes) * kTextureSamplesPerTwoBytes >= needed;
    };
    if (holds(0)) return OpenResult::Opened; // the tables alone account for the samples

    std::uint64_t covered = 0;
    if (!coveredRowBytes(_rowStarts, _rowLengths, ysize(), decoded, _bytes.size(), widestRowBytes(), covered))
        return OpenResult::OutOfMemory;
    return holds(covered) ? OpenResult::Opened : OpenResult::FileTooSmall;
}

// The most bytes that one channel row occupies in the file.
std::size_t SGIImageReader::widestRowBytes() const
{
    const bool wide = bytesPerChannel() == 2;
    if (isRunLengthEncoded()) return wide ? maxEncodedWideRowBytes(xsize()) : maxEncodedRowBytes(xsize());
    return std::size_t{xsize()} * bytesPerChannel();
}

const unsigned char* SGIImageReader::readRow(unsigned char* buffer, unsigned y, unsigned z) const
{
    if (!_bytes.size() || y >= ysize() || (z >= zsize() && !(z == 0 && zsize() == 0))) {
        std::memset(buffer, 0, xsize());
        return buffer;
    }
    return isRunLengthEncoded() ? readEncodedRow(buffer, y, z) : readVerbatimRow(buffer, y, z);
}

const unsigned char* SGIImageReader::readEncodedRow(unsigned char* buffer, unsigned y, unsigned z) const
{
    const std::size_t entry = y + std::size_t{z} * ysize();
    // Only the bytes that xsize samples can consume are looked at, however
    // long the length entry claims the row to be.
    std::size_t length = std::min<std::size_t>(bigEndian32(_rowLengths + 4 * entry), widestRowBytes());
    const unsigned char* encoded = _bytes.view(bigEndian32(_rowStarts + 4 * entry), length);
    std::size_t decoded = 0;
    if (encoded)
        decoded = bytesPerChannel() == 2 ? decodeWideRunLengthRow(encoded, length, buffer, xsize())
                                         : decodeRunLengthRow(encoded, length, buffer, xsize());
    std::memset(buffer + decoded, 0, xsize() - decoded);
    return buffer;
}

const unsigned char* SGIImageReader::readVerbatimRow(unsigned char* buffer, unsigned y, unsigned z) const
{
    // At most (65535 + 65535 * 65535) * 65535 * 2 + 512: no overflow in 64 bits.
    const unsigned sampleBytes = bytesPerChannel();
    const std::size_t rowBytes = std::size_t{xsize()} * sampleBytes;
    const std::uint64_t offset = kHeaderBytes + (y + std::uint64_t{z} * ysize()) * rowBytes;
    std::size_t length = rowBytes;
    const unsigned char* bytes = _bytes.view(offset, length);
    if (sampleBytes == 1 && length == xsize()) return bytes;
    // Only whole samples count; a 16-bit sample keeps its high byte.
    const std::size_t samples = length / sampleBytes;
    if (sampleBytes == 1 && samples) std::memcpy(buffer, bytes, samples);
    else
        for (std::size_t i = 0; i < samples; ++i) buffer[i] = bytes[2 * i];
    std::memset(buffer + samples, 0, xsize() - samples);
    return buffer;
}
