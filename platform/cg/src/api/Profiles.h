#pragma once

#include <string_view>

#include <Cg/cg.h>

#include "emit/ProgramTranslation.h"

namespace cgfx {

// The profiles the runtime knows: every name of the compiler's catalogue,
// with its number, its domain and whether it runs on OpenGL (every GL
// profile translates to the GLSL stage of its domain; Direct3D profiles and
// `generic` never run).
struct ProfileInfo {
    std::string_view name;
    CGprofile profile;
    CGdomain domain;
    bool openGL;
};

// By name, case as written; null for an unknown name. `latest` is not in
// the table: it stands for the latest profile of a state's domain.
const ProfileInfo* findProfileInfo(std::string_view name);
// By number; aliases (gpu_vp for gp4vp) report the main name.
const ProfileInfo* findProfileInfo(CGprofile profile);
// The profile `latest` means in a domain (glslv, glslf, glslg, gp5tcp, gp5tep).
CGprofile latestProfile(CGdomain domain);
// The GLSL stage of a domain.
ShaderStage stageOf(CGdomain domain);

}  // namespace cgfx
