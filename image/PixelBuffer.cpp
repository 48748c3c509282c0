// The block a decoded image is returned in, released with free().
#include "PixelBuffer.h"

#include "TEQAllocate.h"

void* allocatePixelBuffer(std::size_t bytes)
{
    return teqAllocate(bytes);
}
