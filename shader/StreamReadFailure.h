#pragma once

#include <cstddef>

#include "TEQPlatform.h"

// The stream records carry no length or check value, so a reader that meets
// a count or a text it cannot accept has lost its place for good. It then
// reads past the end, which puts the streamer in its failed state: the
// caller and everyone after it learn of the failure through Failed().
inline void markStreamFailed(TEQStreamer& streamer)
{
    float scratch[64];
    const std::size_t chunk = sizeof scratch;
    // Bounded even for a streamer that would not fail at its end.
    std::size_t rounds = streamer.Remaining() / chunk + 2;
    while (!streamer.Failed() && rounds-- > 0) streamer.ReadFloat(scratch, 64);
}

// Whether count records of at least minimumBytes each can still be in the
// stream: a count read from the stream never sizes an allocation beyond what
// the remaining data could hold.
inline bool countFits(TEQStreamer& streamer, int count, std::size_t minimumBytes)
{
    if (count < 0) return false;
    return static_cast<std::size_t>(count) <= streamer.Remaining() / minimumBytes;
}
