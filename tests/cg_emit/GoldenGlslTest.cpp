// A table of small effects, each translated in both dialects and compared
// with golden GLSL under tests/cg_emit/golden/ (TEQ_UPDATE_GOLDEN=1 writes
// them anew). Every program, golden or not, must pass glslangValidator,
// and the vertex and fragment programs of a pass must link.
#include <cstdlib>
#include <fstream>

#include "EmitTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using namespace emittest;

namespace {

// One effect of the table. Both dialects translate the same source, and each program found in it
// gets a golden file for each dialect.
struct GoldenCase {
    // The first part of the golden file names, as in "matrix_rules.es.vp.vert"; renaming a case
    // means renaming or rewriting its files.
    const char* name;
    const char* source;
};

// Each effect has one technique with one pass, holding either a vertex and a fragment program or a
// fragment program alone. Since both dialects must translate each of them, effects that need the
// desktop dialect are kept out of this table and have tests of their own below.
const GoldenCase kCases[] = {
    {"uniforms_matrices_samplers", R"(
float4x4 worldViewProj : WorldViewProjection;
float3x4 rows;
float4 tint = {1, 0.5, 0.25, 1};
sampler2D baseMap = sampler_state { MinFilter = Nearest; };
samplerCUBE envMap;
struct Light { float3 position; float4 colour; };
Light key;
float weights[3];

struct VIn { float4 position : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VOut { float4 position : POSITION; float2 uv : TEXCOORD0; float3 normal : TEXCOORD1; float4 colour : COLOR0; };

VOut vp(VIn IN, uniform float4x4 mvp)
{
    VOut OUT;
    OUT.position = mul(mvp, IN.position);
    OUT.uv = IN.uv;
    OUT.normal = mul(IN.normal, (float3x3)worldViewProj);
    OUT.colour = float4(mul(rows, IN.position), 1) * key.colour;
    return OUT;
}

float4 fp(VOut IN, uniform sampler2D map) : COLOR
{
    float4 c = tex2D(map, IN.uv) * tint;
    c.rgb += texCUBE(envMap, IN.normal).rgb * (weights[0] + weights[2]);
    return c * IN.colour;
}

technique Main {
    pass P0 {
        VertexProgram = compile arbvp1 vp(worldViewProj);
        FragmentProgram = compile arbfp1 fp(baseMap);
    }
}
)"},
    {"matrix_rules", R"(
float4x4 M;
float2x3 A;
float3x2 B;

float4 vp(float4 p : POSITION, out float4 rowsOut : TEXCOORD0, out float4 misc : TEXCOORD1) : POSITION
{
    float4 a = mul(M, p);          // M v
    float4 b = mul(p, M);          // v M
    float2x2 ab = mul(A, B);       // 2x3 . 3x2
    float3x3 ba = mul(B, A);
    float2x3 built = float2x3(1, 2, 3, 4, 5, 6);   // rows
    float3x2 t = transpose(built);
    rowsOut = M[1] + float4(built[1], M._m01) + float4(t[2], A._11_23);
    misc = float4(determinant(ab), determinant(ba), ab[0][1], mul(float2(1, 2), A).z);
    return a + b;
}

float4 fp(float4 rows : TEXCOORD0, float4 misc : TEXCOORD1) : COLOR { return rows + misc; }

technique T { pass P { VertexProgram = compile vp40 vp(); FragmentProgram = compile fp40 fp(); } }
)"},
    {"standard_library", R"(
sampler2D s2;
sampler3D s3;
samplerCUBE sc;

float4 vp(float4 p : POSITION, float4 uv : TEXCOORD0, out float4 t : TEXCOORD0) : POSITION
{
    t = uv;
    return p + tex2Dlod(s2, uv);
}

float4 fp(float4 uv : TEXCOORD0) : COLOR
{
    float4 r = fmod(uv, 0.75) + lerp(uv, uv.wzyx, 0.25) + saturate(uv * 2) + frac(-uv) + rsqrt(uv + 1);
    r.x += atan2(uv.y, uv.x) + mod(uv.z, 0.5) + exp2(uv.w) + log10(uv.x + 2) + sign(uv.y) + step(0.5, uv.z);
    float s, c;
    sincos(uv.x, s, c);
    r += lit(uv.x, uv.y, 8) + float4(s, c, smoothstep(0, 1, uv.z), clamp(uv.w, 0.2, 0.8));
    r += tex2Dproj(s2, uv) + tex2Dbias(s2, uv) + tex3D(s3, uv.xyz) + texCUBE(sc, uv.xyz);
    r += tex2D(s2, uv.xy, ddx(uv.xy), ddy(uv.xy));
    r.xyz += cross(uv.xyz, float3(0, 0, 1)) + reflect(uv.xyz, normalize(float3(1, 1, 0))) +
             refract(uv.xyz, float3(0, 1, 0), 0.9);
    r.w += dot(uv, 1) + length(uv) + distance(uv, 0) + max(uv.x, 2) + min(abs(uv.y), 1) + pow(uv.z, 2);
    clip(r.w - 0.01);
    return r + fwidth(uv) + (any(uv > 0.5) ? 1 : 0) + (all(isfinite(uv)) ? 0 : 1);
}

technique T { pass P { VertexProgram = compile glslv vp(); FragmentProgram = compile glslf fp(); } }
)"},
    {"types_and_functions", R"(
static const float scale = 2.0;
static float3 offset = float3(1, 2, 3) * scale;
half4 tintH = {1, 1, 1, 1};
fixed level = 0.5;
int count = 3;
bool enabled = true;

struct Accum {
    float3 sum;
    int n;
    void add(float3 v) { sum += v; n++; }
    float3 mean() { return n > 0 ? sum / n : float3(0, 0, 0); }
};

void split(float4 v, out float3 xyz, out float w) { xyz = v.xyz; w = v.w; }
void bump(inout int i) { i = i + 1; }
float twice(float x) { return 2 * x; }
float twice(float2 x) { return 2 * x.x + x.y; }
int2 halfOf(int2 v) { return v / 2; }

float4 fp(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    Accum a;
    a.sum = float3(0, 0, 0);
    a.n = 0;
    float3 rgb;
    float alpha;
    split(colour, rgb, alpha);
    float values[4] = {1, 2, 3, 4};
    int k = count;
    bump(k);
    for (int i = 0; i < k && i < 4; ++i) a.add(rgb * values[i]);
    bool2 pick = bool2(enabled, uv.x > 0.5);
    int2 cells = halfOf(int2(uv * 16));
    float3 m = a.mean() + offset * level;
    if (pick.y && !pick.x) m = m.zyx;
    return float4(m, alpha) * tintH + twice(uv.x) + twice(uv) + cells.x;
}

technique T { pass P { FragmentProgram = compile fp40 fp(); } }
)"},
    {"control_flow", R"(
float threshold = 0.5;

float4 fp(float4 c : COLOR0, float4 uv : TEXCOORD0, float face : VFACE, float4 wpos : WPOS) : COLOR
{
    if (c.a < threshold) discard;
    float acc = 0;
    int i = 0;
    while (i < 4) {
        if (i == 2) { i++; continue; }
        acc += uv[i];
        i++;
    }
    do { acc *= 0.5; } while (acc > 1);
    for (int j = 0; j < 8; j++) {
        if (acc > 4) break;
        acc += j;
    }
    float4 chosen = (uv > 0.5) ? c : 1 - c;
    return chosen * acc * face + wpos * 0.001;
}

technique T { pass P { FragmentProgram = compile fp30 fp(); } }
)"},
    {"compile_arguments", R"(
float4 diffuse = {1, 0, 0, 1};
float4 lightColour = {1, 1, 1, 1};
float4x4 wvp;

float4 vp(float4 p : POSITION, uniform float4x4 m, uniform float3 scale, uniform float k,
          out float4 o : COLOR0) : POSITION
{
    o = float4(scale * k, 1);
    return mul(m, p);
}

float4 fp(float4 c : COLOR0, uniform float4 tint, uniform bool invert) : COLOR
{
    return invert ? 1 - c * tint : c * tint;
}

technique T {
    pass P {
        VertexProgram = compile arbvp1 vp(wvp, diffuse, 0.5);
        FragmentProgram = compile arbfp1 fp(diffuse * lightColour, true);
    }
}
)"},
    {"render_targets", R"(
struct Targets {
    float4 albedo : COLOR0;
    float4 normal : COLOR1;
    float4 extra : COLOR3;
    float depth : DEPTH;
};

Targets fp(float3 n : TEXCOORD1, float4 c : COLOR0)
{
    Targets t;
    t.albedo = c;
    t.normal = float4(n * 0.5 + 0.5, 1);
    t.extra = c.bgra;
    t.depth = 0.5;
    return t;
}

float4 vp(float4 p : POSITION, float3 n : NORMAL, out float3 nOut : TEXCOORD1, out float4 c : COLOR0,
          out float size : PSIZE) : HPOS
{
    nOut = n;
    c = float4(1, 1, 1, 1);
    size = 2;
    return p;
}

technique T { pass P { VertexProgram = compile gp4vp vp(); FragmentProgram = compile gp4fp fp(); } }
)"},
    {"switch_and_glsl_spellings", R"(
int mode = 1;
float4 fp(float4 uv : TEXCOORD0) : COLOR
{
    vec4 r = vec4(0.0);
    switch (mode) {
    case 0:
        r = mix(uv, uv.yxwz, 0.5);
        break;
    case 1:
        r = fract(uv * 3.0) + mod(-uv, 0.25);
        break;
    default:
        r = vec4(inversesqrt(uv.x + 1.0));
        break;
    }
    return r;
}
technique T { pass P { FragmentProgram = compile fp40 fp(); } }
)"},
    // A uniform buffer block is a struct uniform of its members, read the
    // same way by both programs of the pass.
    {"uniform_buffer_blocks", R"(
struct Lamp { bool on; float3 colour; };
uniform Frame { float4x4 mvp; float4 tint; Lamp lamps[2]; } frame : BUFFER[0];
uniform Extra { float gain; } extra : BUFFER[3];

float4 vp(float4 p : POSITION, out float4 c : COLOR0) : POSITION
{
    c = frame.tint * extra.gain;
    return mul(frame.mvp, p);
}

float4 fp(float4 c : COLOR0) : COLOR
{
    float3 sum = 0;
    for (int i = 0; i < 2; i++)
        if (frame.lamps[i].on) sum += frame.lamps[i].colour;
    return c + float4(sum, frame.tint.a);
}

technique T { pass P { VertexProgram = compile glslv vp(); FragmentProgram = compile glslf fp(); } }
)"},
};

// glstate reads the compatibility built-ins: desktop only.
const char* const kGlstateEffect = R"(
float4 vp(float4 p : POSITION, float3 n : NORMAL, out float4 c : COLOR0) : POSITION
{
    float3 eyeNormal = normalize(mul((float3x3)glstate.matrix.invtrans.modelview[0], n));
    float4 toLight = glstate.light[0].position - mul(glstate.matrix.modelview[0], p);
    c = glstate.lightprod[0].front.diffuse * max(dot(eyeNormal, normalize(toLight.xyz)), 0) +
        glstate.material.shininess.x * glstate.light[1].spot.direction + glstate.fog.params;
    return mul(glstate.matrix.mvp, p) + mul(glstate.matrix.texture[1], p) * 0;
}
technique T { pass P { VertexProgram = compile arbvp1 vp(); } }
)";

// A geometry program between a vertex and a fragment program: desktop only.
const char* const kGeometryEffect = R"(
struct VOut { float4 position : POSITION; float3 colour : COLOR0; float2 uv : TEXCOORD0; };
VOut vp(float4 p : POSITION, float3 c : COLOR0) { VOut o; o.position = p; o.colour = c; o.uv = p.xy; return o; }

float4 centre(AttribArray<float4> p) { return (p[0] + p[1] + p[2]) / 3; }

TRIANGLE TRIANGLE_OUT
void gp(AttribArray<float4> position : POSITION, AttribArray<float3> colour : COLOR0, uniform float shrink)
{
    float4 mid = centre(position);
    for (int i = 0; i < 3; i++) {
        float2 uv : TEXCOORD0 = float2(i == 1, i == 2);
        emitVertex(lerp(position[i], mid, shrink) : POSITION, colour[i] : COLOR0, uv);
    }
    restartStrip();
}

float4 fp(float3 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR { return float4(colour * uv.x, 1); }

float amount = 0.25;
technique T {
    pass P {
        VertexProgram = compile gp4vp vp();
        GeometryProgram = compile gp4gp gp(amount);
        FragmentProgram = compile gp4fp fp();
    }
}
)";

// A vertex, a tessellation control, a tessellation evaluation and a
// fragment program: the two tessellation entries share one name and are
// told apart by their profiles; ATTR0 travels through all four stages.
const char* const kTessellationEffect = R"(
sampler2D heights;
float4 outer = {2, 3, 4, 5};
float2 inner = {6, 7};

void vp(float4 p : POSITION, out float4 position : POSITION, out float3 normal : ATTR0, out float2 uv : TEXCOORD0)
{
    position = p;
    normal = float3(0, 0, 1);
    uv = p.xy;
}

gp5tcp PATCH_4
void main(in int id : CONTROLPOINT_ID, in AttribArray<float4> position : POSITION,
          in AttribArray<float3> normal : ATTR0, in AttribArray<float2> uv : TEXCOORD0,
          uniform float4 edges, uniform float2 insides, uniform sampler2D map,
          out float4 oPosition : POSITION, out float3 oNormal : ATTR0, out float oHeight : TEXCOORD1,
          out float oEdge[4] : EDGETESS, out float oInner[2] : INNERTESS)
{
    oPosition = position[id];
    oNormal = normal[id];
    oHeight = tex2D(map, uv[id]).x;
    for (int k = 0; k < 4; ++k) oEdge[k] = edges[k];
    oInner[0] = insides.x;
    oInner[1] = insides.y;
}

gp5tep PATCH_4 QUADS SPACE_FRACTIONAL_ODD ORDER_CW
void main(in float2 uv : UV, in AttribArray<float4> position : POSITION, in AttribArray<float3> normal : ATTR0,
          in AttribArray<float> height : TEXCOORD1, in float edge[4] : EDGETESS,
          out float4 oPosition : POSITION, out float3 oNormal : ATTR0, out float2 oUV : TEXCOORD0)
{
    [precise] float4 bottom = lerp(position[0], position[1], uv.x), top = lerp(position[2], position[3], uv.x);
    oPosition = lerp(bottom, top, uv.y) + float4(0, 0, fma(height[0], edge[0], 0), 0);
    oNormal = normal[0];
    oUV = uv;
}

float4 fp(float3 normal : ATTR0, float2 uv : TEXCOORD0) : COLOR { return float4(normal * uv.x, 1); }

technique T {
    pass P {
        VertexProgram = compile gp5vp vp();
        TessellationControlProgram = compile gp5tcp main(outer, inner, heights);
        TessellationEvaluationProgram = compile gp5tep main();
        FragmentProgram = compile gp5fp fp();
    }
}
)";

