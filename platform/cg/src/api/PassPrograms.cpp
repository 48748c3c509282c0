// The programs of a pass: its program states, their domains and their
// translated programs.
#include "api/PassPrograms.h"

#include <strings.h>

#include <array>

#include "api/Profiles.h"

namespace cgfx {
namespace {

struct ProgramState {
    const char* name;
    CGdomain domain;
};

constexpr std::array<ProgramState, 10> kProgramStates{{
    {"VertexProgram", CG_VERTEX_DOMAIN},
    {"VertexShader", CG_VERTEX_DOMAIN},
    {"FragmentProgram", CG_FRAGMENT_DOMAIN},
    {"PixelShader", CG_FRAGMENT_DOMAIN},
    {"GeometryProgram", CG_GEOMETRY_DOMAIN},
    {"GeometryShader", CG_GEOMETRY_DOMAIN},
    {"TessellationControlProgram", CG_TESSELLATION_CONTROL_DOMAIN},
    {"TessellationControlShader", CG_TESSELLATION_CONTROL_DOMAIN},
    {"TessellationEvaluationProgram", CG_TESSELLATION_EVALUATION_DOMAIN},
    {"TessellationEvaluationShader", CG_TESSELLATION_EVALUATION_DOMAIN},
}};

// The next space-separated word of `text` from `at`; a string literal is
// one word even when it holds spaces.
std::string_view nextWord(std::string_view text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t begin = at;
    if (at < text.size() && text[at] == '"') {
        ++at;
        while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
        if (at < text.size()) ++at;
    } else {
        while (at < text.size() && text[at] != ' ') ++at;
    }
    return text.substr(begin, (at > text.size() ? text.size() : at) - begin);
}

}  // namespace

CGdomain programStateDomain(std::string_view state)
{
    for (const ProgramState& s : kProgramStates)
        if (state.size() == std::char_traits<char>::length(s.name) &&
            strncasecmp(state.data(), s.name, state.size()) == 0)
            return s.domain;
    return CG_UNKNOWN_DOMAIN;
}

bool parseCompileExpression(std::string_view value, CompileExpression& out)
{
    std::size_t at = 0;
    if (nextWord(value, at) != "compile") return false;
    out.profile = std::string(nextWord(value, at));
    std::string_view entry = nextWord(value, at);
    if (!entry.empty() && entry.front() == '"') entry = nextWord(value, at);
    if (entry.empty() || out.profile.empty()) return false;
    out.entry = std::string(entry);
    return nextWord(value, at) == "(";
}

void makePrograms(Effect& effect)
{
    for (std::size_t t = 0; t < effect.techniques.size(); ++t) {
        TechniqueObject& technique = *effect.techniques[t];
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            PassObject& pass = *technique.passes[p];
            for (std::size_t s = 0; s < pass.states.size(); ++s) {
                const StateAssignmentObject& state = *pass.states[s];
                const CGdomain domain = programStateDomain(state.state);
                CompileExpression compile;
                if (domain == CG_UNKNOWN_DOMAIN) continue;
                if (!parseCompileExpression(state.value, compile)) {
                    if (strcasecmp(state.value.c_str(), "NULL") != 0)
                        pass.unreadPrograms.push_back(state.state + " = " + state.value);
                    continue;
                }
                auto program = std::make_unique<ProgramObject>();
                program->effect = &effect;
                program->pass = &pass;
                program->site = ProgramSite{static_cast<int>(t), static_cast<int>(p), static_cast<int>(s)};
                program->domain = domain;
                program->entry = compile.entry;
                if (compile.profile == "latest") {
                    program->profile = latestProfile(domain);
                } else if (const ProfileInfo* info = findProfileInfo(compile.profile)) {
                    program->profile = info->profile;
                }
                const ProfileInfo* info = findProfileInfo(program->profile);
                program->profileName = info ? std::string(info->name) : compile.profile;
                pass.programs.push_back(std::move(program));
            }
        }
    }
}

}  // namespace cgfx
