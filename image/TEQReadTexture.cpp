// readTexture: an SGI image file decoded into RGBA pixels, within the size
// limit.
#include "TEQReadTexture.h"

#include "CheckedSize.h"
#include "PixelBuffer.h"
#include "RGBAInterleave.h"
#include "RowBands.h"
#include "SGIImageHeader.h"
#include "SGIImageReader.h"
#include "TEQAllocate.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Turns an image file into a newly allocated RGBA buffer: the reader opens and checks the file,
// the outputs and status are settled, and bands of rows are decoded and interleaved into the
// result. The pixel limit is shared by all threads, while the status belongs to the calling
// thread. Relaxed ordering is enough for the limit because no other data is published with it.
std::atomic<std::uint64_t> maxPixels{kTextureDefaultMaxPixels};
thread_local TEQTextureReadStatus lastStatus = TEQ_TEXTURE_READ_OK;

TEQTextureReadStatus statusOf(SGIImageReader::OpenResult opened)
{
    switch (opened) {
    case SGIImageReader::OpenResult::Opened: return TEQ_TEXTURE_READ_OK;
    case SGIImageReader::OpenResult::CannotOpen: return TEQ_TEXTURE_CANNOT_OPEN;
    case SGIImageReader::OpenResult::Corrupt: return TEQ_TEXTURE_CORRUPT;
    case SGIImageReader::OpenResult::OutOfMemory: return TEQ_TEXTURE_OUT_OF_MEMORY;
    case SGIImageReader::OpenResult::Unsupported: return TEQ_TEXTURE_UNSUPPORTED;
    case SGIImageReader::OpenResult::OverSizeLimit: return TEQ_TEXTURE_OVER_SIZE_LIMIT;
    case SGIImageReader::OpenResult::FileTooSmall: return TEQ_TEXTURE_FILE_TOO_SMALL;
    }
    // Reached only by a value outside the enumeration.
    return TEQ_TEXTURE_CORRUPT;
}

// Refusals that leave all four outputs 0: the header cannot be trusted.
bool headerUntrusted(TEQTextureReadStatus status)
{
    // The other refusals come after the header was read, so its sizes are still reported.
    return status == TEQ_TEXTURE_CANNOT_OPEN || status == TEQ_TEXTURE_CORRUPT || status == TEQ_TEXTURE_FILE_TOO_SMALL;
}

// Sets the status of the thread it runs on, so it is called from readTexture itself; decodeRows,
// which may run on another thread, reports failure by its return value instead.
unsigned int* fail(TEQTextureReadStatus status)
{
    lastStatus = status;
    return nullptr;
}

void setOutputs(int* dimension, int* width, int* height, int* channels, int d, int w, int h, int c)
{
    // Callers may pass null for outputs they do not need.
    if (dimension) *dimension = d;
    if (width) *width = w;
    if (height) *height = h;
    if (channels) *channels = c;
}

// The four row buffers of one image row, with the decoder's slack. When the
// image has no alpha channel, the fourth holds opaque samples. Rows of
// small images live on the stack: a decode then touches no memory but the
// result's and the file's.
class ChannelRows {
public:
    explicit ChannelRows(std::size_t width) : _stride(width + SGIImageReader::kRowSlack)
    {
        // A width of 512 takes 4 * (512 + 128) = 2560 bytes, exactly the size of _small; a width
        // of 513 goes to the heap.
        _block = 4 * _stride <= sizeof _small ? _small : static_cast<unsigned char*>(teqAllocate(4 * _stride));
    }
    ~ChannelRows()
    {
        // Only a heap block may be freed.
        if (_block != _small) teqFree(_block);
    }
    // _block may point into the object's own _small, so a copy would refer to the wrong object's
    // storage.
    ChannelRows(const ChannelRows&) = delete;
    ChannelRows& operator=(const ChannelRows&) = delete;

    bool valid() const { return _block != nullptr; }
    unsigned char* row(unsigned channel) { return _block + channel * _stride; }

private:
    static constexpr std::size_t kSmallWidth = 512;
    std::size_t _stride;
    unsigned char* _block;
    unsigned char _small[4 * (kSmallWidth + SGIImageReader::kRowSlack)];
};

// Fills rows [begin, end) of the pixels, straight from the decoded channel
// rows: every byte of the result is written once, in order. False when the
// row buffers cannot be had.
bool decodeRows(const SGIImageReader& reader, unsigned char* pixels, unsigned begin, unsigned end)
{
    const unsigned width = reader.xsize();
    // Each call has its own row buffers, which lets several bands read through one reader at once.
    ChannelRows rows(width);
    if (!rows.valid()) return false;
    // A zsize of 0 still decodes channel 0, and a zsize of 6 decodes only the first four.
    const unsigned decoded = std::clamp(reader.zsize(), 1u, 4u);
    const unsigned char* opaque = rows.row(3);
    // Filled once for all rows; with fewer than four channels no row is decoded into this buffer.
    if (decoded < 4) std::memset(rows.row(3), 0xff, width);

    const std::size_t rowBytes = std::size_t{width} * 4;
    for (unsigned y = begin; y < end; ++y) {
        const unsigned char* channel[4] = {};
        // The pointer may lead into the file's bytes rather than the row buffer, so the result of
        // readRow must be used, not rows.row(z).
        for (unsigned z = 0; z < decoded; ++z) channel[z] = reader.readRow(rows.row(z), y, z);
        const unsigned char* red = channel[0];
        const unsigned char* green = decoded >= 3 ? channel[1] : channel[0];
        const unsigned char* blue = decoded >= 3 ? channel[2] : channel[0];
        // The second of two channels is alpha, while the first serves as red, green and blue.
        const unsigned char* alpha = decoded == 4 ? channel[3] : decoded == 2 ? channel[1] : opaque;
        interleaveRGBA(red, green, blue, alpha, width, pixels + y * rowBytes);
    }
    return true;
}

} // namespace

