// Compiling the translated programs of a pass and linking them into one OpenGL
// program object.
#include "gl/PassLinker.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gl/InfoLogListing.h"

namespace cgfx {
namespace {

// Builds one OpenGL program object from the active programs of a pass. linkPass drops the pass's
// previous program, checks the texture units, compiles and attaches the shaders, links them, and
// then records the object, its context and the uniform locations in the pass. Failures append
// their reason to the caller's listing and leave the pass without a program. The context that `gl`
// was loaded from must be current throughout, since the pass remembers the current context as the
// owner and releasePassProgram compares against it.
GLenum shaderKind(ShaderStage stage)
{
    switch (stage) {
    case ShaderStage::Fragment: return GL_FRAGMENT_SHADER;
    case ShaderStage::Geometry: return GL_GEOMETRY_SHADER;
    case ShaderStage::TessControl: return GL_TESS_CONTROL_SHADER;
    case ShaderStage::TessEvaluation: return GL_TESS_EVALUATION_SHADER;
    default: return GL_VERTEX_SHADER;
    }
}

const char* stageName(ShaderStage stage)
{
    switch (stage) {
    case ShaderStage::Fragment: return "fragment";
    case ShaderStage::Geometry: return "geometry";
    case ShaderStage::TessControl: return "tessellation control";
    case ShaderStage::TessEvaluation: return "tessellation evaluation";
    default: return "vertex";
    }
}

// The length OpenGL reports includes the closing zero, so the string is made that long and
// trailing zeros are cut off afterwards. A length of 0 means there is no log and gives an empty
// string.
std::string shaderLog(const GLFunctions& gl, GLuint shader)
{
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) gl.GetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

// The same steps as shaderLog, with the program queries; link errors are found only here.
std::string programLog(const GLFunctions& gl, GLuint program)
{
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) gl.GetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

std::string describe(const ProgramObject& program)
{
    return std::string(stageName(program.program.stage)) + " program '" + program.entry + "' (" + program.profileName +
           ")";
}

// Compiles one shader and attaches it to `object`, its vertex inputs bound
// to their generic attribute locations; false (with the log in `listing`)
// when OpenGL refuses it.
bool attachShader(const GLFunctions& gl, GLuint object, const TranslatedProgram& program, const std::string& what,
                  std::vector<GLuint>& shaders, std::string& listing)
{
    const GLuint shader = gl.CreateShader(shaderKind(program.stage));
    const char* text = program.glsl.c_str();
    // The null length array makes OpenGL read up to the closing zero. It copies the text, so
    // `program` may be a temporary.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // Attached and recorded before the status is looked at, so that linkPass also detaches and
    // deletes a shader that did not compile.
    gl.AttachShader(object, shader);
    shaders.push_back(shader);
    // Bindings take effect at the next link, so they must be made before LinkProgram. A negative
    // location is left for the linker to choose.
    for (const AttributeSlot& a : program.attributes)
        if (a.location >= 0) gl.BindAttribLocation(object, static_cast<GLuint>(a.location), a.glslName.c_str());
    if (compiled) return true;
    listing += "error: OpenGL refused the " + what + ":\n" + listingOfCompileLog(shaderLog(gl, shader), program);
    return false;
}

// OpenGL links tessellation shaders only after a vertex shader.
bool needsPassThroughVertex(const PassObject& pass)
{
    bool tessellation = false;
    for (const ProgramObject* program : pass.active) {
        // One vertex program settles the matter, wherever it stands in the list.
        if (program->program.stage == ShaderStage::Vertex) return false;
        if (program->program.stage == ShaderStage::TessControl || program->program.stage == ShaderStage::TessEvaluation)
            tessellation = true;
    }
    return tessellation;
}

// The program whose varyings the fragment program reads: the last of the
// stages before rasterisation that the pass has.
const TranslatedProgram* lastBeforeFragments(const PassObject& pass)
{
    const TranslatedProgram* found = nullptr;
    int rank = 0;
    for (const ProgramObject* program : pass.active) {
        const ShaderStage stage = program->program.stage;
        // The rank follows the pipeline and not the order of pass.active: with vertex and geometry
        // programs, geometry wins by 3 to 1. Tessellation control and fragment programs rank 0 and
        // are never picked, so the result can be null.
        const int r = stage == ShaderStage::Geometry ? 3 : stage == ShaderStage::TessEvaluation ? 2 : stage == ShaderStage::Vertex ? 1 : 0;
        if (r > rank) {
            rank = r;
            found = &program->program;
        }
    }
    return found;
}

// The texture units each sampler of `program` takes.
std::vector<int> samplerUnits(const TranslatedProgram& program)
{
    std::vector<int> units;
    for (const UniformSlot& slot : program.uniforms)
        if (isSampler(slot.type.base) && slot.samplerUnit >= 0)
            for (int k = 0; k < std::max(1, slot.arraySize); ++k) units.push_back(slot.samplerUnit + k);
    return units;
}

// False, with a listing line, when the pass needs a texture unit past the
// context's last, or two of its programs meet on one (a program sampling
// more than its stage's 16 runs into the next stage's units): either
// would draw with the wrong textures.
bool unitsFit(const GLFunctions& gl, const PassObject& pass, std::string& listing)
{
    GLint offered = 0;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &offered);
    std::vector<std::pair<int, const ProgramObject*>> taken;
    for (const ProgramObject* program : pass.active)
        for (int unit : samplerUnits(program->program)) {
            // Units count from 0, so with 32 offered the last usable one is 31.
            if (unit >= offered) {
                listing += "error: the " + describe(*program) + " of pass '" + pass.name + "' reads texture unit " +
                           std::to_string(unit) + ", but this OpenGL context has " + std::to_string(offered) +
                           " units\n";
                return false;
            }
            for (const auto& [other, owner] : taken)
                if (other == unit && owner != program) {
                    listing += "error: the " + describe(*owner) + " and the " + describe(*program) + " of pass '" +
                               pass.name + "' both read texture unit " + std::to_string(unit) +
                               "; a program has 16 units of its own\n";
                    return false;
                }
            taken.emplace_back(unit, program);
        }
    return true;
}

}  // namespace

