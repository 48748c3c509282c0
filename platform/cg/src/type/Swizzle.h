#pragma once

namespace cgfx {

// The component a swizzle letter names (xyzw, rgba or stpq), -1 for a
// letter that names none.
inline int swizzleIndex(char c)
{
    switch (c) {
    case 'x': case 'r': case 's': return 0;
    case 'y': case 'g': case 't': return 1;
    case 'z': case 'b': case 'p': return 2;
    case 'w': case 'a': case 'q': return 3;
    default: return -1;
    }
}

}  // namespace cgfx
