#pragma once

#include <Cg/cg.h>

namespace cgfx {

// Sets the pending error and runs the application's callback.
void raiseError(CGerror error);
// Raises a compile failure: the callback runs, and the error stays pending
// afterwards even when the callback read it, so that the caller of
// cgCreateEffect still finds it with cgGetError.
void raiseCompileError();
const char* errorString(CGerror error);

}  // namespace cgfx
