// The OpenGL layer on a headless context with hand-written GLSL in place
// of the back end: validation and its listings, uniform uploads (matrix
// layout, ints, arrays, paths through connections), textures with their
// sampler states, pass states and their reset, state matrices.
#include <cmath>
#include <string>
#include <vector>

#include "GLTestSupport.h"

namespace {

using cgfx::BaseType;
using cgfx::ShaderStage;
using cgfx::TypeRef;
using cgfx::UniformSlot;

// The four outputs match the attachments GLTest::makeFramebuffer hands to glDrawBuffers, so
// pixel(x, y, n) reads what a body wrote to output n. An output that the body leaves unwritten has
// an undefined value, so a test reads back just the targets its body assigns.
const std::string kFragmentHeader =
    "#version 450 compatibility\n"
    "in vec4 vUv;\n"
    "layout(location = 0) out vec4 o0;\n"
    "layout(location = 1) out vec4 o1;\n"
    "layout(location = 2) out vec4 o2;\n"
    "layout(location = 3) out vec4 o3;\n";

// An effect with one pass of a vertex and a fragment program, the pass's
// other states given by `states`, and declarations before.
std::string onePass(const std::string& declarations, const std::string& states)
{
    // The order of the lines in the pass matters: VertexProgram is state assignment 0 and
    // FragmentProgram is 1, the numbers installFragment uses as its sites. The extra states come
    // after them so that they don't shift those numbers.
    return declarations +
           "\nfloat4 vs(float4 p : POSITION) : POSITION { return p; }\n"
           "float4 fs() : COLOR { return 1; }\n"
           "technique T { pass P {\n"
           "    VertexProgram = compile arbvp1 vs();\n"
           "    FragmentProgram = compile arbfp1 fs();\n" +
           states + "\n} }\n";
}

// Puts hand-written GLSL behind both programs of an effect made by onePass. The body is appended
// to kFragmentHeader, so it may use vUv and the four outputs without declaring them. The uniform
// slots tie GLSL names to effect parameters.
void installFragment(const std::string& body, std::vector<UniformSlot> uniforms = {})
{
    // A site is (technique, pass, state assignment). Both keys name the first pass of the first
    // technique, so an effect with another layout gets the "no hand translation" refusal.
    // Installing also empties the request log.
    HandTranslations::install({{{0, 0, 0}, passThroughVertex()},
                               {{0, 0, 1}, handProgram(ShaderStage::Fragment, kFragmentHeader + body, std::move(uniforms))}});
}

class PassStateTest : public GLTest {};

// Compiles one source three times with a different translation table behind it: GLSL that links,
// GLSL that OpenGL rejects, and an empty table. The outcome therefore depends on the translation
// and not on the Cg code.
TEST_F(PassStateTest, ValidationLinksThePassOrSaysWhyNot)
{
    const std::string source = onePass("", "");
    // The table has to be in place before the technique is validated, because validation is what
    // asks for the translations.
    installFragment("void main() { o0 = vec4(1); }\n");
    CGeffect e = compile(source);
    CGtechnique t = cgGetFirstTechnique(e);
    // The rest of this part uses the linked program object, so a failure here ends the test and
    // prints the listing.
    ASSERT_TRUE(cgValidateTechnique(t)) << listing();
    EXPECT_TRUE(cgIsTechniqueValidated(t));
    EXPECT_NE(cgGLGetPassProgramObject(cgGetFirstPass(t)), 0u);
    // Support goes by the kind of profile: the ARB and GLSL ones belong to OpenGL, vs_2_0 to
    // Direct3D.
    EXPECT_TRUE(cgGLIsProfileSupported(CG_PROFILE_ARBVP1));
    EXPECT_TRUE(cgGLIsProfileSupported(CG_PROFILE_GLSLG));
    EXPECT_FALSE(cgGLIsProfileSupported(CG_PROFILE_VS_2_0));
    // Destroying the effect deletes its program objects.
    const GLuint object = cgGLGetPassProgramObject(cgGetFirstPass(t));
    // The pass is never set in this test, so the object is not the current program. OpenGL would
    // keep a current program alive after its deletion, and the glIsProgram check after
    // cgDestroyEffect would then still succeed.
    EXPECT_TRUE(gl.IsProgram(object));
    cgDestroyEffect(e);
    EXPECT_FALSE(gl.IsProgram(object));

    // OpenGL refuses the shader: its log is in the listing.
    installFragment("void main() { o0 = undeclaredThing; }\n");
    CGeffect refused = compile(source);
    CGtechnique bad = cgGetFirstTechnique(refused);
    EXPECT_FALSE(cgValidateTechnique(bad));
    EXPECT_FALSE(cgIsTechniqueValidated(bad));
    // A pass that failed to link reports 0, the name OpenGL reserves for no program.
    EXPECT_EQ(cgGLGetPassProgramObject(cgGetFirstPass(bad)), 0u);
    // The heading of the listing names the stage, the Cg entry function and the profile, which
    // tells a reader which of the pass's programs was rejected.
    EXPECT_NE(listing().find("OpenGL refused the fragment program 'fs' (arbfp1)"), std::string::npos) << listing();
    // The log line is followed by the GLSL line it points at.
    EXPECT_NE(listing().find("    | void main() { o0 = undeclaredThing; }"), std::string::npos) << listing();

    // The back end refuses the program: its listing is given.
    HandTranslations::install({});
    // With an empty table HandTranslations::translate finds no site and returns its refusal text,
    // so OpenGL never sees a shader for this effect.
    EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(compile(source))));
    EXPECT_NE(listing().find("no hand translation"), std::string::npos) << listing();
    // Both refusals are reported through the return value and the listing. The error callback
    // stays silent.
    EXPECT_EQ(errorCount(), 0);
}

