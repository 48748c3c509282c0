#pragma once

#include <Cg/cg.h>

#include <string>
#include <vector>

// The effect parameter that a path of the runtime's uniform layout names:
// "name", "outer.member", "array[2].member". A parameter whose value comes
// through a connection (the library's light instances) is read through
// its source. Null when the path names nothing.
CGparameter parameterAtPath(CGeffect effect, const std::string& path);

// The semantic of the path's top-level parameter ("" when it has none).
std::string rootSemantic(CGeffect effect, const std::string& path);

// Every component of a numeric parameter (row by row); empty for others.
std::vector<float> currentValues(CGparameter parameter);
