// The profiles the runtime knows, by name and number, with their domains.
#include "api/Profiles.h"

#include <array>

namespace cgfx {
namespace {

// Holds the fixed table of profiles and answers lookups in it by name or by number with a linear
// search. Program creation resolves a written name to a number and then the number to its main
// name, and validation reads the OpenGL flag to decide whether a program can run. Two further
// functions map a domain to its newest profile and to its GLSL stage. Nothing here changes at run
// time, so the pointers handed out stay valid for the life of the program.
constexpr CGdomain V = CG_VERTEX_DOMAIN, F = CG_FRAGMENT_DOMAIN, G = CG_GEOMETRY_DOMAIN,
                   TC = CG_TESSELLATION_CONTROL_DOMAIN, TE = CG_TESSELLATION_EVALUATION_DOMAIN;

// Main names come before their aliases, so that a lookup by number finds
// the main name first.
constexpr std::array<ProfileInfo, 53> kProfiles{{
    {"arbvp1", CG_PROFILE_ARBVP1, V, true},
    {"vp20", CG_PROFILE_VP20, V, true},
    {"vp30", CG_PROFILE_VP30, V, true},
    {"vp40", CG_PROFILE_VP40, V, true},
    {"gp4vp", CG_PROFILE_GPU_VP, V, true},
    {"gpu_vp", CG_PROFILE_GPU_VP, V, true},
    {"gp5vp", CG_PROFILE_GP5VP, V, true},
    {"glslv", CG_PROFILE_GLSLV, V, true},
    {"arbfp1", CG_PROFILE_ARBFP1, F, true},
    {"fp20", CG_PROFILE_FP20, F, true},
    {"fp30", CG_PROFILE_FP30, F, true},
    {"fp30unlimited", CG_PROFILE_FP30UNLIMITED, F, true},
    {"fp40", CG_PROFILE_FP40, F, true},
    {"fp40unlimited", CG_PROFILE_FP40UNLIMITED, F, true},
    {"gp4fp", CG_PROFILE_GPU_FP, F, true},
    {"gpu_fp", CG_PROFILE_GPU_FP, F, true},
    {"gp5fp", CG_PROFILE_GP5FP, F, true},
    {"glslf", CG_PROFILE_GLSLF, F, true},
    {"gp4gp", CG_PROFILE_GPU_GP, G, true},
    {"gpu_gp", CG_PROFILE_GPU_GP, G, true},
    {"gp5gp", CG_PROFILE_GP5GP, G, true},
    {"glslg", CG_PROFILE_GLSLG, G, true},
    {"gp5tcp", CG_PROFILE_GP5TCP, TC, true},
    {"gp5tep", CG_PROFILE_GP5TEP, TE, true},
    {"vs_1_1", CG_PROFILE_VS_1_1, V, false},
    {"vs_2_0", CG_PROFILE_VS_2_0, V, false},
    {"vs_2_a", CG_PROFILE_VS_2_A, V, false},
    {"vs_2_x", CG_PROFILE_VS_2_X, V, false},
    {"vs_2_sw", CG_PROFILE_VS_2_SW, V, false},
    {"vs_3_0", CG_PROFILE_VS_3_0, V, false},
    {"vs_4_0", CG_PROFILE_VS_4_0, V, false},
    {"vs_4_1", CG_PROFILE_VS_4_1, V, false},
    {"vs_5_0", CG_PROFILE_VS_5_0, V, false},
    {"hlslv", CG_PROFILE_HLSLV, V, false},
    {"ps_1_1", CG_PROFILE_PS_1_1, F, false},
    {"ps_1_2", CG_PROFILE_PS_1_2, F, false},
    {"ps_1_3", CG_PROFILE_PS_1_3, F, false},
    {"ps_2_0", CG_PROFILE_PS_2_0, F, false},
    {"ps_2_a", CG_PROFILE_PS_2_A, F, false},
    {"ps_2_b", CG_PROFILE_PS_2_B, F, false},
    {"ps_2_x", CG_PROFILE_PS_2_X, F, false},
    {"ps_2_sw", CG_PROFILE_PS_2_SW, F, false},
    {"ps_3_0", CG_PROFILE_PS_3_0, F, false},
    {"ps_4_0", CG_PROFILE_PS_4_0, F, false},
    {"ps_4_1", CG_PROFILE_PS_4_1, F, false},
    {"ps_5_0", CG_PROFILE_PS_5_0, F, false},
    {"hlslf", CG_PROFILE_HLSLF, F, false},
    {"gs_4_0", CG_PROFILE_GS_4_0, G, false},
    {"gs_4_1", CG_PROFILE_GS_4_1, G, false},
    {"gs_5_0", CG_PROFILE_GS_5_0, G, false},
    {"hs_5_0", CG_PROFILE_HS_5_0, TC, false},
    {"ds_5_0", CG_PROFILE_DS_5_0, TE, false},
    {"generic", CG_PROFILE_GENERIC, CG_UNKNOWN_DOMAIN, false},
}};

}  // namespace

// The match is exact, so "VP40" is not found although "vp40" is. makeProgram must handle `latest`
// before calling this, since the table has no row for it.
const ProfileInfo* findProfileInfo(std::string_view name)
{
    for (const ProfileInfo& p : kProfiles)
        if (p.name == name) return &p;
    return nullptr;
}

// The first row with the number wins: CG_PROFILE_GPU_VP stands in the rows gp4vp and gpu_vp, and
// gp4vp is returned. Placing an alias above its main name would change the names that programs
// report.
const ProfileInfo* findProfileInfo(CGprofile profile)
{
    for (const ProfileInfo& p : kProfiles)
        if (p.profile == profile) return &p;
    return nullptr;
}

// The tessellation domains get gp5 profiles because the table has no glsl profile for them. The
// profiles returned for the five domains are marked as OpenGL, so `latest` does not make a program
// that validation refuses for its profile.
CGprofile latestProfile(CGdomain domain)
{
    switch (domain) {
    case CG_VERTEX_DOMAIN: return CG_PROFILE_GLSLV;
    case CG_FRAGMENT_DOMAIN: return CG_PROFILE_GLSLF;
    case CG_GEOMETRY_DOMAIN: return CG_PROFILE_GLSLG;
    case CG_TESSELLATION_CONTROL_DOMAIN: return CG_PROFILE_GP5TCP;
    case CG_TESSELLATION_EVALUATION_DOMAIN: return CG_PROFILE_GP5TEP;
    // No row carries this number, so a later findProfileInfo gives null and the program counts as
    // not running on OpenGL.
    default: return CG_PROFILE_UNKNOWN;
    }
}

// The two sides name the same five stages, so a new domain needs a case here and in latestProfile.
ShaderStage stageOf(CGdomain domain)
{
    switch (domain) {
    case CG_FRAGMENT_DOMAIN: return ShaderStage::Fragment;
    case CG_GEOMETRY_DOMAIN: return ShaderStage::Geometry;
    case CG_TESSELLATION_CONTROL_DOMAIN: return ShaderStage::TessControl;
    case CG_TESSELLATION_EVALUATION_DOMAIN: return ShaderStage::TessEvaluation;
    // Takes the vertex domain and also any value without a case, such as the unknown domain of the
    // `generic` row; a caller that must tell these apart has to check the domain first.
    default: return ShaderStage::Vertex;
    }
}

}  // namespace cgfx
