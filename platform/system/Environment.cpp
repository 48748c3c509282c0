// TEQGetEnv: an environment variable, or null when unset or for an empty name.
#include "TEQSystem.h"

#include <cstdlib>

const char* TEQGetEnv(const char* name)
{
    if (!name || !*name) return nullptr;
    return std::getenv(name);
}
