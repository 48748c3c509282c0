// Effect record of the stream: the registry name, then the source buffer.

#include <cstdlib>
#include <cstring>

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
    std::size_t length = 0;
    streamer.ReadString(name);
    streamer.ReadString(buffer, length);
    if (streamer.Failed()) {
        std::free(name);
        std::free(buffer);
        return;
    }
    // A source holding a zero byte would compile as the text before it:
    // it is kept as no text at all, an empty source.
    if (buffer && std::strlen(buffer) != length) buffer[0] = '\0';
    std::free(_name);
    std::free(_buffer);
    _name = name;
    _buffer = buffer;
}
