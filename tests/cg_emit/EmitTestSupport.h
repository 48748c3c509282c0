#pragma once

// Translating small effects and checking the GLSL with glslangValidator,
// which must be on PATH (scripts/install-deps.sh installs glslang-tools): a
// test that needs it fails without it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "ScratchDir.h"
#include "emit/ProgramTranslation.h"

namespace emittest {

inline const cgfx::GlslDialect kDesktop{450, false};
inline const cgfx::GlslDialect kEs{300, true};

inline std::string dialectName(const cgfx::GlslDialect& d) { return d.es ? "es" : "desktop"; }

inline const char* stageExtension(cgfx::ShaderStage s)
{
    switch (s) {
    case cgfx::ShaderStage::Vertex: return "vert";
    case cgfx::ShaderStage::Geometry: return "geom";
    case cgfx::ShaderStage::TessControl: return "tesc";
    case cgfx::ShaderStage::TessEvaluation: return "tese";
    default: return "frag";
    }
}

inline bool validatorFound()
{
    return std::system("command -v glslangValidator > /dev/null 2>&1") == 0;
}

struct Validation {
    bool ok = false;
    std::string log;
};

// Compiles the shaders (one per stage; several are linked together, as
// glslangValidator -l does).
inline Validation validate(const std::vector<std::pair<cgfx::ShaderStage, std::string>>& shaders)
{
    static int count = 0;
    ScratchDir dir;
    std::string command = "glslangValidator";
    if (shaders.size() > 1) command += " -l";
    for (const auto& [stage, glsl] : shaders) {
        const std::string name = "s" + std::to_string(count++) + "." + stageExtension(stage);
        dir.write(name, glsl);
        command += " '" + dir.file(name) + "'";
    }
    command += " > '" + dir.file("log") + "' 2>&1";
    Validation v;
    v.ok = std::system(command.c_str()) == 0;
    v.log = readFile(dir.file("log"));
    return v;
}

inline Validation validate(cgfx::ShaderStage stage, const std::string& glsl) { return validate({{stage, glsl}}); }

inline cgfx::TranslationRequest request(const std::string& source, const cgfx::GlslDialect& dialect,
                                        const std::string& path = "effect.cgfx")
{
    cgfx::TranslationRequest r;
    r.source = source;
    r.path = path;
    r.dialect = dialect;
    r.geometryPrograms = true;
    return r;
}

// The program at `site` of an effect given as text.
inline cgfx::TranslatedProgram translate(const std::string& source, cgfx::ProgramSite site,
                                         const cgfx::GlslDialect& dialect, cgfx::Specialisation specialisation = {})
{
    cgfx::TranslationRequest r = request(source, dialect);
    r.site = site;
    r.specialisation = std::move(specialisation);
    return cgfx::translateProgram(r);
}

#define TEQ_REQUIRE_VALIDATOR() \
    ASSERT_TRUE(emittest::validatorFound()) << "glslangValidator is not on PATH (install glslang-tools)"

}  // namespace emittest
