// What the GL layer adds to the programs of a pass so that OpenGL links
// them: the vertex program tessellation programs need when a pass has none
// (every attribute a control program may read, passed on as it is), and
// defaults for the varyings a fragment program reads and nothing writes.
#include <algorithm>
#include <array>
#include <string_view>

#include "emit/Dialect.h"
#include "emit/ProgramTranslation.h"
#include "emit/Semantics.h"

namespace cgfx {
namespace {

constexpr std::array<std::string_view, 14> kPassedOn = {
    "NORMAL",    "COLOR0",    "COLOR1",    "TEXCOORD0", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3",
    "TEXCOORD4", "TEXCOORD5", "TEXCOORD6", "TEXCOORD7", "TANGENT",   "BINORMAL",  "POSITION",
};

}  // namespace

TranslatedProgram passThroughVertexProgram()
{
    const Dialect dialect(GlslDialect{});
    TranslatedProgram out;
    out.ok = true;
    out.stage = ShaderStage::Vertex;
    out.entry = "(pass-through)";
    out.profile = "glslv";
    std::string declarations, body;
    for (std::string_view semantic : kPassedOn) {
        const int location = attributeLocation(semantic);
        // TANGENT and BINORMAL share the attributes of TEXCOORD6 and 7.
        std::string input;
        for (const AttributeSlot& a : out.attributes)
            if (a.location == location) input = a.glslName;
        if (input.empty()) {
            input = "_in_" + std::string(semantic);
            declarations += "layout(location = " + std::to_string(location) + ") in vec4 " + input + ";\n";
            out.attributes.push_back(AttributeSlot{input, std::string(semantic), location});
        }
        if (semantic == "POSITION") {
            body += "    gl_Position = " + input + ";\n";
            continue;
        }
        const std::string varying = "_v_" + std::string(semantic);
        declarations += dialect.varyingLayout(varyingLocation(semantic)) + "out vec4 " + varying + ";\n";
        out.varyingsWritten.emplace_back(semantic);
        body += "    " + varying + " = " + input + ";\n";
    }
    out.glsl = dialect.preamble() + declarations + "\nvoid main()\n{\n" + body + "}\n";
    return out;
}

TranslatedProgram withUnwrittenVaryingsAsDefaults(const TranslatedProgram& fragment, const TranslatedProgram& previous)
{
    TranslatedProgram out = fragment;
    const Dialect dialect(GlslDialect{});
    for (const std::string& semantic : fragment.varyingsRead) {
        if (std::find(previous.varyingsWritten.begin(), previous.varyingsWritten.end(), semantic) !=
            previous.varyingsWritten.end())
            continue;
        const std::string declaration = varyingInputDeclaration(dialect, semantic);
        const std::size_t at = out.glsl.find(declaration);
        if (at == std::string::npos) continue;
        out.glsl.replace(at, declaration.size(), "const vec4 _v_" + semantic + " = vec4(0.0, 0.0, 0.0, 1.0);\n");
    }
    return out;
}

}  // namespace cgfx
