// Programs and profiles without OpenGL: the program objects of passes,
// the profile table, what the back end is asked for (source, path,
// include directories, specialisation), and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include "GLTestSupport.h"

namespace {

// Fixture giving each test its own context and a log of the errors raised, in order. Tests compare
// the whole log with an exact vector, so an extra, missing or repeated error fails them. A test
// that provokes errors in stages clears the log between stages.
class ProgramApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is static and outlives the fixture object, so entries left by the previous test
        // must go before this one starts.
        errors().clear();
        // The callback is a plain function pointer, so the lambda can't capture the fixture; it
        // reaches the log through a static function instead. Installing it before the context
        // exists means errors from the two calls below are logged too.
        cgSetErrorCallback([] { errors().push_back(cgGetError()); });
        context = cgCreateContext();
        // Registers the OpenGL states, such as DepthTestEnable and VertexProgram, that the effect
        // sources assign in their passes. It has to come before any effect is created in this
        // context.
        cgGLRegisterStates(context);
    }
    void TearDown() override
    {
        // Translations installed by one test must not answer the requests of the next. Tests that
        // installed none run this as well.
        HandTranslations::uninstall();
        cgDestroyContext(context);
        cgSetErrorCallback(nullptr);
    }
    // Creates an effect from source, with an optional null-terminated argument list. A failure is
    // reported with the listing but does not stop the test, so the caller then carries on with a
    // null handle.
    CGeffect compile(const std::string& source, const char** args = nullptr)
    {
        CGeffect e = cgCreateEffect(context, source.c_str(), args);
        EXPECT_NE(e, nullptr) << cgGetLastListing(context);
        return e;
    }
    static std::vector<CGerror>& errors()
    {
        static std::vector<CGerror> list;
        return list;
    }
    CGcontext context = nullptr;
};

// The order of the states matters: DepthTestEnable is state 0 of pass P, which makes VertexProgram
// state 1, the index a later test expects. Pass Empty assigns a state but no program.
const char* kTwoDomains = R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 fs() : COLOR { return 1; }
technique T {
    pass P {
        DepthTestEnable = true;
        VertexProgram = compile arbvp1 vs();
        FragmentProgram = compile latest fs();
    }
    pass Empty { BlendEnable = false; }
}
)";

TEST_F(ProgramApiTest, EachPassHasAProgramPerDomain)
{
    CGeffect e = compile(kTwoDomains);
    CGtechnique t = cgGetFirstTechnique(e);
    CGpass p = cgGetFirstPass(t);
    CGprogram vertex = cgGetPassProgram(p, CG_VERTEX_DOMAIN);
    CGprogram fragment = cgGetPassProgram(p, CG_FRAGMENT_DOMAIN);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    // A domain without a program yields null, both here and for the pass with no programs at all.
    // Neither is an error, as the empty log at the end of this block confirms.
    EXPECT_EQ(cgGetPassProgram(p, CG_GEOMETRY_DOMAIN), nullptr);
    EXPECT_EQ(cgGetPassProgram(cgGetNextPass(p), CG_VERTEX_DOMAIN), nullptr);
    EXPECT_TRUE(cgIsProgram(vertex));
    EXPECT_EQ(cgGetProgramProfile(vertex), CG_PROFILE_ARBVP1);
    EXPECT_EQ(cgGetProgramDomain(vertex), CG_VERTEX_DOMAIN);
    // `latest` is the GLSL profile of the state's domain.
    EXPECT_EQ(cgGetProgramProfile(fragment), CG_PROFILE_GLSLF);
    EXPECT_STREQ(cgGetProgramString(vertex, CG_PROGRAM_ENTRY), "vs");
    EXPECT_STREQ(cgGetProgramString(vertex, CG_PROGRAM_PROFILE), "arbvp1");
    // The source string is the text of the whole effect, not just the entry function.
    EXPECT_STREQ(cgGetProgramString(fragment, CG_PROGRAM_SOURCE), kTwoDomains);
    EXPECT_EQ(cgGetTechniqueEffect(t), e);
    EXPECT_EQ(cgGetPassTechnique(p), t);
    EXPECT_TRUE(errors().empty());

    // Destroying the effect takes its programs with it. Asking whether the old handle is a program
    // just answers false, while using it in a query raises the single error expected below.
    cgDestroyEffect(e);
    EXPECT_FALSE(cgIsProgram(vertex));
    EXPECT_EQ(cgGetProgramProfile(vertex), CG_PROFILE_UNKNOWN);
    EXPECT_EQ(errors(), std::vector<CGerror>{CG_INVALID_PROGRAM_HANDLE_ERROR});
}

