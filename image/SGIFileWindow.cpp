/*
 * Serves byte ranges of an open file from a small set of in-memory buffers. A request is first
 * clamped to the file and to the buffer capacity, then looked up in the buffers; on a miss the
 * least recently used one is refilled from the requested offset. A use counter orders the buffers,
 * and one byte budget shared by them limits reading ahead. init() must succeed before view() can
 * return data, and release() frees the buffers but leaves the file open.
 */
#include "SGIFileWindow.h"

#include "TEQAllocate.h"

#include <algorithm>
#include <climits>
#include <cstring>

SGIFileWindow::~SGIFileWindow()
{
    release();
}

bool SGIFileWindow::init(std::FILE* file, std::uint64_t fileSize, std::size_t capacity,
                         unsigned windowCount)
{
    release();
    _file = file;
    _fileSize = fileSize;
    _capacity = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, fileSize));
    _windowCount = std::clamp(windowCount, 1u, kMaxWindows);
    _readAheadBudget = 2 * fileSize;
    for (unsigned i = 0; i < _windowCount; ++i) {
        unsigned char* data = static_cast<unsigned char*>(teqAllocate(_capacity + kPadding));
        if (!data) {
            release();
            return false;
        }
        // Decoders load whole blocks past the bytes they use: keep every
        // byte of the window defined, not only those read from the file.
        std::memset(data, 0, _capacity + kPadding);
        _windows[i] = Window{data, 0, 0, 0};
    }
    return true;
}

void SGIFileWindow::release()
{
    for (Window& window : _windows) {
        teqFree(window.data);
        window = Window{};
    }
    _windowCount = 0;
    _capacity = 0;
}

const unsigned char* SGIFileWindow::view(std::uint64_t offset, std::size_t& length)
{
    if (offset >= _fileSize || _windowCount == 0) {
        length = 0;
        return nullptr;
    }
    length = static_cast<std::size_t>(std::min<std::uint64_t>({length, _fileSize - offset, _capacity}));
    if (length == 0) return nullptr;
    Window* window = find(offset, length);
    if (!window) {
        window = &leastRecentlyUsed();
        refill(*window, offset, length);
    }
    window->lastUse = ++_clock;
    std::size_t skip = static_cast<std::size_t>(offset - window->begin);
    length = std::min(length, window->size - skip);
    return window->data + skip;
}

SGIFileWindow::Window* SGIFileWindow::find(std::uint64_t offset, std::size_t length)
{
    for (unsigned i = 0; i < _windowCount; ++i) {
        Window& window = _windows[i];
        // The offset is compared before each subtraction, so neither difference can wrap. A window
        // of 500 bytes at 1000 holds 100 bytes at 1400, but a request for 101 bytes there misses.
        if (offset >= window.begin && offset - window.begin <= window.size &&
            length <= window.size - (offset - window.begin))
            return &window;
    }
    return nullptr;
}

SGIFileWindow::Window& SGIFileWindow::leastRecentlyUsed()
{
    Window* oldest = &_windows[0];
    for (unsigned i = 1; i < _windowCount; ++i)
        if (_windows[i].lastUse < oldest->lastUse) oldest = &_windows[i];
    return *oldest;
}

void SGIFileWindow::refill(Window& window, std::uint64_t offset, std::size_t length)
{
    window.begin = offset;
    // Emptied first, so that a failed seek leaves a window that matches no request and view()
    // reports length 0.
    window.size = 0;
    // File offsets of this format stay far below LONG_MAX on every target
    // with a 64-bit long; elsewhere larger offsets read as missing bytes.
    if (offset > static_cast<std::uint64_t>(LONG_MAX)) return;
    if (std::fseek(_file, static_cast<long>(offset), SEEK_SET) != 0) return;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(_capacity, _fileSize - offset));
    // With a 1000-byte file and a capacity of 600, the budget of 2000 pays for three full refills
    // from offset 0; the 200 left cannot pay for a fourth, which reads just the request.
    if (wanted <= _readAheadBudget)
        _readAheadBudget -= wanted;
    else
        wanted = length;
    window.size = std::fread(window.data, 1, wanted, _file);
}
