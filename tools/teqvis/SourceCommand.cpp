// teqvis source: the completed source that is compiled, with its light code
// written in.
#include <TEQVisShader.h>

#include <iostream>

#include "Commands.h"
#include "EffectLoader.h"
#include "LogDirectory.h"

namespace {

void printSource(const TEQShader& shader)
{
    const TEQShaderEffect* effect = shader.GetEffect();
    if (!effect) return;
    std::cout.write(effect->_source.CastToCharPtr(), effect->_source.GetLengthInChar());
    std::cout.flush();
}

}  // namespace

int runSource(const Options& options)
{
    prepareLogDirectory();
    TEQShader shader;
    try {
        generateEffect(shader, options.input, options.lightModel);
    } catch (const CompileFailure&) {
        // The source that did not compile is what one wants to read then.
        printSource(shader);
        throw;
    }
    printSource(shader);
    return ExitSuccess;
}