// One row of the profile table: the name and the number must map to each other in both directions,
// and the number must give the domain.
struct ProfileCase {
    const char* name;
    CGprofile profile;
    CGdomain domain;
    bool openGL;
};

TEST_F(ProgramApiTest, EveryCatalogueProfileHasANumberAndADomain)
{
    const std::vector<ProfileCase> cases = {
        {"arbvp1", CG_PROFILE_ARBVP1, CG_VERTEX_DOMAIN, true}, {"vp20", CG_PROFILE_VP20, CG_VERTEX_DOMAIN, true},
        {"vp30", CG_PROFILE_VP30, CG_VERTEX_DOMAIN, true}, {"vp40", CG_PROFILE_VP40, CG_VERTEX_DOMAIN, true},
        {"gp4vp", CG_PROFILE_GPU_VP, CG_VERTEX_DOMAIN, true}, {"gp5vp", CG_PROFILE_GP5VP, CG_VERTEX_DOMAIN, true},
        {"glslv", CG_PROFILE_GLSLV, CG_VERTEX_DOMAIN, true}, {"arbfp1", CG_PROFILE_ARBFP1, CG_FRAGMENT_DOMAIN, true},
        {"fp20", CG_PROFILE_FP20, CG_FRAGMENT_DOMAIN, true}, {"fp30", CG_PROFILE_FP30, CG_FRAGMENT_DOMAIN, true},
        {"fp30unlimited", CG_PROFILE_FP30UNLIMITED, CG_FRAGMENT_DOMAIN, true},
        {"fp40", CG_PROFILE_FP40, CG_FRAGMENT_DOMAIN, true},
        {"fp40unlimited", CG_PROFILE_FP40UNLIMITED, CG_FRAGMENT_DOMAIN, true},
        {"gp4fp", CG_PROFILE_GPU_FP, CG_FRAGMENT_DOMAIN, true}, {"gp5fp", CG_PROFILE_GP5FP, CG_FRAGMENT_DOMAIN, true},
        {"glslf", CG_PROFILE_GLSLF, CG_FRAGMENT_DOMAIN, true}, {"gp4gp", CG_PROFILE_GPU_GP, CG_GEOMETRY_DOMAIN, true},
        {"gp5gp", CG_PROFILE_GP5GP, CG_GEOMETRY_DOMAIN, true}, {"glslg", CG_PROFILE_GLSLG, CG_GEOMETRY_DOMAIN, true},
        {"gp5tcp", CG_PROFILE_GP5TCP, CG_TESSELLATION_CONTROL_DOMAIN, true},
        {"gp5tep", CG_PROFILE_GP5TEP, CG_TESSELLATION_EVALUATION_DOMAIN, true},
        {"vs_1_1", CG_PROFILE_VS_1_1, CG_VERTEX_DOMAIN, false}, {"vs_2_0", CG_PROFILE_VS_2_0, CG_VERTEX_DOMAIN, false},
        {"vs_2_a", CG_PROFILE_VS_2_A, CG_VERTEX_DOMAIN, false}, {"vs_2_x", CG_PROFILE_VS_2_X, CG_VERTEX_DOMAIN, false},
        {"vs_2_sw", CG_PROFILE_VS_2_SW, CG_VERTEX_DOMAIN, false}, {"vs_3_0", CG_PROFILE_VS_3_0, CG_VERTEX_DOMAIN, false},
        {"vs_4_0", CG_PROFILE_VS_4_0, CG_VERTEX_DOMAIN, false}, {"vs_4_1", CG_PROFILE_VS_4_1, CG_VERTEX_DOMAIN, false},
        {"vs_5_0", CG_PROFILE_VS_5_0, CG_VERTEX_DOMAIN, false}, {"hlslv", CG_PROFILE_HLSLV, CG_VERTEX_DOMAIN, false},
        {"ps_1_1", CG_PROFILE_PS_1_1, CG_FRAGMENT_DOMAIN, false}, {"ps_1_2", CG_PROFILE_PS_1_2, CG_FRAGMENT_DOMAIN, false},
        {"ps_1_3", CG_PROFILE_PS_1_3, CG_FRAGMENT_DOMAIN, false}, {"ps_2_0", CG_PROFILE_PS_2_0, CG_FRAGMENT_DOMAIN, false},
        {"ps_2_a", CG_PROFILE_PS_2_A, CG_FRAGMENT_DOMAIN, false}, {"ps_2_b", CG_PROFILE_PS_2_B, CG_FRAGMENT_DOMAIN, false},
        {"ps_2_x", CG_PROFILE_PS_2_X, CG_FRAGMENT_DOMAIN, false},
        {"ps_2_sw", CG_PROFILE_PS_2_SW, CG_FRAGMENT_DOMAIN, false},
        {"ps_3_0", CG_PROFILE_PS_3_0, CG_FRAGMENT_DOMAIN, false}, {"ps_4_0", CG_PROFILE_PS_4_0, CG_FRAGMENT_DOMAIN, false},
        {"ps_4_1", CG_PROFILE_PS_4_1, CG_FRAGMENT_DOMAIN, false}, {"ps_5_0", CG_PROFILE_PS_5_0, CG_FRAGMENT_DOMAIN, false},
        {"hlslf", CG_PROFILE_HLSLF, CG_FRAGMENT_DOMAIN, false}, {"gs_4_0", CG_PROFILE_GS_4_0, CG_GEOMETRY_DOMAIN, false},
        {"gs_4_1", CG_PROFILE_GS_4_1, CG_GEOMETRY_DOMAIN, false}, {"gs_5_0", CG_PROFILE_GS_5_0, CG_GEOMETRY_DOMAIN, false},
        {"hs_5_0", CG_PROFILE_HS_5_0, CG_TESSELLATION_CONTROL_DOMAIN, false},
        {"ds_5_0", CG_PROFILE_DS_5_0, CG_TESSELLATION_EVALUATION_DOMAIN, false},
        {"generic", CG_PROFILE_GENERIC, CG_UNKNOWN_DOMAIN, false},
    };
    for (const ProfileCase& c : cases) {
        // Names the row in any failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cgGetProfile(c.name), c.profile);
        EXPECT_STREQ(cgGetProfileString(c.profile), c.name);
        EXPECT_EQ(cgGetProfileDomain(c.profile), c.domain);
        // No OpenGL context is current here: nothing is supported yet.
        EXPECT_FALSE(cgGLIsProfileSupported(c.profile));
    }
    // The gpu_* names are aliases of gp4.
    EXPECT_EQ(cgGetProfile("gpu_vp"), CG_PROFILE_GPU_VP);
    // Aliases work in one direction only: "gpu_fp" finds the profile, but the table above shows
    // that its string comes back as "gp4fp".
    EXPECT_EQ(cgGetProfile("gpu_fp"), CG_PROFILE_GPU_FP);
    EXPECT_EQ(cgGetProfile("gpu_gp"), CG_PROFILE_GPU_GP);
    // Unknown and null names are answered with the unknown profile, and that profile with an empty
    // string rather than null. None of this logs an error.
    EXPECT_EQ(cgGetProfile("nonsense"), CG_PROFILE_UNKNOWN);
    EXPECT_EQ(cgGetProfile(nullptr), CG_PROFILE_UNKNOWN);
    EXPECT_STREQ(cgGetProfileString(CG_PROFILE_UNKNOWN), "");
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_VERTEX), CG_PROFILE_GLSLV);
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_FRAGMENT), CG_PROFILE_GLSLF);
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_GEOMETRY), CG_PROFILE_GLSLG);
    EXPECT_TRUE(errors().empty());
    // An enumerant that is not a profile class is refused with an error, unlike the unknown names
    // above.
    EXPECT_EQ(cgGLGetLatestProfile(CG_GL_MODELVIEW_MATRIX), CG_PROFILE_UNKNOWN);
    EXPECT_EQ(errors(), std::vector<CGerror>{CG_INVALID_ENUMERANT_ERROR});
}

