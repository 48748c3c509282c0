#pragma once

#include <cstddef>

// A block for a decoded image, released with free(). Null when memory
// cannot be had.
//
// The block is not advised for transparent huge pages. They make a warm
// decode of a large image fast (a fresh 64 MB block costs some 27 ms in
// 4 KiB page faults, 3 ms in huge pages), but a first decode in a fresh
// process then waits, one time in four or so, for the system to find and
// clear 2 MB pages: measured over 20 fresh processes, the 90th percentile of
// a 4096 x 4096 decode was 2.5 to 8 times its median with the advice and
// 1.1 times without. A steady first decode matters more than a fast tenth;
// bench/run_sgi_peers.sh measures both.
void* allocatePixelBuffer(std::size_t bytes);