// No hand translations are installed here: the profiles alone decide the result. The listing must
// name the technique and its profiles in the order the pass states them.
TEST_F(PassStateTest, ATechniqueOfDirect3DProfilesOnlyFailsValidation)
{
    CGeffect e = compile(R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 ps() : COLOR { return 1; }
technique Dx9 { pass { VertexShader = compile vs_2_0 vs(); PixelShader = compile ps_2_0 ps(); } }
)");
    EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(e)));
    EXPECT_NE(listing().find("technique 'Dx9' uses only Direct3D profiles (vs_2_0, ps_2_0)"), std::string::npos)
        << listing();
    EXPECT_EQ(errorCount(), 0);
}

// Covers two ways of naming a program indirectly. A variable that holds one program resolves to
// it, while a whole array without an index leaves open which element is meant and is refused.
TEST_F(PassStateTest, AProgramVariableRunsAndAStateThatNamesNoProgramFailsValidation)
{
    CGeffect e = compile(R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
vertexshader one = compile arbvp1 vs();
vertexshader programs[2] = { compile arbvp1 vs(), compile vp40 vs() };
technique Variable { pass { VertexProgram = one; } }
technique Whole { pass One { VertexProgram = (programs); GeometryProgram = NULL; } }
)");
    CGtechnique variable = cgGetNamedTechnique(e, "Variable");
    EXPECT_TRUE(cgValidateTechnique(variable)) << listing();
    // The query looks through the variable and returns the program compiled for arbvp1, not the
    // variable itself.
    EXPECT_EQ(cgGetProgramProfile(cgGetPassProgram(cgGetFirstPass(variable), CG_VERTEX_DOMAIN)), CG_PROFILE_ARBVP1);
    EXPECT_FALSE(cgValidateTechnique(cgGetNamedTechnique(e, "Whole")));
    // The listing prints the expression token by token with spaces between, so "(programs)" in the
    // source appears as "( programs )".
    EXPECT_NE(listing().find("pass 'One' of technique 'Whole': 'VertexProgram = ( programs )' does not name a program"),
              std::string::npos)
        << listing();
    EXPECT_EQ(listing().find("GeometryProgram"), std::string::npos) << "NULL is no program";
    EXPECT_EQ(errorCount(), 0);
}

// A state that indexes an array of programs runs the element its index
// selects when the pass is set; the element is translated at validation.
TEST_F(PassStateTest, AProgramArrayRunsTheElementItsIndexSelectsAndRefusesAnIndexOutOfRange)
{
    // The index is an expression, select + 1, so the selected element is one above the parameter.
    // With the initial 0 it is element 1, the vp40 program. Element 2 has a Direct3D profile and
    // is there to be refused when selected.
    CGeffect e = compile(R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 fs() : COLOR { return 1; }
vertexshader programs[3] = { compile arbvp1 vs(), compile vp40 vs(), compile vs_2_0 vs() };
int select = 0;
technique Chosen { pass One { VertexProgram = (programs[select + 1]); FragmentProgram = compile arbfp1 fs(); } }
)");
    CGtechnique t = cgGetFirstTechnique(e);
    CGpass pass = cgGetFirstPass(t);
    CGparameter select = cgGetNamedEffectParameter(e, "select");
    ASSERT_TRUE(cgValidateTechnique(t)) << "the Direct3D element is refused only when selected: " << listing();
    // select is 0, so the index is 1 and the profile is that of the second element.
    EXPECT_EQ(cgGetProgramProfile(cgGetPassProgram(pass, CG_VERTEX_DOMAIN)), CG_PROFILE_VP40);
    cgSetPassState(pass);
    GLint bound = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_NE(bound, 0);
    cgResetPassState(pass);
    // -1 + 1 = 0 selects the arbvp1 element. The technique is not validated again: both the query
    // and cgSetPassState evaluate the index anew from the parameter's current value.
    cgSetParameter1i(select, -1);
    EXPECT_EQ(cgGetProgramProfile(cgGetPassProgram(pass, CG_VERTEX_DOMAIN)), CG_PROFILE_ARBVP1);
    cgSetPassState(pass);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR) << listing();

    // One value of select that must stop the pass from being set, with the error it raises and a
    // piece of the listing that explains it.
    struct Refusal {
        int select;
        CGerror error;
        const char* listing;
    };
    // The indices are 2 + 1 = 3, past the last element 2; -2 + 1 = -1, below the first; and 1 + 1
    // = 2, which exists but is the vs_2_0 program. The last is therefore a load error and not a
    // bounds error.
    const Refusal refusals[] = {
        {2, CG_OUT_OF_ARRAY_BOUNDS_ERROR, "index 3 is outside the 3 programs of the array"},
        {-2, CG_OUT_OF_ARRAY_BOUNDS_ERROR, "index -1 is outside the 3 programs of the array"},
        {1, CG_PROGRAM_LOAD_ERROR, "profile 'vs_2_0' of program 'vs' is not an OpenGL profile"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE("select " + std::to_string(r.select));
        // Leaves no program current before the attempt. Otherwise the program of the pass set
        // earlier would still be bound and the check for 0 below would say nothing about this
        // attempt.
        cgResetPassState(pass);
        cgSetParameter1i(select, r.select);
        const int before = errorCount();
        cgSetPassState(pass);
        EXPECT_EQ(cgGetError(), r.error);
        // Unlike a failed validation, a pass that can't be set raises an error, and exactly one.
        EXPECT_EQ(errorCount(), before + 1) << "through the error callback";
        EXPECT_NE(listing().find(r.listing), std::string::npos) << listing();
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &bound);
        EXPECT_EQ(bound, 0) << "the pass is not set";
        // An index outside the array gives no vertex program to return, but the fragment program
        // of the same pass is still found. The vs_2_0 case is left out because its index does name
        // a program.
        if (r.error == CG_OUT_OF_ARRAY_BOUNDS_ERROR) {
            EXPECT_EQ(cgGetPassProgram(pass, CG_VERTEX_DOMAIN), nullptr);
            EXPECT_NE(cgGetPassProgram(pass, CG_FRAGMENT_DOMAIN), nullptr);
        }
    }
    // cgGetError clears the error it returns, so after the loop none is pending.
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    // 7 + 1 = 8. Validation evaluates the index too, and it reports the bad one in the listing
    // together with the pass, the technique and the expression.
    cgSetParameter1i(select, 7);
    EXPECT_FALSE(cgValidateTechnique(t));
    EXPECT_NE(listing().find("pass 'One' of technique 'Chosen': 'VertexProgram = ( programs [ select + 1 ] )': index 8 "
                             "is outside the 3 programs of the array"),
              std::string::npos)
        << listing();
    // A failed validation is not final: once the index is back at 1 the pass can be set again
    // without another call to cgValidateTechnique.
    cgSetParameter1i(select, 0);
    cgSetPassState(pass);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR) << listing();
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_NE(bound, 0);
    cgResetPassState(pass);
}

