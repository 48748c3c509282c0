// TEQMemoryStreamer: a streamer over a block of memory.
#include "TEQViz.h"

#include <cstring>
#include <new>

// Keeps a growing byte buffer and a single read position. Writes append at the end while reads
// copy from the position and advance it, so bytes written can be read back in the same order from
// the same object.
TEQMemoryStreamer::TEQMemoryStreamer() = default;

TEQMemoryStreamer::TEQMemoryStreamer(const void* bytes, std::size_t size)
{
    if (!bytes || size == 0) return;
    try {
        const auto* first = static_cast<const unsigned char*>(bytes);
        _bytes.assign(first, first + size);
    } catch (const std::bad_alloc&) {
        fail();
    }
}

TEQMemoryStreamer::~TEQMemoryStreamer() = default;

std::size_t TEQMemoryStreamer::Remaining() const
{
    // Cannot wrap below zero: only readBytes moves the position, and never past the end.
    return _bytes.size() - _position;
}

bool TEQMemoryStreamer::writeBytes(const void* bytes, std::size_t size)
{
    try {
        const auto* first = static_cast<const unsigned char*>(bytes);
        _bytes.insert(_bytes.end(), first, first + size);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TEQMemoryStreamer::readBytes(void* bytes, std::size_t size)
{
    // All or nothing: with 10 bytes held and position 8, a read of 4 is refused and the position
    // stays at 8.
    if (size > Remaining()) return false;
    std::memcpy(bytes, _bytes.data() + _position, size);
    _position += size;
    return true;
}
