// The programs of a pass: its program states, their domains and their
// translated programs.
#include "api/PassPrograms.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <optional>

#include "api/ProgramTranslator.h"
#include "api/Profiles.h"

namespace cgfx {
namespace {

// Turns the program states of an effect's passes into program objects. A `compile` expression is
// parsed directly and NULL makes nothing; for other values the back end lists the programs it
// finds, and the entries are matched by technique, pass and state position. A single program joins
// the pass, an array also becomes a choice from which an index later selects, and a value with no
// match is kept as text for validation to report. The pass owns the programs, while choices merely
// point to them.
struct ProgramState {
    const char* name;
    CGdomain domain;
};

// The array size must equal the number of rows: a spare slot would hold a null name, whose length
// programStateDomain would then measure.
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
        // Inside the literal a backslash takes the next character with it, so an escaped quote
        // does not end the word.
        ++at;
        while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
        if (at < text.size()) ++at;
    } else {
        while (at < text.size() && text[at] != ' ') ++at;
    }
    return text.substr(begin, (at > text.size() ? text.size() : at) - begin);
}

}  // namespace

// Ignores case but needs the whole name: "VertexProgram[0]" matches nothing, which is why
// applyStates strips the index before asking.
CGdomain programStateDomain(std::string_view state)
{
    for (const ProgramState& s : kProgramStates)
        if (state.size() == std::char_traits<char>::length(s.name) &&
            strncasecmp(state.data(), s.name, state.size()) == 0)
            return s.domain;
    return CG_UNKNOWN_DOMAIN;
}

// For `compile vp40 "-a" main ( )` the words read are compile, vp40, the literal, main and the
// bracket, giving profile vp40 and entry main. `out` may be partly filled when the result is
// false, so use it only on true.
bool parseCompileExpression(std::string_view value, CompileExpression& out)
{
    std::size_t at = 0;
    if (nextWord(value, at) != "compile") return false;
    out.profile = std::string(nextWord(value, at));
    std::string_view entry = nextWord(value, at);
    // One options literal is skipped; a second one would be taken for the entry.
    if (!entry.empty() && entry.front() == '"') entry = nextWord(value, at);
    if (entry.empty() || out.profile.empty()) return false;
    out.entry = std::string(entry);
    // The bracket must follow the entry as a word of its own, which holds because the reflection
    // joins tokens with spaces.
    return nextWord(value, at) == "(";
}

namespace {

// The program keeps plain pointers to the effect and the pass, so both must outlive it and stay at
// their address.
std::unique_ptr<ProgramObject> makeProgram(Effect& effect, PassObject& pass, const ProgramSite& site, CGdomain domain,
                                           const std::string& profile, const std::string& entry)
{
    auto program = std::make_unique<ProgramObject>();
    program->effect = &effect;
    program->pass = &pass;
    program->site = site;
    program->domain = domain;
    program->entry = entry;
    if (profile == "latest") {
        program->profile = latestProfile(domain);
    } else if (const ProfileInfo* info = findProfileInfo(profile)) {
        program->profile = info->profile;
    }
    // Looked up again by number to settle the name: gpu_vp becomes gp4vp, and `latest` in a vertex
    // state becomes glslv. An unknown profile keeps the name as written, so that messages can
    // quote it.
    const ProfileInfo* info = findProfileInfo(program->profile);
    program->profileName = info ? std::string(info->name) : profile;
    return program;
}

// The index of `( shaders [ select ] )`: the text between the first '['
// and the last ']'.
std::string indexText(std::string_view value)
{
    // Taking the last ']' keeps a nested index whole: `shaders [ order [ 0 ] ]` gives ` order [ 0
    // ] `, with its spaces.
    const std::size_t open = value.find('['), close = value.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
    return std::string(value.substr(open + 1, close - open - 1));
}

// A program state that names a program variable or indexes an array of
// programs: what the back end finds there (it reads the effect again, once
// for all such states of the effect).
void makeListedPrograms(Effect& effect, PassObject& pass, const StateAssignmentObject& state, CGdomain domain,
                        const std::vector<ProgramListing>& listed, const ProgramSite& site)
{
    std::vector<const ProgramListing*> found;
    for (const ProgramListing& l : listed)
        if (l.site.technique == site.technique && l.site.pass == site.pass && l.site.state == site.state) found.push_back(&l);
    // Not an error yet: the text waits in the pass until the technique is validated.
    if (found.empty()) {
        pass.unreadPrograms.push_back(state.state + " = " + state.value);
        return;
    }
    // A negative element marks a program that is not in an array. A lone array element goes on
    // below, so its index is still evaluated and checked.
    if (found.size() == 1 && found[0]->site.element < 0) {
        pass.programs.push_back(makeProgram(effect, pass, site, domain, found[0]->profile, found[0]->entry));
        return;
    }
    ProgramChoice choice{site.state, state.state + " = " + state.value, indexText(state.value), {}};
    for (const ProgramListing* l : found) {
        auto program = makeProgram(effect, pass, l->site, domain, l->profile, l->entry);
        // an element that holds no compile expression is a hole
        choice.elements.resize(std::max(choice.elements.size(), static_cast<std::size_t>(l->site.element) + 1), nullptr);
        // Elements 0 and 2 give three slots with slot 1 null, in whatever order they are listed.
        // The pointer stays good after the move below, which hands over ownership without moving
        // the object.
        choice.elements[static_cast<std::size_t>(l->site.element)] = program.get();
        pass.programs.push_back(std::move(program));
    }
    pass.choices.push_back(std::move(choice));
}

}  // namespace

void makePrograms(Effect& effect)
{
    // Filled at the first state that needs it and then shared. The optional tells "not asked yet"
    // from an empty answer, so an effect without matches is not read again.
    std::optional<std::vector<ProgramListing>> listed;
    for (std::size_t t = 0; t < effect.techniques.size(); ++t) {
        TechniqueObject& technique = *effect.techniques[t];
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            PassObject& pass = *technique.passes[p];
            for (std::size_t s = 0; s < pass.states.size(); ++s) {
                const StateAssignmentObject& state = *pass.states[s];
                const CGdomain domain = programStateDomain(state.state);
                if (domain == CG_UNKNOWN_DOMAIN) continue;
                // These positions are the key that makeListedPrograms compares with the back end's
                // listing, so they must count states that are not program states too.
                const ProgramSite site{static_cast<int>(t), static_cast<int>(p), static_cast<int>(s)};
                CompileExpression compile;
                if (parseCompileExpression(state.value, compile)) {
                    pass.programs.push_back(makeProgram(effect, pass, site, domain, compile.profile, compile.entry));
                    continue;
                }
                // NULL in any case means no program for this domain; it is not recorded as unread,
                // so validation accepts it.
                if (strcasecmp(state.value.c_str(), "NULL") == 0) continue;
                if (!listed) listed = ProgramTranslator::list(effect);
                makeListedPrograms(effect, pass, state, domain, *listed, site);
            }
        }
    }
}

}  // namespace cgfx