unsigned int* readTexture(const char* name, int* dimension, int* width, int* height, int* channels)
{
    SGIImageReader reader;
    // The limit is loaded once, so a change made during the call does not affect it.
    const TEQTextureReadStatus opened = statusOf(reader.open(name, maxPixels.load(std::memory_order_relaxed)));
    if (headerUntrusted(opened)) {
        setOutputs(dimension, width, height, channels, 0, 0, 0, 0);
        return fail(opened);
    }
    const unsigned xsize = reader.xsize();
    const unsigned ysize = reader.ysize();
    // Set before the remaining checks, so that a refusal for size, sample width or memory still
    // tells the caller the image's dimensions.
    setOutputs(dimension, width, height, channels, ysize == 1 ? 1 : 2, static_cast<int>(xsize),
               static_cast<int>(ysize), static_cast<int>(reader.zsize()));
    if (opened != TEQ_TEXTURE_READ_OK) return fail(opened);
    if (xsize == 0 || ysize == 0) return fail(TEQ_TEXTURE_EMPTY);

    std::uint64_t bytes = 0;
    // The product is formed in 64 bits: 65535 x 65535 pixels need 17179344900 bytes, more than a
    // 32-bit size_t can hold.
    if (!checkedMultiply(std::uint64_t{xsize} * ysize, 4, bytes) || !fitsSizeT(bytes))
        return fail(TEQ_TEXTURE_OUT_OF_MEMORY);
    unsigned char* pixels = static_cast<unsigned char*>(allocatePixelBuffer(static_cast<std::size_t>(bytes)));
    if (!pixels) return fail(TEQ_TEXTURE_OUT_OF_MEMORY);
    // Large images decode in bands of rows side by side.
    const unsigned bands = bandsFor(std::uint64_t{xsize} * ysize);
    // Bands cover different rows and so write to separate parts of the pixels.
    const bool decoded = decodeInBands(ysize, bands, [&](unsigned begin, unsigned end) {
        return decodeRows(reader, pixels, begin, end);
    });
    if (!decoded) {
        // A partly decoded image is never returned.
        teqFree(pixels);
        return fail(TEQ_TEXTURE_OUT_OF_MEMORY);
    }
    lastStatus = TEQ_TEXTURE_READ_OK;
    // Ownership passes to the caller.
    return reinterpret_cast<unsigned int*>(pixels);
}

TEQTextureReadStatus readTextureStatus()
{
    return lastStatus;
}

const char* textureReadStatusText(TEQTextureReadStatus status)
{
    switch (status) {
    case TEQ_TEXTURE_READ_OK: return "the image was read";
    case TEQ_TEXTURE_CANNOT_OPEN: return "the file cannot be opened";
    case TEQ_TEXTURE_CORRUPT: return "the file is shorter than its header says";
    case TEQ_TEXTURE_UNSUPPORTED: return "the samples are neither 1 nor 2 bytes wide";
    case TEQ_TEXTURE_EMPTY: return "the image has no pixels";
    case TEQ_TEXTURE_OVER_SIZE_LIMIT: return "the image has more pixels than the limit";
    case TEQ_TEXTURE_FILE_TOO_SMALL: return "the file is too small to hold the image it declares";
    case TEQ_TEXTURE_OUT_OF_MEMORY: return "out of memory";
    }
    return "unknown status";
}

void setTextureMaxPixels(unsigned long long pixels)
{
    // Calls that have already loaded the limit keep the earlier value.
    maxPixels.store(pixels ? pixels : kTextureDefaultMaxPixels, std::memory_order_relaxed);
}

unsigned long long textureMaxPixels()
{
    return maxPixels.load(std::memory_order_relaxed);
}

bool readTextureFileInfo(const char* name, TEQTextureFileInfo* info)
{
    // Starts as all zeros, which is what the caller receives when the header cannot be read.
    TEQTextureFileInfo read{};
    SGIImageHeader header;
    const bool ok = header.read(name);
    if (ok)
        read = {header.xsize, header.ysize, header.zsize, static_cast<int>(header.bytesPerChannel()),
                header.isRunLengthEncoded() ? 1 : 0};
    // Written on failure as well, and skipped when the caller only wants the result. The thread's
    // readTexture status is not touched.
    if (info) *info = read;
    return ok;
}
