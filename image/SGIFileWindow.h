#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Bounded, buffered access to the bytes of an open file of known size.
//
// A few windows of the file are kept in memory; a request that no window
// holds refills the least recently used one with one large read starting at
// the requested offset. Images store their channel planes either one after
// the other or row-interleaved; with one window per decoded channel, both
// layouts are read sequentially in large blocks.
//
// Reading ahead is bounded: once the windows have read twice the file's
// size, refills read only the bytes requested. A file whose rows jump
// around therefore costs one small read per row, never a large read per
// row.
//
// Every window carries kPadding readable bytes past its capacity, so that
// decoders may load a fixed-size block that starts inside the view; no byte
// of a window is ever uninitialised.
class SGIFileWindow {
public:
    static constexpr std::size_t kPadding = 128;

    SGIFileWindow() = default;
    ~SGIFileWindow();
    SGIFileWindow(const SGIFileWindow&) = delete;
    SGIFileWindow& operator=(const SGIFileWindow&) = delete;

    // Takes `windowCount` windows of `capacity` bytes each (capacity is
    // reduced to the file's size). False when memory cannot be had.
    bool init(std::FILE* file, std::uint64_t fileSize, std::size_t capacity, unsigned windowCount);
    void release();

    // Bytes [offset, offset + length) of the file. `length` must not exceed
    // the capacity; on return it is reduced to what the file holds from
    // `offset` on (0 at or past the end, or when the read fails). The
    // pointer stays valid until the next call.
    const unsigned char* view(std::uint64_t offset, std::size_t& length);

    std::size_t capacity() const { return _capacity; }

private:
    struct Window {
        unsigned char* data = nullptr;
        std::uint64_t begin = 0;
        std::size_t size = 0;
        std::uint64_t lastUse = 0;
    };
    static constexpr unsigned kMaxWindows = 4;

    Window* find(std::uint64_t offset, std::size_t length);
    Window& leastRecentlyUsed();
    void refill(Window& window, std::uint64_t offset, std::size_t length);

    std::FILE* _file = nullptr;
    std::uint64_t _fileSize = 0;
    std::size_t _capacity = 0;
    unsigned _windowCount = 0;
    std::uint64_t _clock = 0;
    std::uint64_t _readAheadBudget = 0;
    Window _windows[kMaxWindows];
};
