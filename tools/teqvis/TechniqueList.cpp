// The names of a compiled effect's techniques, in order.
#include "TechniqueList.h"

#include <TEQVisShader.h>

std::vector<std::string> techniqueNames(const TEQShaderEffect* effect)
{
    std::vector<std::string> names;
    if (!effect || !effect->_cgEffect) return names;
    for (CGtechnique t = cgGetFirstTechnique(effect->_cgEffect); t; t = cgGetNextTechnique(t)) {
        const char* name = cgGetTechniqueName(t);
        names.emplace_back(name ? name : "");
    }
    return names;
}