TEST_F(ProgramApiTest, CompilingNeedsNoOpenGLAndHandsOverTheEffect)
{
    // The key 0, 0, 1 is technique, pass and state, matching the site that the request reports
    // below.
    HandTranslations::install({{{0, 0, 1}, passThroughVertex()}});
    // Covers both spellings of an include option, joined and as two arguments. The -D option must
    // not show up among the directories.
    const char* args[] = {"-I/somewhere/include", "-I", "/elsewhere", "-DX=1", nullptr};
    CGeffect e = compile(kTwoDomains, args);
    CGprogram vertex = cgGetPassProgram(cgGetFirstPass(cgGetFirstTechnique(e)), CG_VERTEX_DOMAIN);
    // Creating the effect leaves its programs uncompiled; translation waits for cgCompileProgram.
    EXPECT_FALSE(cgIsProgramCompiled(vertex));
    cgCompileProgram(vertex);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(cgIsProgramCompiled(vertex));
    EXPECT_EQ(std::string(cgGetProgramString(vertex, CG_COMPILED_PROGRAM)), passThroughVertex().glsl);
    EXPECT_EQ(std::string(cgGetProgramString(vertex, CG_PROGRAM_ATTRIBUTES)),
              "position\tPOSITION\t0\nuv\tTEXCOORD0\t8\n");
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(HandTranslations::requests().size(), 1u);
    // This reference is read only before the ES request below is added, as growing the list could
    // move its elements.
    const cgfx::TranslationRequest& request = HandTranslations::requests().front();
    EXPECT_EQ(request.includeDirectories, (std::vector<std::string>{"/somewhere/include", "/elsewhere"}));
    EXPECT_EQ(request.site.technique, 0);
    EXPECT_EQ(request.site.pass, 0);
    EXPECT_EQ(request.site.state, 1);
    EXPECT_EQ(request.dialect.version, 450);
    EXPECT_NE(request.states, nullptr);
    // The ES form is asked for separately.
    cgGetProgramString(vertex, CG_COMPILED_PROGRAM_ES);
    ASSERT_EQ(HandTranslations::requests().size(), 2u);
    EXPECT_TRUE(HandTranslations::requests().back().dialect.es);
    // Asking again translates nothing again.
    cgCompileProgram(vertex);
    // Still two: one request for the desktop form and one for the ES form.
    EXPECT_EQ(HandTranslations::requests().size(), 2u);
}

