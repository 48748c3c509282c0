#include "TEQReadTexture.h"

#include "CheckedSize.h"
#include "PixelBuffer.h"
#include "RGBAInterleave.h"
#include "SGIImageReader.h"
#include "TEQAllocate.h"

#include <algorithm>
#include <cstring>

namespace {

void setOutputs(int* dimension, int* width, int* height, int* channels, int d, int w, int h, int c)
{
    if (dimension) *dimension = d;
    if (width) *width = w;
    if (height) *height = h;
    if (channels) *channels = c;
}

// The four row buffers of one image row, with the decoder's slack. When the
// image has no alpha channel, the fourth holds opaque samples.
class ChannelRows {
public:
    explicit ChannelRows(std::size_t width) : _stride(width + SGIImageReader::kRowSlack)
    {
        _block = static_cast<unsigned char*>(teqAllocate(4 * _stride));
    }
    ~ChannelRows() { teqFree(_block); }
    ChannelRows(const ChannelRows&) = delete;
    ChannelRows& operator=(const ChannelRows&) = delete;

    bool valid() const { return _block != nullptr; }
    unsigned char* row(unsigned channel) { return _block + channel * _stride; }

private:
    std::size_t _stride;
    unsigned char* _block;
};

// Fills the pixels row by row, straight from the decoded channel rows:
// every byte of the result is written once, in order.
void decodePixels(SGIImageReader& reader, ChannelRows& rows, unsigned char* pixels)
{
    const unsigned width = reader.xsize();
    const unsigned zsize = reader.zsize();
    const unsigned decoded = std::clamp(zsize, 1u, 4u);
    const unsigned char* opaque = rows.row(3);
    if (decoded < 4) std::memset(rows.row(3), 0xff, width);

    const std::size_t rowBytes = std::size_t{width} * 4;
    for (unsigned y = 0; y < reader.ysize(); ++y) {
        const unsigned char* channel[4] = {};
        for (unsigned z = 0; z < decoded; ++z) channel[z] = reader.readRow(rows.row(z), y, z);
        const unsigned char* red = channel[0];
        const unsigned char* green = decoded >= 3 ? channel[1] : channel[0];
        const unsigned char* blue = decoded >= 3 ? channel[2] : channel[0];
        const unsigned char* alpha = decoded == 4 ? channel[3] : decoded == 2 ? channel[1] : opaque;
        interleaveRGBA(red, green, blue, alpha, width, pixels + y * rowBytes);
    }
}

} // namespace

unsigned int* readTexture(const char* name, int* dimension, int* width, int* height, int* channels)
{
    SGIImageReader reader;
    const SGIImageReader::OpenResult opened = reader.open(name);
    if (opened == SGIImageReader::OpenResult::CannotOpen || opened == SGIImageReader::OpenResult::Corrupt) {
        setOutputs(dimension, width, height, channels, 0, 0, 0, 0);
        return nullptr;
    }
    const unsigned xsize = reader.xsize();
    const unsigned ysize = reader.ysize();
    setOutputs(dimension, width, height, channels, ysize == 1 ? 1 : 2, static_cast<int>(xsize),
               static_cast<int>(ysize), static_cast<int>(reader.zsize()));
    if (opened != SGIImageReader::OpenResult::Opened || xsize == 0 || ysize == 0) return nullptr;

    std::uint64_t bytes = 0;
    if (!checkedMultiply(std::uint64_t{xsize} * ysize, 4, bytes) || !fitsSizeT(bytes)) return nullptr;
    unsigned char* pixels = static_cast<unsigned char*>(allocatePixelBuffer(static_cast<std::size_t>(bytes)));
    ChannelRows rows(xsize);
    if (!pixels || !rows.valid()) {
        teqFree(pixels);
        return nullptr;
    }
    decodePixels(reader, rows, pixels);
    return reinterpret_cast<unsigned int*>(pixels);
}
