// TEQStreamer: the numbers, floats and texts of the material stream, little-
// endian on every platform.
#include "TEQViz.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int32_t kNullTextLength = -1;

void encode32(std::uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t decode32(const unsigned char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

TEQStreamer::~TEQStreamer() = default;

// Writing after a failure still goes on: a failed write already made the
// output useless and the writer has no result to report. Failed() tells.
void TEQStreamer::WriteInt(int value, int /*reserved*/)
{
    unsigned char bytes[4];
    encode32(static_cast<std::uint32_t>(value), bytes);
    if (!writeBytes(bytes, sizeof bytes)) fail();
}

void TEQStreamer::WriteFloat(float value)
{
    unsigned char bytes[4];
    encode32(floatBits(value), bytes);
    if (!writeBytes(bytes, sizeof bytes)) fail();
}

// A null array is written as count zeros, so that the reader stays in step.
void TEQStreamer::WriteFloat(float* values, int count)
{
    for (int i = 0; i < count; ++i) WriteFloat(values ? values[i] : 0.0f);
}

void TEQStreamer::WriteString(const char* text)
{
    if (!text) {
        WriteInt(kNullTextLength, 0);
        return;
    }
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(INT_MAX)) {
        fail();
        return;
    }
    WriteInt(static_cast<int>(length), 0);
    if (length && !writeBytes(text, length)) fail();
}

// Reads four bytes into value; false (and the streamer failed) when they
// are not there.
bool TEQStreamer::read32(std::uint32_t& value)
{
    value = 0;
    if (_failed) return false;
    unsigned char bytes[4];
    if (Remaining() < sizeof bytes || !readBytes(bytes, sizeof bytes)) {
        fail();
        return false;
    }
    value = decode32(bytes);
    return true;
}

void TEQStreamer::ReadInt(int& value)
{
    std::uint32_t bits;
    read32(bits);
    value = static_cast<int>(bits);
}

void TEQStreamer::ReadFloat(float& value)
{
    std::uint32_t bits;
    value = read32(bits) ? bitsFloat(bits) : 0.0f;
}

// Every element is written: the ones that could not be read are 0.
void TEQStreamer::ReadFloat(float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        float value;
        ReadFloat(value);
        if (values) values[i] = value;
    }
}

void TEQStreamer::ReadString(char*& text)
{
    std::size_t length = 0;
    ReadString(text, length);
}

void TEQStreamer::ReadString(char*& text, std::size_t& length)
{
    text = nullptr;
    length = 0;
    std::uint32_t bits;
    if (!read32(bits)) return;
    std::int32_t stored = static_cast<std::int32_t>(bits);
    if (stored == kNullTextLength) return;
    // A negative length other than the null mark, or one longer than what
    // is left, is corrupt: nothing is allocated for it.
    if (stored < 0 || static_cast<std::size_t>(stored) > Remaining()) {
        fail();
        return;
    }
    std::size_t size = static_cast<std::size_t>(stored);
    char* storage = static_cast<char*>(std::malloc(size + 1));
    if (!storage) {
        fail();
        return;
    }
    if (size && !readBytes(storage, size)) {
        std::free(storage);
        fail();
        return;
    }
    storage[size] = '\0';
    text = storage;
    length = size;
}