TEST_F(ProgramApiTest, AProgramThatCannotBeTranslatedIsRefusedWithAListing)
{
    const char* source = R"(
float4 vs(float4 p : POSITION) : POSITION { return p; }
technique D3D { pass { VertexShader = compile vs_2_0 vs(); } }
technique GL { pass { VertexProgram = compile arbvp1 vs(); } }
)";
    // A back end with no translations at all, so every request that reaches it is refused.
    HandTranslations::install({});
    CGeffect e = compile(source);
    CGtechnique d3d = cgGetFirstTechnique(e);
    CGprogram direct3D = cgGetPassProgram(cgGetFirstPass(d3d), CG_VERTEX_DOMAIN);
    cgCompileProgram(direct3D);
    EXPECT_EQ(errors(), std::vector<CGerror>{CG_COMPILER_ERROR});
    EXPECT_FALSE(cgIsProgramCompiled(direct3D));
    EXPECT_NE(std::string(cgGetLastListing(context)).find("not an OpenGL profile"), std::string::npos);
    // A Direct3D profile never reaches the back end.
    EXPECT_TRUE(HandTranslations::requests().empty());

    // Leaves only the second program's error for the next comparison.
    errors().clear();
    CGprogram gl = cgGetPassProgram(cgGetFirstPass(cgGetNextTechnique(d3d)), CG_VERTEX_DOMAIN);
    cgCompileProgram(gl);
    EXPECT_EQ(errors(), std::vector<CGerror>{CG_COMPILER_ERROR});
    EXPECT_NE(std::string(cgGetLastListing(context)).find("no hand translation"), std::string::npos);
    // After a failed compile the text is empty, not null. Null is kept for an enumerant that names
    // no program string, as checked next.
    EXPECT_STREQ(cgGetProgramString(gl, CG_COMPILED_PROGRAM), "");
    errors().clear();
    EXPECT_EQ(cgGetProgramString(gl, CG_COMPILE_MANUAL), nullptr);
    EXPECT_EQ(errors(), std::vector<CGerror>{CG_INVALID_ENUMERANT_ERROR});
}

// The light flow: an unsized interface array in the effect, fed by a
// created array whose elements are fed by struct instances.
const char* kLights = R"(
interface Light { float3 illuminate(float3 p); };
struct SLightSpot : Light { float3 color; float3 illuminate(float3 p) { return color; } };
struct SLightPoint : Light { float3 color; float3 illuminate(float3 p) { return color * 0.5; } };
Light lights[];
SLightSpot unusedSpot;
float4 fs() : COLOR {
    float3 c = 0;
    for (int i = 0; i < lights.length; i++) c += lights[i].illuminate(c);
    return float4(c, 1);
}
technique T { pass { FragmentProgram = compile arbfp1 fs(); } }
)";