// Each parameter is set through the Cg API, uploaded by cgSetPassState and written to a colour
// target by the shader. The float targets hold negative values and values above 1 unclamped, so a
// pixel shows the uniform as it arrived.
TEST_F(PassStateTest, UniformsGoUpAsTheParametersHoldThem)
{
    const std::string declarations = R"(
float4 gColor = {0.5, 0.25, 0.125, 1};
float2x3 gM;
int2 gI;
float3 gArr[2];
bool gB;
)";
    // A slot gives the GLSL name, the path of the Cg parameter, the type (0 rows for a vector or
    // scalar) and, for gArr, the number of elements. GLSL's mat2x3 has two columns of three
    // components, so one column has room for a row of Cg's float2x3. The slot "unfed" has an empty
    // path: nothing is uploaded and the uniform keeps GLSL's initial zero, which adds nothing to
    // o3.
    installFragment(R"(
uniform vec4 gColor;
uniform mat2x3 gM;
uniform ivec2 gI;
uniform vec3 gArr[2];
uniform bool gB;
uniform vec4 unfed;
void main() {
    o0 = gColor;
    o1 = vec4(gM[0], gM[1].z);
    o2 = vec4(vec2(gI), gArr[1].yz);
    o3 = vec4(gArr[0], gB ? 1.0 : -1.0) + unfed;
}
)",
                    {{"gColor", "gColor", TypeRef{BaseType::Float, 0, 4}},
                     {"gM", "gM", TypeRef{BaseType::Float, 2, 3}},
                     {"gI", "gI", TypeRef{BaseType::Int, 0, 2}},
                     {"gArr", "gArr", TypeRef{BaseType::Float, 0, 3}, 2},
                     {"gB", "gB", TypeRef{BaseType::Bool}},
                     {"unfed", "", TypeRef{BaseType::Float, 0, 4}}});
    CGeffect e = compile(onePass(declarations, ""));
    const float m[] = {1, 2, 3, 4, 5, 6};  // rows (1 2 3) and (4 5 6)
    cgSetMatrixParameterfr(cgGetNamedEffectParameter(e, "gM"), m);
    cgSetParameter2i(cgGetNamedEffectParameter(e, "gI"), -3, 7);
    const float arr[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    // The count is in floats, not elements: 2 elements of 3 components make 6.
    cgSetParameterValuefr(cgGetNamedEffectParameter(e, "gArr"), 6, arr);
    cgSetParameter1i(cgGetNamedEffectParameter(e, "gB"), 1);
    CGtechnique t = cgGetFirstTechnique(e);
    ASSERT_TRUE(cgValidateTechnique(t)) << listing();
    drawTechnique(t);
    expectPixel(pixel(2, 2, 0), {0.5f, 0.25f, 0.125f, 1}, 1e-6f, "float4");
    // Row i of the Cg matrix is column i of the GLSL one.
    expectPixel(pixel(2, 2, 1), {1, 2, 3, 6}, 1e-6f, "float2x3 rows");
    // The shader packs gI into xy and the last two components of gArr[1] into zw. gArr[1] is (0.4,
    // 0.5, 0.6), so zw is (0.5, 0.6); an array uploaded with the wrong stride would show here.
    expectPixel(pixel(2, 2, 2), {-3, 7, 0.5f, 0.6f}, 1e-6f, "int2 and array element");
    // xyz is gArr[0]. w is 1 because gB is true; false would give -1, and a value in the unfed
    // uniform would shift all four components.
    expectPixel(pixel(2, 2, 3), {0.1f, 0.2f, 0.3f, 1}, 1e-6f, "array element, bool, unfed slot");

    // A later value goes up on the next cgSetPassState.
    cgSetParameter4f(cgGetNamedEffectParameter(e, "gColor"), 0, 1, 0, 1);
    drawTechnique(t);
    expectPixel(pixel(2, 2, 0), {0, 1, 0, 1}, 1e-6f, "changed float4");
    EXPECT_EQ(errorCount(), 0);
}