// Starts from TEQ_SOURCE_DIR and not from the working directory, so comparing and rewriting use
// the same files wherever the test is started.
fs::path goldenPath(const std::string& name)
{
    return fs::path(TEQ_SOURCE_DIR) / "tests" / "cg_emit" / "golden" / name;
}

}  // namespace

// Either writes the golden file or compares with it, never both in one run. It returns void
// because ASSERT_FALSE needs that; a failed assertion leaves this function only, and the calling
// test goes on to validate the GLSL.
void checkGolden(const std::string& name, const std::string& glsl, bool update)
{
    if (update) {
        // Binary mode stops the platform from translating line ends, so the file holds exactly the
        // text that was generated. The temporary stream is closed at the end of the statement.
        std::ofstream(goldenPath(name), std::ios::binary) << glsl;
        return;
    }
    const std::string golden = readFile(goldenPath(name));
    // An empty text is taken to mean that there is no golden file, and the message says how to
    // create it.
    ASSERT_FALSE(golden.empty()) << name << " missing; run with TEQ_UPDATE_GOLDEN=1";
    EXPECT_EQ(glsl, golden) << name << " differs; TEQ_UPDATE_GOLDEN=1 writes it anew";
}

// Translates one effect in both dialects: the desktop must give the golden GLSL and pass the
// validator, while ES must refuse it with a listing that names the place and the reason.
TEST(GoldenGlsl, GlstateReadsTheCompatibilityBuiltInsOnTheDesktopOnly)
{
    TEQ_REQUIRE_VALIDATOR();
    // The site names technique 0, pass 0 and state 0, which is the VertexProgram assignment, the
    // only one in this effect.
    const cgfx::TranslatedProgram desktop = translate(kGlstateEffect, {0, 0, 0}, kDesktop);
    // An ASSERT, because the golden comparison and the validation below have no use for the GLSL
    // of a failed translation.
    ASSERT_TRUE(desktop.ok) << desktop.listing;
    // Only the presence of the variable is tested, so setting it to any value, even 0, rewrites
    // the file.
    checkGolden("glstate.desktop.vp.vert", desktop.glsl, std::getenv("TEQ_UPDATE_GOLDEN") != nullptr);
    const Validation v = validate(desktop.stage, desktop.glsl);
    EXPECT_TRUE(v.ok) << v.log;
    const cgfx::TranslatedProgram es = translate(kGlstateEffect, {0, 0, 0}, kEs);
    EXPECT_FALSE(es.ok);
    EXPECT_NE(es.listing.find("effect.cgfx(4) : error C3001: glstate needs the desktop dialect"), std::string::npos)
        << es.listing;
}

