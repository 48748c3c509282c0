#pragma once

#include <string>
#include <vector>

class TEQShaderEffect;

// The names of the compiled effect's techniques, in the effect's order;
// empty for an effect that is not generated. An unnamed technique gives "".
std::vector<std::string> techniqueNames(const TEQShaderEffect* effect);