bool linkPass(const GLFunctions& gl, PassObject& pass, std::string& listing)
{
    // Comes first because the fields it clears are the only record of the old program. Every
    // failure below therefore leaves the pass unlinked.
    releasePassProgram(pass);
    // Checked before CreateProgram, so this return has no OpenGL object to clean up.
    if (!unitsFit(gl, pass, listing)) return false;
    const GLuint object = gl.CreateProgram();
    std::vector<GLuint> shaders;
    bool ok = object != 0;
    // From here on, passThrough.ok tells whether the extra vertex program is in use.
    const TranslatedProgram passThrough = needsPassThroughVertex(pass) ? passThroughVertexProgram() : TranslatedProgram{};
    const TranslatedProgram* previous = lastBeforeFragments(pass);
    // Reached with a tessellation control program but no evaluation program; with one, that
    // program already feeds the fragments.
    if (!previous && passThrough.ok) previous = &passThrough;
    for (ProgramObject* program : pass.active) {
        const TranslatedProgram& p = program->program;
        // The fragment program is fitted to the stage before it, and so is compiled from an
        // adapted copy. `ok &&` stops at the first refusal, so later programs are not compiled.
        if (p.stage == ShaderStage::Fragment && previous)
            ok = ok && attachShader(gl, object, withUnwrittenVaryingsAsDefaults(p, *previous), describe(*program), shaders, listing);
        else
            ok = ok && attachShader(gl, object, p, describe(*program), shaders, listing);
    }
    if (ok && passThrough.ok)
        ok = attachShader(gl, object, passThrough, "pass-through vertex program", shaders, listing);
    if (ok) {
        gl.LinkProgram(object);
        GLint linked = GL_FALSE;
        gl.GetProgramiv(object, GL_LINK_STATUS, &linked);
        if (!linked) {
            listing += "error: OpenGL could not link the programs of pass '" + pass.name + "':\n" +
                       programLog(gl, object) + "\n";
            ok = false;
        }
    }
    // Runs after success and failure alike. A linked program keeps its executable without its
    // shaders, and a shader that is still attached would only be marked for deletion.
    for (GLuint shader : shaders) {
        gl.DetachShader(object, shader);
        gl.DeleteShader(shader);
    }
    if (!ok) {
        // OpenGL ignores the name 0, so this also covers a failed CreateProgram.
        gl.DeleteProgram(object);
        return false;
    }
    pass.glProgram = object;
    pass.glContext = currentGLContext();
    pass.locations.clear();
    // The outer index follows pass.active and the inner one the program's uniforms. Uniforms the
    // linker dropped stay in as -1, so that the positions still correspond.
    for (const ProgramObject* program : pass.active) {
        std::vector<int> locations;
        for (const UniformSlot& u : program->program.uniforms)
            locations.push_back(gl.GetUniformLocation(object, u.glslName.c_str()));
        pass.locations.push_back(std::move(locations));
    }
    return true;
}

void releasePassProgram(PassObject& pass)
{
    // A program name means something only in its own context; elsewhere the same number could be
    // another program. When that context is not current, the name is just forgotten.
    if (pass.glProgram && pass.glContext && pass.glContext == currentGLContext())
        if (const GLFunctions* gl = currentGLQuietly()) gl->DeleteProgram(pass.glProgram);
    pass.glProgram = 0;
    pass.glContext = nullptr;
    pass.locations.clear();
    pass.linkedWith.clear();
    pass.linkedSelection.clear();
}

}  // namespace cgfx