// An unsized array of an interface has no elements until the application connects some. The test
// validates first and connects afterwards, so the draw has to notice the change and rebuild the
// programs.
TEST_F(PassStateTest, ConnectedLightsAreReadAndReshapeTheProgram)
{
    const std::string declarations = R"(
interface Light { float3 illuminate(); };
struct SLightSpot : Light { float3 color; float3 illuminate() { return color; } };
Light lights[];
)";
    // The slot paths lead through the array and the struct behind the interface. They are resolved
    // when values are uploaded, following the connections to the parameters that hold the colours.
    installFragment(R"(
uniform vec3 lc0;
uniform vec3 lc1;
void main() { o0 = vec4(lc0 + lc1, 1); }
)",
                    {{"lc0", "lights[0].color", TypeRef{BaseType::Float, 0, 3}},
                     {"lc1", "lights[1].color", TypeRef{BaseType::Float, 0, 3}}});
    CGeffect e = compile(onePass(declarations, ""));
    CGtechnique t = cgGetFirstTechnique(e);
    ASSERT_TRUE(cgValidateTechnique(t)) << listing();
    // Validation has already asked for translations, so the count is taken here and the later
    // check looks at the increase.
    const std::size_t translations = HandTranslations::requests().size();

    // The lights and the array that joins them are created in the context, not in the effect. The
    // effect supplies just their types.
    CGparameter first = cgCreateParameter(context, cgGetNamedUserType(e, "SLightSpot"));
    CGparameter second = cgCreateParameter(context, cgGetNamedUserType(e, "SLightSpot"));
    CGparameter array = cgCreateParameterArray(context, cgGetNamedUserType(e, "Light"), 2);
    // The first argument is the source and the second the destination. Values thus flow from each
    // light to an element of the shared array, and from that array to the effect's own.
    cgConnectParameter(first, cgGetArrayParameter(array, 0));
    cgConnectParameter(second, cgGetArrayParameter(array, 1));
    cgConnectParameter(array, cgGetNamedEffectParameter(e, "lights"));
    // The colours are set on the sources after connecting. Reading (0.25, 0.5, 0) in the pixel
    // shows that lights[0] and lights[1] each reached their own light.
    cgSetParameter3f(cgGetNamedStructParameter(first, "color"), 0.25f, 0, 0);
    cgSetParameter3f(cgGetNamedStructParameter(second, "color"), 0, 0.5f, 0);
    drawTechnique(t);
    expectPixel(pixel(1, 1), {0.25f, 0.5f, 0, 1}, 1e-6f, "two connected lights");
    // The connections changed the program's shape: both programs were
    // translated again and linked for it.
    EXPECT_EQ(HandTranslations::requests().size(), translations + 2);
    // A reference into the request log, valid as long as no further translation is requested,
    // since another entry could move the vector's storage.
    const cgfx::Specialisation& s = HandTranslations::requests().back().specialisation;
    // One entry for each of the two array elements, telling the back end which struct stands
    // behind the interface.
    EXPECT_EQ(s.interfaces.size(), 2u);
    EXPECT_EQ(errorCount(), 0);
}

// A wrap mode as spelled in the effect, with the colours expected at two coordinates beyond the
// texture's edge. Taken together, the two samples differ between repeating, clamping, mirroring
// and the border.
struct WrapCase {
    const char* mode;
    std::array<float, 4> at125;  // sampled at u = 1.25
    std::array<float, 4> at175;  // sampled at u = 1.75
};

