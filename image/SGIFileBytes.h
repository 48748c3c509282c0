#pragma once

#include <cstddef>
#include <cstdint>

// All the bytes of an image file, addressable at once: mapped from the file
// when it is large (no copy; the pages are the file system's cache), read
// into one block of the file's size when it is small (one read beats the
// cost of setting up a mapping).
//
// Either way kPadding readable zero bytes follow the file's last byte, so
// that decoders may load a fixed-size block that starts inside a view;
// no byte is ever uninitialised.
class SGIFileBytes {
public:
    static constexpr std::size_t kPadding = 128;

    SGIFileBytes() = default;
    ~SGIFileBytes() { release(); }
    SGIFileBytes(const SGIFileBytes&) = delete;
    SGIFileBytes& operator=(const SGIFileBytes&) = delete;

    // The `size` bytes of the open regular file `fd` (which stays open).
    // Bytes that cannot be read (the file shrank, a read error) read as 0.
    // False when memory cannot be had.
    bool load(int fd, std::uint64_t size);
    void release();

    std::uint64_t size() const { return _size; }

    // Bytes [offset, offset + length) of the file; on return `length` is
    // reduced to what the file holds from `offset` on (0 at or past the end,
    // with a null result).
    const unsigned char* view(std::uint64_t offset, std::size_t& length) const
    {
        if (offset >= _size) {
            length = 0;
            return nullptr;
        }
        if (length > _size - offset) length = static_cast<std::size_t>(_size - offset);
        return _bytes + offset;
    }

private:
    bool map(int fd, std::size_t size);
    bool read(int fd, std::size_t size);

    const unsigned char* _bytes = nullptr;
    std::uint64_t _size = 0;
    void* _mapping = nullptr;     // the mapping, when mapped
    std::size_t _mappingBytes = 0;
    unsigned char* _block = nullptr; // the block, when read
};
