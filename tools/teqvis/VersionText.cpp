#include "VersionText.h"

#include <TEQVisShader.h>

std::string versionText()
{
    return std::string("teqvis ") + TEQVIS_TOOL_VERSION + " (library TEQVisShader " + TEQVisShaderVersion() + ")";
}
