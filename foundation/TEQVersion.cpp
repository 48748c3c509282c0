#include "TEQVersion.h"

extern "C" TEQVIS_API const char* TEQVisShaderVersion()
{
    return TEQVIS_VERSION;
}