TEST_F(PassStateTest, SamplersBindTheirTextureWithTheirSamplerStates)
{
    const std::array<float, 4> left{1, 0, 0, 1}, right{0, 1, 0, 1}, border{0, 0, 1, 1};
    // The texture is two texels wide, so u below 0.5 is left and above it right. Repeat drops the
    // whole part: 1.25 gives 0.25 (left) and 1.75 gives 0.75 (right). MirroredRepeat runs
    // backwards between 1 and 2: 1.25 gives 0.75 (right) and 1.75 gives 0.25 (left). ClampToEdge
    // stays on the right column, and ClampToBorder returns the border colour.
    const std::vector<WrapCase> cases = {
        {"Repeat", left, right},
        {"Wrap", left, right},
        {"ClampToEdge", right, right},
        {"MirroredRepeat", right, left},
        {"ClampToBorder", border, border},
    };
    // A 2x2 texture: left column red, right column green (both rows).
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    const float texels[] = {1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, texels);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // The slot's last number is the texture unit, 3, and the 0 before it says the sampler is
        // no array. A unit other than 0 shows that the binding follows the slot and not whichever
        // unit happens to be active.
        installFragment(R"(
uniform sampler2D gTex;
void main() { o0 = texture(gTex, vec2(1.25, 0.25)); o1 = texture(gTex, vec2(1.75, 0.25)); }
)",
                        {{"gTex", "gTex", TypeRef{BaseType::Sampler2D}, 0, 3}});
        // Nearest filtering keeps the samples exact. It is also needed for a result at all: the
        // texture has one level and OpenGL's default minifying filter wants mipmaps, without which
        // the texture is incomplete.
        CGeffect e = compile(onePass(std::string("sampler2D gTex = sampler_state { MinFilter = Nearest; "
                                                 "MagFilter = Nearest; BorderColor = float4(0, 0, 1, 1); WrapS = ") +
                                         c.mode + "; };",
                                     ""));
        cgGLSetTextureParameter(cgGetNamedEffectParameter(e, "gTex"), texture);
        CGtechnique t = cgGetFirstTechnique(e);
        ASSERT_TRUE(cgValidateTechnique(t)) << listing();
        CGpass pass = cgGetFirstPass(t);
        // The pass is set, drawn and reset by hand instead of through drawTechnique, so that the
        // unit can be inspected while the pass is set.
        cgSetPassState(pass);
        drawQuad();
        GLint bound = 0;
        // The binding query answers for the active unit, so unit 3 is selected first and unit 0
        // restored afterwards.
        gl.ActiveTexture(GL_TEXTURE3);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture);
        gl.ActiveTexture(GL_TEXTURE0);
        cgResetPassState(pass);
        gl.ActiveTexture(GL_TEXTURE3);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        gl.ActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(bound, 0) << "the reset unbinds the unit";
        expectPixel(pixel(3, 3, 0), c.at125, 1e-6f, "u = 1.25");
        expectPixel(pixel(3, 3, 1), c.at175, 1e-6f, "u = 1.75");
        cgDestroyEffect(e);
    }
    gl.DeleteTextures(1, &texture);
    EXPECT_EQ(errorCount(), 0);
}

