// The library's version, as numbers and as text.
#include "TEQVersion.h"

extern "C" TEQVIS_API const char* TEQVisShaderVersion()
{
    return TEQVIS_VERSION;
}
