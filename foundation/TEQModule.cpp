// The call that marks the library as an internal module of the platform.
#include "TEQExport.h"

// Marks the library as an internal module of the platform.
extern "C" TEQVIS_API int KORVIN_LABS_ZRB2_INTERNAL_TEQVisShader()
{
    return 1;
}
