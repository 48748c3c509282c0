#pragma once

// Whether this build runs under AddressSanitizer. Memory that the compiler
// would keep for reuse (arena rewinds, cached blocks, pooled objects) goes
// back to the allocator or is poisoned instead, so that a use of dead
// memory is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CGFX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CGFX_ADDRESS_SANITIZER 1
#endif
#endif

namespace cgfx {

#if defined(CGFX_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace cgfx
