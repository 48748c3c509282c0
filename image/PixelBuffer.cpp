#include "PixelBuffer.h"

#include "TEQAllocate.h"

void* allocatePixelBuffer(std::size_t bytes)
{
    return teqAllocate(bytes);
}