// The texture units of a pass's programs must be the context's and not
// shared: a fragment program sampling more than its 16 runs into the
// vertex program's first unit.
TEST_F(PassStateTest, APassWhoseProgramsShareATextureUnitOrPassTheLastIsRefused)
{
    // The limit differs between OpenGL implementations, so the last case is built from the value
    // this context reports.
    GLint offered = 0;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &offered);
    // A range of units for the fragment program, starting at fragmentUnit and fragmentSamplers
    // long, beside a vertex program that reads a single unit.
    struct UnitCase {
        const char* name;
        int fragmentUnit;
        int fragmentSamplers;
        std::string refusal;  // empty: the pass links
    };
    // The vertex sampler sits in unit 16. Sixteen fragment samplers from 0 use units 0 to 15 and
    // fit; seventeen reach 16 and collide. The last case starts at offered - 16, so its
    // seventeenth sampler lands on unit "offered", one past the last valid number: with 96 units
    // it would use 80 to 96, and 95 is the last.
    const std::vector<UnitCase> cases = {
        {"EachStageInItsOwnUnits", 0, 16, ""},
        {"FragmentIntoVertexUnits", 0, 17,
         "the vertex program 'vs' (arbvp1) and the fragment program 'fs' (arbfp1) of pass 'P' both read texture "
         "unit 16"},
        {"PastTheLastUnit", offered - 16, 17,
         "the fragment program 'fs' (arbfp1) of pass 'P' reads texture unit " + std::to_string(offered) +
             ", but this OpenGL context has " + std::to_string(offered) + " units"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string count = std::to_string(c.fragmentSamplers);
        // The samplers have empty parameter paths, since what matters is their units and not a
        // texture. The fragment shader reads the last element of its array, so the highest unit of
        // the range is really used.
        HandTranslations::install(
            {{{0, 0, 0}, handProgram(ShaderStage::Vertex,
                                     "#version 450 compatibility\n"
                                     "layout(location = 0) in vec4 position;\n"
                                     "uniform sampler2D gHeights;\n"
                                     "out vec4 vUv;\n"
                                     "void main() { gl_Position = position; vUv = textureLod(gHeights, vec2(0), 0.0); }\n",
                                     {{"gHeights", "", TypeRef{BaseType::Sampler2D}, 0, cgfx::kVertexSamplerUnits}},
                                     {{"position", "POSITION", 0}})},
             {{0, 0, 1}, handProgram(ShaderStage::Fragment,
                                     kFragmentHeader + "uniform sampler2D gMany[" + count +
                                         "];\nvoid main() { o0 = texture(gMany[" + count + " - 1], vUv.xy); }\n",
                                     {{"gMany", "", TypeRef{BaseType::Sampler2D}, c.fragmentSamplers, c.fragmentUnit}})}});
        CGtechnique t = cgGetFirstTechnique(compile(onePass("", "")));
        // Compares both ways: a case without a refusal text must validate, and one with a text
        // must not.
        EXPECT_EQ(cgValidateTechnique(t) == CG_TRUE, c.refusal.empty()) << listing();
        if (!c.refusal.empty()) {
            EXPECT_NE(listing().find("error: " + c.refusal), std::string::npos) << listing();
            EXPECT_EQ(cgGLGetPassProgramObject(cgGetFirstPass(t)), 0u);
        }
    }
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PassStateTest, TexturesAreManagedOrBoundByHand)
{
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    const float texel[] = {1, 1, 1, 1};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, texel);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // Returns the 2D texture bound on a unit and makes unit 0 active again, so that the
    // glBindTexture calls in this test keep working on unit 0.
    auto boundOnUnit = [&](int unit) {
        GLint bound = 0;
        gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        gl.ActiveTexture(GL_TEXTURE0);
        return static_cast<GLuint>(bound);
    };
    installFragment("uniform sampler2D gTex;\nvoid main() { o0 = texture(gTex, vec2(0.5)); }\n",
                    {{"gTex", "gTex", TypeRef{BaseType::Sampler2D}, 0, 2}});
    CGeffect e = compile(onePass("sampler2D gTex = sampler_state { WrapS = MirroredRepeat; MinFilter = Nearest; };", ""));
    CGparameter sampler = cgGetNamedEffectParameter(e, "gTex");
    CGtechnique t = cgGetFirstTechnique(e);
    ASSERT_TRUE(cgValidateTechnique(t)) << listing();

    // cgGLSetupSampler applies the sampler state to the texture itself.
    cgGLSetupSampler(sampler, texture);
    EXPECT_EQ(cgGLGetTextureParameter(sampler), texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    GLint wrap = 0;
    gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);

    // Unmanaged: setting the pass leaves the unit alone ...
    EXPECT_TRUE(cgGLGetManageTextureParameters(context));
    // With management off, cgSetPassState skips the texture even though the sampler has one, and
    // the application has to enable it.
    cgGLSetManageTextureParameters(context, CG_FALSE);
    cgSetPassState(cgGetFirstPass(t));
    EXPECT_EQ(boundOnUnit(2), 0u);
    // ... and the application binds it on the program's unit.
    cgGLEnableTextureParameter(sampler);
    EXPECT_EQ(boundOnUnit(2), texture);
    cgGLDisableTextureParameter(sampler);
    EXPECT_EQ(boundOnUnit(2), 0u);
    // The pass is reset before management is turned on again, so the binding seen on unit 2
    // afterwards comes from the new cgSetPassState.
    cgResetPassState(cgGetFirstPass(t));
    cgGLSetManageTextureParameters(context, CG_TRUE);
    cgSetPassState(cgGetFirstPass(t));
    EXPECT_EQ(boundOnUnit(2), texture);
    cgResetPassState(cgGetFirstPass(t));
    EXPECT_EQ(errorCount(), 0);

    // Enabling a sampler without a texture, or a texture on a number, is refused.
    cgGLSetTextureParameter(sampler, 0);
    cgGLEnableTextureParameter(sampler);
    EXPECT_EQ(errorCount(), 1);
    CGeffect numbers = compile("float gNumber;");
    cgGLSetTextureParameter(cgGetNamedEffectParameter(numbers, "gNumber"), texture);
    EXPECT_EQ(errorCount(), 2);
    gl.DeleteTextures(1, &texture);
}

// The texture is set on gImage, never on the sampler, and must be found through the sampler's
// Texture state both by the query and when the pass is set.
TEST_F(PassStateTest, ASamplerTakesTheTextureItsTextureStateNames)
{
    installFragment("uniform sampler2D gTex;\nvoid main() { o0 = texture(gTex, vec2(0.5)); }\n",
                    {{"gTex", "gTex", TypeRef{BaseType::Sampler2D}, 0, 1}});
    CGeffect e = compile(onePass("texture gImage;\nsampler2D gTex = sampler_state { Texture = <gImage>; };", ""));
    GLuint texture = 0;
    // The name gets no image. Nothing is drawn in this test, and a binding can be checked without
    // one.
    gl.GenTextures(1, &texture);
    cgGLSetTextureParameter(cgGetNamedEffectParameter(e, "gImage"), texture);
    EXPECT_EQ(cgGLGetTextureParameter(cgGetNamedEffectParameter(e, "gTex")), texture);
    CGpass pass = cgGetFirstPass(cgGetFirstTechnique(e));
    // The technique has not been validated explicitly, so setting the pass has to translate and
    // link its programs first.
    cgSetPassState(pass);
    GLint bound = 0;
    gl.ActiveTexture(GL_TEXTURE1);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.ActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    cgResetPassState(pass);
    gl.DeleteTextures(1, &texture);
    EXPECT_EQ(errorCount(), 0) << listing();
}

// The state assignments of one pass with the quad to draw and the colours expected at two pixels.
// The pixels lie in different halves of the framebuffer, which tells the scissor case from the
// others.
struct StateCase {
    const char* name;
    const char* states;
    float z;                      // depth of the quad
    bool clockwise;               // winding of the quad
    std::array<float, 4> inside;  // pixel (1, 1) after drawing over the clear colour (0, 0, 0, 1)
    std::array<float, 4> right;   // pixel (6, 1)
};

