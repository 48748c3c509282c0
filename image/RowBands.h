#pragma once

#include <functional>

// Runs `decode` over the rows [0, rows) split into `bands` consecutive
// bands, each on its own thread but the last, which runs on the caller's.
// A band whose thread cannot be started runs on the caller's thread too.
// Returns whether every band returned true.
bool decodeInBands(unsigned rows, unsigned bands, const std::function<bool(unsigned begin, unsigned end)>& decode);

// How many bands pay for an image of `pixels` pixels on this machine: one
// per 4 MB of result, at most one per processor and 8 in all.
unsigned bandsFor(unsigned long long pixels);
