#include "TEQSystem.h"

#include <cstdlib>

const char* TEQGetEnv(const char* name)
{
    if (!name || !*name) return nullptr;
    return std::getenv(name);
}
