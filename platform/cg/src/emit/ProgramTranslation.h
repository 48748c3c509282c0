#pragma once

// What the back end gives the GL layer for one program of a pass, and what
// it needs to make it. The back end re-reads the effect with every function
// body kept, types the code the program reaches, and writes one GLSL shader.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/Type.h"
#include "front/FrontExport.h"

namespace cgfx {

class StateRegistry;

enum class ShaderStage : std::uint8_t { Vertex, Fragment, Geometry, TessControl, TessEvaluation };

// The GLSL dialect written: desktop 4.50 compatibility, or ES 3.00.
struct GlslDialect {
    int version = 450;
    bool es = false;
};

// One uniform the shader reads, always a leaf: a number, vector, matrix or
// sampler, or an array of one of those. `glslName` is what
// glGetUniformLocation takes; `parameter` is the path of the effect
// parameter that feeds it, as cgGetNamedEffectParameter takes it
// ("gColor", "lights[2].color", "rows[1]"); empty when nothing feeds it
// (an entry parameter without a compile argument), which reads as zeros.
//
// Matrices: a Cg floatRxC is written as the GLSL matRxC holding its
// transpose, so the Cg row-major component list is uploaded as it is
// (glUniformMatrix*fv with transpose GL_FALSE).
//
// Samplers carry no layout(binding): ES 3.00 has none. The GL layer sets
// each sampler uniform to its `samplerUnit` with glUniform1i after linking
// (an array of samplers takes consecutive units from it). Units are given in
// order of first use, each stage from a first unit of its own (0 in a
// fragment program, then the constants below), so that the programs of a
// pass never share a unit. Each stage has 16 units, the least OpenGL offers
// a stage, and the ranges follow the order in which OpenGL gained the
// stages, so that each fits the least combined count of the first version
// that has it: vertex and fragment within 32 (ES 3.00, which has no other
// stage), geometry within 48 (GL 3.2), tessellation within 80 (GL 4.0).
// A program that samples more than 16 runs into the next stage's range; the
// GL layer refuses a pass two of whose programs meet on a unit, or that
// needs a unit past what its context offers.
//
// Names: a global keeps its Cg name (a GLSL reserved word gets a trailing
// '_'); a uniform parameter of the entry is named <entry>_<parameter>, so
// that the vertex and fragment programs of a pass, linked into one GL
// program, never meet on a uniform name with different meanings.
constexpr int kVertexSamplerUnits = 16;
constexpr int kGeometrySamplerUnits = 32;
constexpr int kTessControlSamplerUnits = 48;
constexpr int kTessEvaluationSamplerUnits = 64;

struct UniformSlot {
    std::string glslName;
    std::string parameter;
    TypeRef type;              // base Float for half/fixed/double too
    int arraySize = 0;         // 0: not an array
    int samplerUnit = -1;      // samplers: the texture unit the shader uses
};

// A vertex input, from the generic attribute of its semantic. Every input
// is a `layout(location = n) in vec4`, whatever the Cg type (missing
// components read as 0, 0, 0, 1); the entry's parameters take what they
// need from it.
//
// Varyings: a value passed from the vertex program to the fragment program
// under a semantic travels in a vec4 named `_v_<SEMANTIC>` at a location
// fixed by the semantic, so that any vertex program links with any
// fragment program of the same pass:
//   TEXCOORD0-7 0-7, COLOR0 (COLOR, DIFFUSE) 8, COLOR1 (SPECULAR) 9,
//   FOG (FOGC, FOGCOORD) 10, NORMAL 11, TANGENT 12, BINORMAL 13, COLOR2 14,
//   COLOR3 15, TEXCOORD8-15 16-23, BLENDWEIGHT 24, BLENDINDICES 25,
//   ATTR0-5 26-31.
// ATTRn is a generic varying of its own, not the varying of the semantic
// that shares vertex attribute n (ATTR0 and POSITION are both written by
// one vertex program of the corpus); the 32 vec4 locations OpenGL 4.5
// guarantees leave room for six, and ATTR6 and above are refused.
// The writer pads a shorter value with (0, 0, 0, 1) and the reader drops
// what it does not need. The desktop dialect writes the locations; ES 3.00
// matches varyings by name. POSITION (HPOS) out of a vertex program is
// gl_Position, PSIZE gl_PointSize; WPOS (or POSITION) into a fragment
// program is gl_FragCoord, FACE/VFACE is +1/-1 from gl_FrontFacing.
// COLOR0-3 out of a fragment program are `layout(location = i) out vec4
// _out_COLORi` (draw buffer i); DEPTH is gl_FragDepth.
//
// Tessellation: a control program reads the varyings of the vertex
// program as arrays (`_v_<SEMANTIC>[]`, POSITION from gl_in[].gl_Position)
// at the same locations, and writes one element per control point
// (`_t_<SEMANTIC>[gl_InvocationID]`, POSITION gl_out[].gl_Position), which
// the evaluation program reads as `_t_<SEMANTIC>[]`; EDGETESS and
// INNERTESS (float[4], float[2]) are gl_TessLevelOuter and
// gl_TessLevelInner, CONTROLPOINT_ID gl_InvocationID, UV the domain
// coordinate gl_TessCoord. An evaluation program writes what a vertex
// program writes. Per-vertex inputs are the entry's AttribArray
// parameters, PATCH_n long.
struct AttributeSlot {
    std::string glslName;
    std::string semantic;  // as written, upper-cased: "POSITION", "TEXCOORD0", "ATTR3"
    int location = 0;
};

// The Cg line one GLSL line was written for: `file` indexes
// TranslatedProgram::sourceFiles; -1 for code the back end adds (the
// version line, inputs and outputs, the main() wrapper).
struct CgLine {
    int file = -1;
    int line = 0;
};

struct TranslatedProgram {
    bool ok = false;
    ShaderStage stage = ShaderStage::Vertex;
    std::string glsl;
    std::string entry;      // the entry function
    std::string profile;    // as written in the compile expression
    std::string listing;    // errors, with the Cg file and line where known
    std::vector<UniformSlot> uniforms;
    std::vector<AttributeSlot> attributes;  // vertex stage only
    int drawBuffers = 0;                    // fragment stage: colour outputs written (1..4)
    // Tessellation stages: the vertices of a patch (PATCH_n), what the
    // pass is drawn with (GL_PATCHES, GL_PATCH_VERTICES); 0 otherwise.
    int patchVertices = 0;
    // The semantics of the varyings into the fragment stage (`_v_<SEMANTIC>`)
    // that a vertex, geometry or evaluation program writes, and that a
    // fragment program reads.
    std::vector<std::string> varyingsWritten;
    std::vector<std::string> varyingsRead;
    // Where the GLSL comes from, for OpenGL's logs: lineOrigins[k] is GLSL
    // line k + 1. sourceFiles[0] is the effect's path ("" for a buffer),
    // then the included files that lines come from.
    std::vector<std::string> sourceFiles;
    std::vector<CgLine> lineOrigins;
};

// Which program: the program state assignment `state` (an index into the
// pass's state assignments, in source order) of pass `pass` of technique
// `technique` (indices in source order, as the reflection lists them).
// A state that indexes an array of programs (`VertexProgram =
// (shaders[select]);` with `vertexshader shaders[2] = { compile ..., ...
// };`) holds one program per element: `element` says which; it is -1 for
// a state that holds one program (a compile expression or the name of a
// program variable).
struct ProgramSite {
    int technique = 0;
    int pass = 0;
    int state = 0;
    int element = -1;
};

// Shapes the program takes from the parameters at run time: interface
// parameters specialised by the struct connected to them, unsized arrays
// sized by cgSetArraySize or by a connected array.
struct Specialisation {
    std::vector<std::pair<std::string, std::string>> interfaces;  // "lights[2]" -> "SLightSpot"
    std::vector<std::pair<std::string, int>> arraySizes;          // "lights" -> 4
    bool operator==(const Specialisation&) const = default;
};

struct TranslationRequest {
    std::string_view source;     // the effect text as it was compiled
    std::string path;            // its file name, "" for a buffer
    std::vector<std::string> includeDirectories;
    const StateRegistry* states = nullptr;  // the context's, as for the compile
    ProgramSite site;
    Specialisation specialisation;
    GlslDialect dialect;
    // Geometry programs are written only when asked for: a geometry shader
    // constrains the primitives a pass can draw (no GL_QUADS, adjacency
    // for the *_ADJ inputs), which a caller must be ready for. Otherwise
    // they are refused with a listing line.
    bool geometryPrograms = false;
};

// Never throws: a program that cannot be translated gives ok == false and
// a listing line "file(line) : error C3001: message".
CGFX_FRONT_API TranslatedProgram translateProgram(const TranslationRequest& request);

// The program state assignments of an effect (VertexProgram, PixelShader,
// ... holding a compile expression or the name of a global that holds one),
// for tools and tests that translate every program; a state that indexes
// an array of programs is listed once per element (`site.element`). Empty
// when the effect does not compile; `request.site` is not read.
struct ProgramListing {
    ProgramSite site;
    ShaderStage stage = ShaderStage::Vertex;
    std::string profile;
    std::string entry;
};
CGFX_FRONT_API std::vector<ProgramListing> listPrograms(const TranslationRequest& request);

// The generic attribute location of a vertex input semantic (POSITION 0,
// BLENDWEIGHT 1, NORMAL 2, COLOR0 3, COLOR1 4, FOGCOORD 5, PSIZE 6,
// BLENDINDICES 7, TEXCOORD0-7 8-15, TANGENT 14, BINORMAL 15, ATTRn n);
// -1 for anything else.
CGFX_FRONT_API int attributeLocation(std::string_view semantic);

// The vertex program of a pass that has tessellation programs and none of
// its own (OpenGL links no tessellation shader without a vertex shader):
// it passes the attributes on as they are, POSITION to gl_Position and
// NORMAL, COLOR0, COLOR1, TEXCOORD0-7, TANGENT and BINORMAL to their
// varyings, for the control program to transform.
CGFX_FRONT_API TranslatedProgram passThroughVertexProgram();

// `fragment` with every varying it reads that `previous` (the stage before
// it in the pass) does not write read as (0, 0, 0, 1): OpenGL links no
// fragment shader that reads a varying nothing writes, where Cg reads an
// undefined value.
CGFX_FRONT_API TranslatedProgram withUnwrittenVaryingsAsDefaults(const TranslatedProgram& fragment,
                                                                const TranslatedProgram& previous);

}  // namespace cgfx
