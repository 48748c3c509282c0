// The fields of an SGI image header that the reader uses, in host order.
#include "SGIImageHeader.h"

#include "RegularFile.h"

#include <unistd.h>

namespace {

std::uint16_t bigEndian16(const unsigned char* bytes)
{
    // The bytes promote to int before the shift, so the high one is not lost: 0x01 0xDA gives
    // 0x01DA.
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

} // namespace

bool SGIImageHeader::parse(const unsigned char* bytes, std::size_t size)
{
    if (size < kFieldBytes) return false;
    magic = bigEndian16(bytes);
    storage = bigEndian16(bytes + 2);
    dimension = bigEndian16(bytes + 4);
    xsize = bigEndian16(bytes + 6);
    ysize = bigEndian16(bytes + 8);
    zsize = bigEndian16(bytes + 10);
    return true;
}

bool SGIImageHeader::read(const char* name)
{
    std::uint64_t size = 0;
    const int fd = openRegularFile(name, size);
    if (fd < 0) return false;
    unsigned char fields[kFieldBytes];
    const ssize_t got = pread(fd, fields, sizeof fields, 0);
    closeRegularFile(fd);
    // A failed read gives -1, which must be caught before the cast would turn it into a huge size;
    // a file shorter than the fields is refused by parse().
    return got > 0 && parse(fields, static_cast<std::size_t>(got));
}