TEST_F(PassStateTest, PassStatesAreAppliedAndResetToTheDefaults)
{
    // The fragment program writes (1, 0.5, 0.25, 0.25); the clear colour is (0, 0, 0, 1).
    const std::array<float, 4> drawn{1, 0.5f, 0.25f, 0.25f}, cleared{0, 0, 0, 1};
    // The source alpha is 0.25. Over black each colour is multiplied by it: 1, 0.5 and 0.25 become
    // 0.25, 0.125 and 0.0625. Alpha blends with the clear alpha of 1: 0.25 * 0.25 + 1 * 0.75 =
    // 0.8125.
    const std::array<float, 4> blended{0.25f, 0.125f, 0.0625f, 0.25f * 0.25f + 0.75f};
    // Reverse subtraction is destination minus source: 0 - 1 = -1 and, for alpha, 1 - 0.25 = 0.75;
    // the float target keeps the negatives. A quad at z = 0 has window depth 0.5 against a cleared
    // 1, so LEqual passes and Greater fails. Stencil is cleared to 0, so Equal 1 rejects and Equal
    // 0 accepts. The alpha test wants more than 0.5 and gets 0.25. The scissor ends at x = 4,
    // between the two pixels. Drawn as points, the quad marks just its corners and misses both.
    const std::vector<StateCase> cases = {
        {"no state", "", 0, false, drawn, drawn},
        {"alpha blending", "BlendEnable = true; BlendFunc = int2(SrcAlpha, OneMinusSrcAlpha);", 0, false, blended, blended},
        {"blending in Direct3D names", "AlphaBlendEnable = TRUE; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;", 0, false,
         blended, blended},
        {"separate blend factors", "BlendEnable = true; BlendFuncSeparate = int4(One, One, Zero, One);", 0, false,
         {1, 0.5f, 0.25f, 1}, {1, 0.5f, 0.25f, 1}},
        {"reverse subtraction", "BlendEnable = true; BlendFunc = {One, One}; BlendEquation = ReverseSubtract;", 0, false,
         {-1, -0.5f, -0.25f, 0.75f}, {-1, -0.5f, -0.25f, 0.75f}},
        {"constant colour", "BlendEnable = true; BlendColor = float4(0.5, 0.5, 0.5, 0.5); BlendFunc = int2(ConstantColor, Zero);",
         0, false, {0.5f, 0.25f, 0.125f, 0.125f}, {0.5f, 0.25f, 0.125f, 0.125f}},
        {"depth test passes", "DepthTestEnable = true; DepthFunc = LEqual;", 0, false, drawn, drawn},
        {"depth test fails", "DepthTestEnable = true; DepthFunc = Greater;", 0, false, cleared, cleared},
        {"depth test in Direct3D names", "ZEnable = true; ZFunc = Always;", 0.5f, false, drawn, drawn},
        {"back faces culled", "CullFaceEnable = true; CullFace = Back;", 0, true, cleared, cleared},
        {"front faces kept", "CullFaceEnable = true; CullFace = Back;", 0, false, drawn, drawn},
        {"clockwise front faces", "CullFaceEnable = true; FrontFace = CW; CullFace = Front;", 0, true, cleared, cleared},
        {"culling off by CullMode", "CullFaceEnable = true; CullMode = None;", 0, true, drawn, drawn},
        {"colour mask", "ColorMask = bool4(true, false, true, false);", 0, false, {1, 0, 0.25f, 1}, {1, 0, 0.25f, 1}},
        {"stencil fails", "StencilEnable = true; StencilFunc = int3(Equal, 1, ~0);", 0, false, cleared, cleared},
        {"stencil passes", "StencilTestEnable = true; StencilFunc = {Equal, 0, 255};", 0, false, drawn, drawn},
        {"alpha test", "AlphaTestEnable = true; AlphaFunc = float2(Greater, 0.5);", 0, false, cleared, cleared},
        {"scissor", "ScissorTestEnable = true; Scissor = int4(0, 0, 4, 8);", 0, false, drawn, cleared},
        {"a state from a parameter", "DepthTestEnable = gDepth; DepthFunc = Never;", 0, false, cleared, cleared},
        {"a state with no meaning here", "TextureFactor = 3; Wrap0 = 1; VertexEnvParameter[3] = float4(1, 2, 3, 4);", 0,
         false, drawn, drawn},
        {"polygon as points", "PolygonMode = int2(FrontAndBack, Point); PointSize = 1;", 0, false, cleared, cleared},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        installFragment("void main() { o0 = vec4(1, 0.5, 0.25, 0.25); }\n");
        // gDepth is declared for every case, although a single one uses it to turn the depth test
        // on from a parameter.
        CGeffect e = compile(onePass("bool gDepth = true;", c.states));
        CGtechnique t = cgGetFirstTechnique(e);
        ASSERT_TRUE(cgValidateTechnique(t)) << listing();
        // Clears before the pass is set, because a colour mask or scissor of the pass would
        // restrict glClear as well. It also puts depth back to 1 and stencil to 0 after the
        // previous case.
        clear(0, 0, 0, 1);
        CGpass pass = cgGetFirstPass(t);
        cgSetPassState(pass);
        drawQuad(c.z, c.clockwise);
        cgResetPassState(pass);
        expectPixel(pixel(1, 1), c.inside, 1e-6f, "pixel (1, 1)");
        expectPixel(pixel(6, 1), c.right, 1e-6f, "pixel (6, 1)");
        // Everything the pass changed is back to OpenGL's defaults.
        for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_SCISSOR_TEST})
            EXPECT_FALSE(gl.IsEnabled(cap)) << "capability " << cap;
        // The mask is checked after the reset because one left partly off would keep later clears
        // and draws from writing those channels.
        GLboolean mask[4] = {};
        gl.GetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
        GLint value = 0;
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, 0);
        gl.GetIntegerv(GL_DEPTH_FUNC, &value);
        EXPECT_EQ(value, GL_LESS);
        // OpenGL's default source factor is GL_ONE. The blending cases change it, so a reset that
        // merely disabled blending would be noticed here.
        gl.GetIntegerv(GL_BLEND_SRC_RGB, &value);
        EXPECT_EQ(value, GL_ONE);
        gl.GetIntegerv(GL_FRONT_FACE, &value);
        EXPECT_EQ(value, GL_CCW);
        // OpenGL may return separate front and back modes for this query, so there is room for two
        // values even though the first alone is checked.
        GLint modes[2] = {};
        gl.GetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_FILL);
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        cgDestroyEffect(e);
    }
    EXPECT_EQ(errorCount(), 0);
}

