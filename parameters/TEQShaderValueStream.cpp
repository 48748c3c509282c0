// Value records of the stream: the Cg parameter handle as a 32-bit integer,
// then the value itself. The kind integer in front is the set's business.

#include <cstdint>
#include <cstdlib>

#include "TEQPlatform.h"
#include "TEQShaderValue.h"

namespace {

// Handles are written as their low 32 bits; a reader keeps what it finds but
// nothing ever uses a handle read back.
int handleBits(CGparameter parameter)
{
    auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(parameter));
    return static_cast<int>(bits);
}

CGparameter handleFromBits(int bits)
{
    auto value = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(bits));
    return reinterpret_cast<CGparameter>(value);
}

}  // namespace

void TEQShaderValueFloat::Stream(TEQStreamer& streamer)
{
    streamer.WriteInt(handleBits(_parameter), 0);
    streamer.WriteFloat(_value);
}

void TEQShaderValueFloat::UnStream(TEQStreamer& streamer)
{
    int handle = 0;
    float value = 0.0f;
    streamer.ReadInt(handle);
    streamer.ReadFloat(value);
    if (streamer.Failed()) return;
    _parameter = handleFromBits(handle);
    _value = value;
}

void TEQShaderValueColor::Stream(TEQStreamer& streamer)
{
    streamer.WriteInt(handleBits(_parameter), 0);
    streamer.WriteFloat(_color, 4);
}

void TEQShaderValueColor::UnStream(TEQStreamer& streamer)
{
    int handle = 0;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    streamer.ReadInt(handle);
    streamer.ReadFloat(color, 4);
    if (streamer.Failed()) return;
    _parameter = handleFromBits(handle);
    for (int i = 0; i < 4; ++i) _color[i] = color[i];
}

void TEQShaderValueString::Stream(TEQStreamer& streamer)
{
    streamer.WriteInt(handleBits(_parameter), 0);
    streamer.WriteString(_string);
}

void TEQShaderValueString::UnStream(TEQStreamer& streamer)
{
    int handle = 0;
    char* text = nullptr;
    streamer.ReadInt(handle);
    streamer.ReadString(text);
    if (streamer.Failed()) {
        std::free(text);
        return;
    }
    _parameter = handleFromBits(handle);
    std::free(_string);
    _string = text;
}
