#pragma once

#include <Cg/cg.h>

namespace cgfx {

// Sets the pending error and runs the application's callback.
void raiseError(CGerror error);
const char* errorString(CGerror error);

}  // namespace cgfx
