/*
 * Builds shader and Lua source text in memory, with output that depends only on the arguments. The
 * size-driven generators append numbered functions until the text reaches the requested byte
 * count, then close it with a tail that uses the first function or hands back the module table.
 * The parameter-driven path instead joins one declaration per index and ends with an empty pass.
 * No state is kept between calls, so a caller that wants to reuse a large text has to hold on to
 * it.
 */
#pragma once
// The generated sources that the compile benchmarks and the whole-process
// driver share, so that every measure of a size compiles the same text:
// effects of many functions (the benchmark's own shape, and one struct per
// function), effects of many parameters, and the peers' GLSL and Lua of
// the same shape.
#include <cstddef>
#include <string>

namespace teqbench {

// Only the number in the name varies, so a larger text means more functions, not longer ones. The
// GLSL and Lua bodies below mirror this one statement by statement; change them together, or the
// throughput ratios compare different work.
inline std::string cgfxFunction(std::size_t i)
{
    const std::string n = std::to_string(i);
    return "float4 shade" + n + "(float4 color : COLOR0, float3 normal, uniform float k)\n"
           "{\n"
           "    float3 n = normalize(normal * k + float3(0.5, 1.0, 2.0));\n"
           "    float d = max(dot(n, float3(0.0, 0.0, 1.0)), 0.0);\n"
           "    if (d > 0.5) { color.rgb *= d; } else { color.rgb += 0.1 * n; }\n"
           "    for (int i = 0; i < 4; i++) { color.a = color.a * 0.5 + d; }\n"
           "    return color * lerp(0.25, 0.75, d);\n"
           "}\n\n";
}

inline std::string generateCgfx(std::size_t bytes)
{
    std::string s =
        "float4x4 WorldViewProj : WorldViewProjection < string UIWidget = \"None\"; >;\n"
        "float4 Tint : Diffuse < string UIName = \"Tint\"; float UIMin = 0.0; float UIMax = 1.0; > "
        "= {1.0, 0.5, 0.25, 1.0};\n"
        "struct VertexOut { float4 position : POSITION; float4 color : COLOR0; };\n"
        "VertexOut mainVS(float4 position : POSITION, float4 color : COLOR0)\n"
        "{\n    VertexOut o;\n    o.position = mul(WorldViewProj, position);\n"
        "    o.color = color * Tint;\n    return o;\n}\n\n";
    // Built before the loop because its length counts towards the size. The single argument of
    // shade0 fills the uniform k; the other inputs are varying.
    const std::string technique =
        "technique Main\n{\n    pass P0\n    {\n        VertexProgram = compile arbvp1 mainVS();\n"
        "        FragmentProgram = compile arbfp1 shade0(1.0);\n"
        "        DepthTestEnable = true;\n    }\n}\n";
    // The i == 0 test guarantees shade0, which the technique names, even for a tiny size.
    // Otherwise the loop stops at the first total of at least `bytes`, so the overshoot is less
    // than one function.
    for (std::size_t i = 0; i == 0 || s.size() + technique.size() < bytes; ++i) s += cgfxFunction(i);
    return s + technique;
}

// The same shape with a struct before every function, which the function
// returns: an effect of many user types.
inline std::string generateCgfxWithStructs(std::size_t bytes)
{
    std::string s = "float4 Tint = {1.0, 0.5, 0.25, 1.0};\n";
    const std::string technique =
        "technique Main\n{\n    pass P0\n    {\n        FragmentProgram = compile arbfp1 shade0(1.0);\n    }\n}\n";
    for (std::size_t i = 0; i == 0 || s.size() + technique.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        // Each round adds a new type Result0, Result1 and so on, declared ahead of the function
        // that returns it, so the count of user types grows with the size.
        s += "struct Result" + n + " { float4 color : COLOR0; float depth : DEPTH; };\n"
             "Result" + n + " shade" + n + "(float4 color : COLOR0, uniform float k)\n"
             "{\n    Result" + n + " r;\n    r.color = color * Tint * k;\n    r.depth = 0.5;\n    return r;\n}\n\n";
    }
    return s + technique;
}

inline std::string generateGlsl(std::size_t bytes)
{
    std::string s = "#version 450\nlayout(location = 0) in vec4 inColor;\n"
                    "layout(location = 1) in vec3 inNormal;\nlayout(location = 0) out vec4 outColor;\n\n";
    // Goes last because GLSL needs shade0 declared before main calls it.
    const std::string tail = "void main()\n{\n    outColor = shade0(inColor, inNormal, 1.0);\n}\n";
    for (std::size_t i = 0; i == 0 || s.size() + tail.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        s += "vec4 shade" + n + "(vec4 color, vec3 normal, float k)\n"
             "{\n"
             "    vec3 n = normalize(normal * k + vec3(0.5, 1.0, 2.0));\n"
             "    float d = max(dot(n, vec3(0.0, 0.0, 1.0)), 0.0);\n"
             "    if (d > 0.5) { color.rgb *= d; } else { color.rgb += 0.1 * n; }\n"
             "    for (int i = 0; i < 4; i++) { color.a = color.a * 0.5 + d; }\n"
             "    return color * mix(0.25, 0.75, d);\n"
             "}\n\n";
    }
    return s + tail;
}

// The text is meant for parsing only: normalize, vadd, dot and the other helpers are globals it
// never defines, which Lua would look up only when a function runs.
inline std::string generateLua(std::size_t bytes)
{
    std::string s = "local M = {}\n\n";
    // The closing "return M" line is not counted here, so the result can run 9 bytes further past
    // the target than the loop alone would.
    for (std::size_t i = 0; i == 0 || s.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        // Functions are fields of M, as Lua limits the local variables of one function to 200. The
        // bounds 0, 3 are inclusive, giving the same four rounds as i < 4.
        s += "function M.shade" + n + "(color, normal, k)\n"
             "    local n = normalize(vadd(vscale(normal, k), {0.5, 1.0, 2.0}))\n"
             "    local d = math.max(dot(n, {0.0, 0.0, 1.0}), 0.0)\n"
             "    if d > 0.5 then color.r = color.r * d else color.r = color.r + 0.1 * n[1] end\n"
             "    for i = 0, 3 do color.a = color.a * 0.5 + d end\n"
             "    return vscale(color, lerp(0.25, 0.75, d))\n"
             "end\n\n";
    }
    return s + "return M\n";
}

// Kinds of parameters of the scaling effects.
enum Mix { Mixed = 0, Floats = 1, Colours = 2, Textures = 3, Matrices = 4 };

inline std::string declaration(Mix mix, int i)
{
    const std::string n = std::to_string(i);
    // Mixed cycles through the four kinds and relies on their values being 1 to 4 without gaps: i
    // = 5 gives 1 + 5 % 4 = 2, a colour named Tint5.
    int kind = mix == Mixed ? 1 + i % 4 : mix;
    switch (kind) {
    case Floats:
        return "float Gloss" + n + " < float UIMin = 0; float UIMax = 100; > = " + n + ".5;\n";
    case Colours:
        return "float3 Tint" + n + " = {0.1, 0.2, " + n + "};\n";
    case Textures:
        return "sampler2D Map" + n + " < string File = \"maps/scale" + n + ".rgb\"; >;\n";
    default:
        return "float4x4 Xf" + n + " : WorldViewProjection;\n";
    }
}

// The pass is empty, so the cost measured comes from the parameters; a count of zero leaves just
// the technique.
inline std::string scalingEffect(Mix mix, int parameters)
{
    std::string text;
    for (int i = 0; i < parameters; ++i) text += declaration(mix, i);
    return text + "technique Main { pass P0 { } }\n";
}

}  // namespace teqbench
