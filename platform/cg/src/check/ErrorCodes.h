#pragma once

namespace cgfx {

// Listing codes of the checks and the reflection beyond those Diagnostics
// names.
enum ExtraErrorCode {
    InvalidArraySize = 1206,
    NotAnInterface = 1207,
};

}  // namespace cgfx