// Translates the three programs of one pass for the desktop, compares the geometry program with
// its golden, then links all three. The vertex and fragment programs have no golden here; they are
// present to show that their interfaces fit the geometry program.
TEST(GoldenGlsl, AGeometryProgramEmitsItsStripAndLinksBetweenTheOthers)
{
    TEQ_REQUIRE_VALIDATOR();
    const bool update = std::getenv("TEQ_UPDATE_GOLDEN") != nullptr;
    std::vector<std::pair<cgfx::ShaderStage, std::string>> pass;
    // Goes through the state assignments of the pass in source order: 0 is the vertex, 1 the
    // geometry and 2 the fragment program. The indices of the vector pass are therefore the state
    // numbers.
    for (int state = 0; state < 3; ++state) {
        const cgfx::TranslatedProgram t = translate(kGeometryEffect, {0, 0, state}, kDesktop);
        // Stops the test at the first failure, so that the vector holds three entries once the
        // loop is over and pass[1] can be read.
        ASSERT_TRUE(t.ok) << t.listing;
        if (t.stage == cgfx::ShaderStage::Geometry) checkGolden("geometry.desktop.gp.geom", t.glsl, update);
        pass.emplace_back(t.stage, t.glsl);
    }
    // Confirms that state 1 was translated as a geometry program. Without this check a wrong stage
    // would also skip the golden comparison in the loop without notice.
    EXPECT_EQ(pass[1].first, cgfx::ShaderStage::Geometry);
    // More than one shader makes validate() run glslangValidator with -l, which checks that the
    // outputs of each stage fit the inputs of the next.
    const Validation linked = validate(pass);
    EXPECT_TRUE(linked.ok) << linked.log << pass[1].second;
}

