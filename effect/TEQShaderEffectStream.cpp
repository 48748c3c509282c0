// Effect record of the stream: the registry name, then the source buffer.

#include <cstdlib>

#include "TEQPlatform.h"
#include "TEQShaderEffect.h"

void TEQShaderEffect::Stream(TEQStreamer& streamer)
{
    streamer.WriteString(_name);
    streamer.WriteString(_buffer);
}

void TEQShaderEffect::UnStream(TEQStreamer& streamer)
{
    char* name = nullptr;
    char* buffer = nullptr;
    streamer.ReadString(name);
    streamer.ReadString(buffer);
    if (streamer.Failed()) {
        std::free(name);
        std::free(buffer);
        return;
    }
    std::free(_name);
    std::free(_buffer);
    _name = name;
    _buffer = buffer;
}
