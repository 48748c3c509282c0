#pragma once

// The front end lives inside the runtime's shared library, whose symbols are
// hidden by default. Its classes are exported as well so that the front-end
// tests, benchmarks and tools can drive the stages directly.
#if defined(_WIN32)
#  define CGFX_FRONT_API
#  define CGFX_FRONT_HIDDEN
#else
#  define CGFX_FRONT_API __attribute__((visibility("default")))
// For the private members of an exported class: calls to them stay direct
// and can be inlined (an exported function is called through the PLT).
#  define CGFX_FRONT_HIDDEN __attribute__((visibility("hidden")))
#endif