TEST_F(ProgramApiTest, TheBackEndIsAskedForTheShapesTheParametersHave)
{
    // Every compile here fails for want of a translation, but the request is recorded first, and
    // the requests are all this test looks at.
    HandTranslations::install({});
    CGeffect e = compile(kLights);
    CGprogram program = cgGetPassProgram(cgGetFirstPass(cgGetFirstTechnique(e)), CG_FRAGMENT_DOMAIN);
    cgCompileProgram(program);
    ASSERT_EQ(HandTranslations::requests().size(), 1u);
    // With nothing connected, the unsized array is reported with length 0 and no interface
    // entries.
    EXPECT_EQ(HandTranslations::requests().back().specialisation.arraySizes,
              (std::vector<std::pair<std::string, int>>{{"lights", 0}}));
    EXPECT_TRUE(HandTranslations::requests().back().specialisation.interfaces.empty());

    // The types are declared by the effect, so they are looked up there, although the parameters
    // below are created in the context.
    const CGtype light = cgGetNamedUserType(e, "Light");
    CGparameter spot = cgCreateParameter(context, cgGetNamedUserType(e, "SLightSpot"));
    CGparameter point = cgCreateParameter(context, cgGetNamedUserType(e, "SLightPoint"));
    // Three elements, of which only 0 and 2 get a source.
    CGparameter array = cgCreateParameterArray(context, light, 3);
    cgConnectParameter(spot, cgGetArrayParameter(array, 0));
    cgConnectParameter(point, cgGetArrayParameter(array, 2));
    // Connections run from source to destination, so the effect's array takes its size and its
    // elements' types from the created one.
    cgConnectParameter(array, cgGetNamedEffectParameter(e, "lights"));
    cgCompileProgram(program);
    ASSERT_EQ(HandTranslations::requests().size(), 2u);
    const cgfx::Specialisation& s = HandTranslations::requests().back().specialisation;
    EXPECT_EQ(s.arraySizes, (std::vector<std::pair<std::string, int>>{{"lights", 3}}));
    // Entries carry the effect's own parameter name. Element 1 has no source and is left out, and
    // so is unusedSpot, which feeds nothing.
    EXPECT_EQ(s.interfaces, (std::vector<std::pair<std::string, std::string>>{{"lights[0]", "SLightSpot"},
                                                                             {"lights[2]", "SLightPoint"}}));
    // Unchanged parameters translate nothing again; a resize does.
    cgCompileProgram(program);
    // The remembered result here is a failed one, so failures are not retried while the shapes
    // stay the same.
    EXPECT_EQ(HandTranslations::requests().size(), 2u);
    // Shrinking from 3 to 2 cuts off element 2, and its SLightPoint entry disappears although it
    // was never disconnected.
    cgSetArraySize(array, 2);
    cgCompileProgram(program);
    ASSERT_EQ(HandTranslations::requests().size(), 3u);
    EXPECT_EQ(HandTranslations::requests().back().specialisation.interfaces,
              (std::vector<std::pair<std::string, std::string>>{{"lights[0]", "SLightSpot"}}));
}

TEST_F(ProgramApiTest, CallsThatNeedOpenGLRaiseAnErrorWithoutAContext)
{
    CGeffect e = compile(R"(
float4x4 gMatrix;
sampler2D gSampler;
technique T { pass { DepthTestEnable = true; } }
)");
    CGtechnique t = cgGetFirstTechnique(e);
    EXPECT_FALSE(cgValidateTechnique(t));
    cgSetPassState(cgGetFirstPass(t));
    cgResetPassState(cgGetFirstPass(t));
    cgGLSetStateMatrixParameter(cgGetNamedEffectParameter(e, "gMatrix"), CG_GL_MODELVIEW_MATRIX,
                                CG_GL_MATRIX_IDENTITY);
    cgGLSetupSampler(cgGetNamedEffectParameter(e, "gSampler"), 5);
    // One error for each of the five calls above, from cgValidateTechnique to cgGLSetupSampler.
    EXPECT_EQ(errors(), std::vector<CGerror>(5, CG_NO_CURRENT_GL_CONTEXT_ERROR));
    EXPECT_FALSE(cgIsTechniqueValidated(t));
    // Setting the texture itself needs no context.
    errors().clear();
    // 7 differs from the 5 passed to the refused cgGLSetupSampler, so the value read back must
    // come from this call.
    cgGLSetTextureParameter(cgGetNamedEffectParameter(e, "gSampler"), 7);
    EXPECT_EQ(cgGLGetTextureParameter(cgGetNamedEffectParameter(e, "gSampler")), 7u);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