// Follows the same plan as the geometry test with four stages, and adds the patch size, a
// validation of each program by itself, and the refusal of both tessellation programs in ES.
TEST(GoldenGlsl, TessellationProgramsMatchTheirGoldensLinkBetweenTheOthersAndNeedTheDesktop)
{
    TEQ_REQUIRE_VALIDATOR();
    const bool update = std::getenv("TEQ_UPDATE_GOLDEN") != nullptr;
    std::vector<std::pair<cgfx::ShaderStage, std::string>> pass;
    // States 0 to 3 are the vertex, the tessellation control, the tessellation evaluation and the
    // fragment program, in the order of the pass.
    for (int state = 0; state < 4; ++state) {
        const cgfx::TranslatedProgram t = translate(kTessellationEffect, {0, 0, state}, kDesktop);
        ASSERT_TRUE(t.ok) << t.listing;
        // Both tessellation entries are called main, so the golden names use tcp and tep instead
        // of the entry name, which would not tell them apart.
        if (t.stage == cgfx::ShaderStage::TessControl) checkGolden("tessellation.desktop.tcp.tesc", t.glsl, update);
        if (t.stage == cgfx::ShaderStage::TessEvaluation) checkGolden("tessellation.desktop.tep.tese", t.glsl, update);
        // Depends on the order of the assignments in the pass; moving one of them in the effect
        // means changing this line, the checks after the loop and the ES table.
        const bool tessellation = state == 1 || state == 2;
        // Both tessellation entries are declared with PATCH_4, so 4 vertices per patch are
        // expected from each; the vertex and fragment programs must report 0.
        EXPECT_EQ(t.patchVertices, tessellation ? 4 : 0) << "state " << state;
        // Validated alone before the link, so that a fault within one stage is reported with its
        // GLSL and is not mistaken for a mismatch between stages.
        const Validation v = validate(t.stage, t.glsl);
        EXPECT_TRUE(v.ok) << v.log << t.glsl;
        pass.emplace_back(t.stage, t.glsl);
    }
    // Checks that the two entries named main were told apart and came out in the right stages.
    // Both could translate and still be swapped, and these two lines would catch that.
    EXPECT_EQ(pass[1].first, cgfx::ShaderStage::TessControl);
    EXPECT_EQ(pass[2].first, cgfx::ShaderStage::TessEvaluation);
    const Validation linked = validate(pass);
    EXPECT_TRUE(linked.ok) << linked.log;
    for (const auto& [state, line] : {std::pair{1, 44}, std::pair{2, 45}}) {
        // Each program is asked for by itself, so both must be refused on their own account; the
        // vertex and fragment programs are not tried in ES here.
        const cgfx::TranslatedProgram es = translate(kTessellationEffect, {0, 0, state}, kEs);
        EXPECT_FALSE(es.ok);
        EXPECT_NE(es.listing.find("effect.cgfx(" + std::to_string(line) +
                                  ") : error C3001: a tessellation program needs the desktop dialect"),
                  std::string::npos)
            << es.listing;
    }
}

