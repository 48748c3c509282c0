#pragma once

// The front end lives inside the runtime's shared library, whose symbols are
// hidden by default. Its classes are exported as well so that the front-end
// tests, benchmarks and tools can drive the stages directly.
#if defined(_WIN32)
#  define CGFX_FRONT_API
#else
#  define CGFX_FRONT_API __attribute__((visibility("default")))
#endif