// A state matrix, the transform asked for and the expected result. The values are in row order,
// the transpose of how OpenGL's own matrix arrays are laid out.
struct MatrixCase {
    const char* name;
    CGGLenum matrix;
    CGGLenum transform;
    std::array<float, 16> want;  // row by row
};

// Loads known matrices into OpenGL, copies them into a float4x4 parameter and reads it back by
// rows. The translation has different components and the scale different factors, so swapped axes
// or a missing transpose change the result.
TEST_F(PassStateTest, StateMatricesAreReadFromOpenGL)
{
    // Modelview: a translation by (1, 2, 3); projection: a scale by (2, 4, 8);
    // texture: a translation by (0.5, 0, 0). glLoadMatrixf takes columns.
    const float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float projection[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1};
    const float texture[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(modelview);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(projection);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadMatrixf(texture);
    gl.MatrixMode(GL_MODELVIEW);
    // The combined matrix is projection times modelview: the translation is applied first and then
    // scaled, so the last column is 1 * 2, 2 * 4 and 3 * 8, or (2, 8, 24). Its inverse scales by
    // 0.5, 0.25 and 0.125 and then moves back by (-1, -2, -3). In the plain matrices a translation
    // stands at the end of the first three rows; in the transposed ones it fills the last row.
    const std::vector<MatrixCase> cases = {
        {"modelview", CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        {"modelview transposed", CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_TRANSPOSE,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"modelview inverted", CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_INVERSE,
         {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1}},
        {"modelview inverse transpose", CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_INVERSE_TRANSPOSE,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}},
        {"projection", CG_GL_PROJECTION_MATRIX, CG_GL_MATRIX_IDENTITY, {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1}},
        {"projection inverted", CG_GL_PROJECTION_MATRIX, CG_GL_MATRIX_INVERSE,
         {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1}},
        {"texture", CG_GL_TEXTURE_MATRIX, CG_GL_MATRIX_IDENTITY, {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"modelview-projection", CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_IDENTITY,
         {2, 0, 0, 2, 0, 4, 0, 8, 0, 0, 8, 24, 0, 0, 0, 1}},
        {"modelview-projection inverted", CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_INVERSE,
         {0.5f, 0, 0, -1, 0, 0.25f, 0, -2, 0, 0, 0.125f, -3, 0, 0, 0, 1}},
        {"modelview-projection transposed", CG_GL_MODELVIEW_PROJECTION_MATRIX, CG_GL_MATRIX_TRANSPOSE,
         {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 8, 24, 1}},
    };
    CGeffect e = compile("float4x4 gMatrix; float4 gVector;");
    CGparameter p = cgGetNamedEffectParameter(e, "gMatrix");
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix is taken from OpenGL at this call, so the loads above have to come first. The
        // one parameter is overwritten by each case.
        cgGLSetStateMatrixParameter(p, c.matrix, c.transform);
        std::array<float, 16> got{};
        // The return value is the number of floats written. Fewer than 16 would leave zeros in the
        // array, so the comparison goes on only after a full read.
        ASSERT_EQ(cgGetParameterValuefr(p, 16, got.data()), 16);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], c.want[static_cast<std::size_t>(k)], 1e-6f) << "component " << k;
    }
    EXPECT_EQ(errorCount(), 0);
    // Two misuses, one error each: a vector can't hold a matrix, and CG_GL_MATRIX_INVERSE is a
    // transform passed where the name of a matrix belongs.
    cgGLSetStateMatrixParameter(cgGetNamedEffectParameter(e, "gVector"), CG_GL_MODELVIEW_MATRIX, CG_GL_MATRIX_IDENTITY);
    cgGLSetStateMatrixParameter(p, CG_GL_MATRIX_INVERSE, CG_GL_MATRIX_IDENTITY);
    EXPECT_EQ(errorCount(), 2);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
}

}  // namespace