// Runs each effect of the table in both dialects, 9 x 2 = 18 rounds. A round lists the programs,
// translates each one, compares it with its golden, validates it, and links the pair if there is
// one.
TEST(GoldenGlsl, EachSmallEffectMatchesItsGoldenAndValidates)
{
    TEQ_REQUIRE_VALIDATOR();
    const bool update = std::getenv("TEQ_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : kCases) {
        for (const cgfx::GlslDialect& dialect : {kDesktop, kEs}) {
            // Adds the case and the dialect to each failure reported in this round, including
            // those raised inside checkGolden, which knows neither.
            SCOPED_TRACE(std::string(c.name) + " " + dialectName(dialect));
            const std::vector<cgfx::ProgramListing> programs = cgfx::listPrograms(request(c.source, dialect));
            // An effect that does not compile has no programs to list, and the list itself carries
            // no message. Translating at a default site is done just for its listing, and only
            // when the assertion fails.
            ASSERT_FALSE(programs.empty()) << translate(c.source, {}, dialect).listing;
            std::vector<std::pair<cgfx::ShaderStage, std::string>> pass;
            for (const cgfx::ProgramListing& p : programs) {
                const cgfx::TranslatedProgram t = translate(c.source, p.site, dialect);
                // Ends the whole test and not only this round, so the effects after a failed
                // translation are not looked at in that run.
                ASSERT_TRUE(t.ok) << t.listing;
                // Built from case, dialect, entry and stage, for instance
                // "matrix_rules.desktop.fp.frag". Two programs of one effect must therefore differ
                // in entry or in stage, or they would share one file.
                const std::string name = std::string(c.name) + "." + dialectName(dialect) + "." + p.entry + "." +
                                         stageExtension(t.stage);
                // A mismatch here does not end the round, so changed GLSL is still validated
                // below; that tells a harmless difference in the text from GLSL that is no longer
                // valid. Validation also runs when the goldens are being rewritten.
                checkGolden(name, t.glsl, update);
                const Validation v = validate(t.stage, t.glsl);
                EXPECT_TRUE(v.ok) << name << "\n" << v.log << "\n" << t.glsl;
                pass.emplace_back(t.stage, t.glsl);
            }
            // Two programs are the vertex and the fragment program of the pass. The effects with a
            // fragment program alone, such as control_flow, have nothing to link.
            if (pass.size() == 2) {
                const Validation linked = validate(pass);
                EXPECT_TRUE(linked.ok) << "the pass does not link\n" << linked.log;
            }
        }
    }
}
