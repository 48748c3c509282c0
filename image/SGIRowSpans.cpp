// The spans of the file that the encoded rows of an image use, to bound what
// is read.
#include "SGIRowSpans.h"

#include "TEQAllocate.h"

#include <algorithm>

namespace {

// Measures how many distinct bytes of a file its encoded rows refer to. Each table entry becomes a
// span already clipped to the file and to the widest possible row, and the spans are then added up
// in order of their beginnings against a running furthest end. Rows already in order within each
// of up to four channels are merged with no allocation; other layouts are copied out and sorted.
// Both routes depend on that ordering, since the running end is all that is remembered of earlier
// spans.
std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0; // begin == end: the row uses no bytes
};

class Tables {
public:
    Tables(const unsigned char* starts, const unsigned char* lengths, std::uint64_t fileSize, std::size_t widest)
        : _starts(starts), _lengths(lengths), _fileSize(fileSize), _widest(widest)
    {
    }

    Span span(std::size_t entry) const
    {
        const std::uint64_t start = bigEndian32(_starts + 4 * entry);
        // Must come before the subtraction below, which would wrap around for a start past the end
        // of the file.
        if (start >= _fileSize) return {};
        // With start 1000, a length entry of 5000, widest 513 and a file of 1200 bytes, the span
        // is [1000, 1200).
        const std::uint64_t length =
            std::min<std::uint64_t>({bigEndian32(_lengths + 4 * entry), _widest, _fileSize - start});
        return {start, start + length};
    }

private:
    const unsigned char* _starts;
    const unsigned char* _lengths;
    std::uint64_t _fileSize;
    std::size_t _widest;
};

// Adds the part of `span` past `reach` (the furthest end so far); spans
// come in order of their beginnings.
void cover(const Span& span, std::uint64_t& reach, std::uint64_t& covered)
{
    // With reach 100, a span [90, 100) adds nothing, [80, 130) adds 30, and [150, 160) adds 10
    // without counting the gap.
    if (span.end <= reach) return;
    covered += span.end - std::max(span.begin, reach);
    reach = span.end;
}

bool channelInOrder(const Tables& tables, std::size_t first, std::size_t rows)
{
    std::uint64_t last = 0;
    for (std::size_t y = 0; y < rows; ++y) {
        const Span span = tables.span(first + y);
        // Rows without bytes are skipped: one whose start lies past the file has begin 0 and would
        // look out of order. Equal beginnings pass, so rows may share their bytes.
        if (span.begin == span.end) continue;
        if (span.begin < last) return false;
        last = span.begin;
    }
    return true;
}

// Merges the channels' rows, each already in order, by their beginnings.
std::uint64_t coveredInOrder(const Tables& tables, std::size_t rows, unsigned channels)
{
    constexpr unsigned kMaxChannels = 4;
    std::size_t next[kMaxChannels] = {};
    std::uint64_t reach = 0;
    std::uint64_t covered = 0;
    for (;;) {
        unsigned earliest = channels;
        Span span;
        for (unsigned z = 0; z < channels; ++z) {
            // Empty rows are passed over here too, so that the candidate is a row with bytes.
            while (next[z] < rows && tables.span(z * rows + next[z]).begin == tables.span(z * rows + next[z]).end)
                ++next[z];
            if (next[z] == rows) continue;
            const Span candidate = tables.span(z * rows + next[z]);
            if (earliest == channels || candidate.begin < span.begin) {
                earliest = z;
                span = candidate;
            }
        }
        if (earliest == channels) return covered;
        cover(span, reach, covered);
        ++next[earliest];
    }
}

bool coveredSorted(const Tables& tables, std::size_t entries, std::uint64_t& covered)
{
    // On failure `covered` is left unset.
    Span* spans = static_cast<Span*>(teqAllocate(entries * sizeof(Span)));
    if (!spans) return false;
    for (std::size_t i = 0; i < entries; ++i) spans[i] = tables.span(i);
    std::sort(spans, spans + entries, [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::uint64_t reach = 0;
    covered = 0;
    for (std::size_t i = 0; i < entries; ++i) cover(spans[i], reach, covered);
    teqFree(spans);
    return true;
}

} // namespace

bool coveredRowBytes(const unsigned char* starts, const unsigned char* lengths, std::size_t rowsPerChannel,
                     unsigned channels, std::uint64_t fileSize, std::size_t widest, std::uint64_t& covered)
{
    const Tables tables(starts, lengths, fileSize, widest);
    // The merge keeps its positions in an array of four, so more channels must go to the sort.
    bool inOrder = channels <= 4;
    for (unsigned z = 0; inOrder && z < channels; ++z)
        inOrder = channelInOrder(tables, z * rowsPerChannel, rowsPerChannel);
    if (inOrder) {
        covered = coveredInOrder(tables, rowsPerChannel, channels);
        return true;
    }
    return coveredSorted(tables, rowsPerChannel * channels, covered);
}
