// What "teqvis --version" prints: the tool's version and the library's.
#include "VersionText.h"

#include <TEQVisShader.h>

std::string versionText()
{
    return std::string("teqvis ") + TEQVIS_TOOL_VERSION + " (library TEQVisShader " + TEQVisShaderVersion() + ")";
}
