// The passes of a technique and the translated programs of each.
#include "TechniquePasses.h"

#include <Cg/cgGL.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

const char* domainName(CGdomain domain)
{
    switch (domain) {
    case CG_VERTEX_DOMAIN: return "vertex";
    case CG_FRAGMENT_DOMAIN: return "fragment";
    case CG_GEOMETRY_DOMAIN: return "geometry";
    case CG_TESSELLATION_CONTROL_DOMAIN: return "tessellation control";
    // The default stands for tessellation evaluation because the loop in printPrograms passes only
    // the five stages; any other value would get this label too.
    default: return "tessellation evaluation";
    }
}

// The input primitive that the geometry program's GLSL declares.
Primitive geometryInput(const char* glsl)
{
    // Matching is by substring, so the longer names must come first: with "triangles" ahead of
    // "triangles_adjacency", a layout(triangles_adjacency) would be taken for plain triangles.
    static constexpr std::pair<const char*, Primitive> inputs[] = {
        {"triangles_adjacency", Primitive::TrianglesAdjacency}, {"lines_adjacency", Primitive::LinesAdjacency},
        {"triangles", Primitive::Triangles}, {"lines", Primitive::Lines}, {"points", Primitive::Points}};
    std::string text = glsl ? glsl : "";
    for (std::size_t at = text.find("layout"); at != std::string::npos; at = text.find("layout", at + 1)) {
        std::size_t close = text.find(')', at);
        if (close == std::string::npos) break;
        std::size_t end = text.find_first_not_of(" \t\n", close + 1);
        // Only an input layout counts. In "layout(triangle_strip, max_vertices = 3) out" the word
        // after the parenthesis is "out", so the search moves on to the next "layout".
        if (end == std::string::npos || text.compare(end, 2, "in") != 0) continue;
        std::string qualifiers = text.substr(at, close - at);
        // An input layout that names no primitive, such as layout(invocations = 4) in, falls
        // through here and the search continues.
        for (const auto& [name, primitive] : inputs)
            if (qualifiers.find(name) != std::string::npos) return primitive;
    }
    // Reached for null or empty GLSL as well as for text without a matching layout.
    return Primitive::Triangles;
}

}  // namespace

std::vector<CGpass> passHandles(CGtechnique technique)
{
    std::vector<CGpass> passes;
    for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) passes.push_back(pass);
    return passes;
}

void printPrograms(std::ostream& out, CGtechnique technique)
{
    for (CGpass pass : passHandles(technique)) {
        // Relies on the CGdomain stage values being consecutive from vertex to tessellation
        // evaluation; stages without a program are skipped below.
        for (int d = CG_VERTEX_DOMAIN; d <= CG_TESSELLATION_EVALUATION_DOMAIN; ++d) {
            auto domain = static_cast<CGdomain>(d);
            CGprogram program = cgGetPassProgram(pass, domain);
            if (!program) continue;
            const char* entry = cgGetProgramString(program, CG_PROGRAM_ENTRY);
            const char* profile = cgGetProgramString(program, CG_PROGRAM_PROFILE);
            const char* glsl = cgGetProgramString(program, CG_COMPILED_PROGRAM);
            const char* name = cgGetPassName(pass);
            out << "// pass " << (name ? name : "?") << ", " << domainName(domain) << " program "
                << (entry ? entry : "?") << " (" << (profile ? profile : "?") << ")\n";
            out << (glsl && *glsl ? glsl : "// (no GLSL)\n");
            // Ends the GLSL with a newline where it has none, so that the next "// pass" line
            // starts on a line of its own.
            if (glsl && *glsl && glsl[std::strlen(glsl) - 1] != '\n') out << '\n';
        }
    }
}

Primitive primitiveOf(CGpass pass)
{
    // Tested before the geometry stage: with either tessellation program present the pass draws
    // patches, whatever input its geometry program declares.
    if (cgGetPassProgram(pass, CG_TESSELLATION_CONTROL_DOMAIN) ||
        cgGetPassProgram(pass, CG_TESSELLATION_EVALUATION_DOMAIN))
        return Primitive::Patches;
    if (CGprogram geometry = cgGetPassProgram(pass, CG_GEOMETRY_DOMAIN))
        return geometryInput(cgGetProgramString(geometry, CG_COMPILED_PROGRAM));
    return Primitive::Triangles;
}
