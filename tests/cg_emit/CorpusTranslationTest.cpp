// Every program with an OpenGL profile in the real-world effects is
// translated in both dialects and checked by glslangValidator, and the
// programs of each pass are linked. The programs that
// are known not to translate are listed below with the reason; any other
// failure, or a known one whose reason changes, fails the test. The rate is
// printed.
#include <algorithm>
#include <iostream>
#include <map>
#include <tuple>

#include "EmitTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using namespace emittest;

namespace {

// A program's failure is excused only when file, dialect and reason all match one row; known()
// makes the comparison. A row covers every program of its file that fails for that reason.
struct KnownFailure {
    const char* file;     // corpus-relative
    const char* dialect;  // "desktop", "es" or "both"
    // Searched for as a part of the listing, so the row does not depend on the line where the
    // error is reported.
    const char* reason;   // within the listing
};

const KnownFailure kKnownFailures[] = {
    {"cgfx/cg-toolkit/examples/OpenGL/tessellation/cgfx_tessellation/cgfx_tessellation.cgfx", "es",
     "a tessellation program needs the desktop dialect"},
    {"cgfx-wild/cgtoolkit/examples/OpenGL/tessellation/terrain_tess/terrain_tess.cgfx", "es",
     "a tessellation program needs the desktop dialect"},
    {"cgfx/cg-toolkit/examples/OpenGL/advanced/gs_quadnormal/gs_quadnormal.cgfx", "es",
     "a geometry program needs the desktop dialect"},
    {"cgfx-wild/cgtoolkit/examples/OpenGL/advanced/gs_interp_quad/gs_interp_quad.cgfx", "es",
     "a geometry program needs the desktop dialect"},
    {"cgfx-wild/cgtoolkit/examples/OpenGL/advanced/gs_md2render/gs_md2shadow.cgfx", "es",
     "a geometry program needs the desktop dialect"},
    {"cgfx-wild/leocov/CGFX/lcAMDShader_1.0.cgfx", "es", "an array of arrays needs the desktop dialect"},
    {"cgfx-wild/leocov/CGFX/lcHairShader_2.0.cgfx", "es", "an array of arrays needs the desktop dialect"},
    {"cgfx-wild/leocov/CGFX/lcSkinShader_2.8.cgfx", "es", "an array of arrays needs the desktop dialect"},
    {"cgfx-wild/qshaderedit/data/shaders/plastic.cgfx", "es", "glstate needs the desktop dialect"},
    {"cgfx-wild/qshaderedit/data/shaders/textured.cgfx", "es", "glstate needs the desktop dialect"},
};

// Tells by the start of the profile name which programs to leave out of the translation.
bool isDirect3DProfile(const std::string& p)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test: "vs_3_0"
    // matches "vs_", while "vp40" and "gp4gp" match none of the prefixes.
    for (const char* prefix : {"vs_", "ps_", "gs_", "hs_", "ds_", "hlsl"})
        if (p.rfind(prefix, 0) == 0) return true;
    return false;
}

bool known(const std::string& file, const cgfx::GlslDialect& d, const std::string& listing)
{
    for (const KnownFailure& k : kKnownFailures) {
        // An exact comparison, so file must be relative to the corpus directory and use forward
        // slashes, as the caller's generic_string() gives it.
        if (file != k.file) continue;
        if (std::string(k.dialect) != "both" && k.dialect != dialectName(d)) continue;
        // When the reason differs the loop goes on, so a file can have several rows with different
        // reasons.
        if (listing.find(k.reason) != std::string::npos) return true;
    }
    return false;
}

std::vector<fs::path> effects(const fs::path& root)
{
    std::vector<fs::path> out;
    // A corpus directory that does not exist gives an empty list, and the test then has no files
    // to go through.
    if (!fs::is_directory(root)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cgfx" || ext == ".fx")) out.push_back(entry.path());
    }
    // Directory iteration has no fixed order. The shards pick files by index and may run in
    // separate processes, so all of them need the same order; otherwise a file could be taken
    // twice or left out.
    std::sort(out.begin(), out.end());
    return out;
}

// Each corpus and dialect is split in shards of every kShards-th effect, so
// that a parallel run spreads the glslangValidator processes.
constexpr int kShards = 6;

struct CorpusCase {
    const char* root;
    cgfx::GlslDialect dialect;
    // From 0 to kShards - 1: the index of the first file this case takes.
    int shard;
};

void PrintTo(const CorpusCase& c, std::ostream* os)
{
    *os << c.root << " " << dialectName(c.dialect) << " shard " << c.shard;
}

// Makes 2 corpora x 2 dialects x 6 shards = 24 cases.
std::vector<CorpusCase> corpusCases()
{
    std::vector<CorpusCase> cases;
    for (const char* root : {"cgfx", "cgfx-wild"})
        for (const cgfx::GlslDialect& d : {kDesktop, kEs})
            for (int shard = 0; shard < kShards; ++shard) cases.push_back(CorpusCase{root, d, shard});
    return cases;
}

class CorpusTranslation : public ::testing::TestWithParam<CorpusCase> {};

}  // namespace

TEST_P(CorpusTranslation, EveryOpenGLProgramValidatesAndEveryPassLinks)
{
    TEQ_REQUIRE_CORPUS();
    TEQ_REQUIRE_VALIDATOR();
    const CorpusCase& c = GetParam();
    // programs counts the OpenGL programs, validated those that translate and pass the validator,
    // passes the groups with at least two shaders, and linked those of them that link. They feed
    // the printed summary; the failures are raised where they happen.
    int programs = 0, validated = 0, knownFailures = 0, passes = 0, linked = 0;
    const std::vector<fs::path> files = effects(corpusDir() / c.root);
    // Starts at the shard and steps by kShards: with 20 files, shard 2 takes indices 2, 8 and 14.
    // Together the shards cover each file once.
    for (std::size_t index = static_cast<std::size_t>(c.shard); index < files.size(); index += kShards) {
        const fs::path& file = files[index];
        // Relative to the corpus directory and not to c.root, so the name starts with "cgfx/" or
        // "cgfx-wild/" like the rows of kKnownFailures.
        const std::string name = fs::relative(file, corpusDir()).generic_string();
        const std::string source = readFile(file);
        cgfx::TranslationRequest r = request(source, c.dialect, file.string());
        // The programs of each pass, by technique, pass and program-array
        // element (-1: the programs of single states, which join every
        // element's group).
        std::map<std::tuple<int, int, int>, std::vector<std::pair<cgfx::ShaderStage, std::string>>> byPass;
        // The list is made once, before the loop changes r.site; after that the same request is
        // used again for each program of the file.
        for (const cgfx::ProgramListing& p : cgfx::listPrograms(r)) {
            if (isDirect3DProfile(p.profile)) continue;
            ++programs;
            r.site = p.site;
            const cgfx::TranslatedProgram t = cgfx::translateProgram(r);
            const std::string where = name + " technique " + std::to_string(p.site.technique) + " pass " +
                                      std::to_string(p.site.pass) + " (" + p.entry + ")";
            if (!t.ok) {
                // A failed program, known or not, does not enter byPass, so its pass is linked
                // from the programs that remain.
                if (known(name, c.dialect, t.listing)) ++knownFailures;
                else ADD_FAILURE() << where << ":\n" << t.listing;
                continue;
            }
            const Validation v = validate(t.stage, t.glsl);
            if (!v.ok) {
                // The known failures excuse only a translation that is refused; GLSL that was
                // produced must validate without exception.
                ADD_FAILURE() << where << " does not validate:\n" << v.log << "\n" << t.glsl;
                continue;
            }
            ++validated;
            byPass[{p.site.technique, p.site.pass, p.site.element}].emplace_back(t.stage, t.glsl);
        }
        for (const auto& [site, group] : byPass) {
            const auto [technique, pass, element] = site;
            // A copy, because programs of another group may be appended, and byPass must stay as
            // it is for the elements that follow.
            std::vector<std::pair<cgfx::ShaderStage, std::string>> shaders = group;
            if (element >= 0) {
                // Completes the element with the programs of the single states. With a vertex
                // program under -1 and fragment programs under elements 0 and 1, the pass is
                // linked twice, each time with the same vertex program.
                if (const auto single = byPass.find({technique, pass, -1}); single != byPass.end())
                    shaders.insert(shaders.end(), single->second.begin(), single->second.end());
            } else if (std::any_of(byPass.begin(), byPass.end(), [&](const auto& other) {
                           return std::get<0>(other.first) == technique && std::get<1>(other.first) == pass &&
                                  std::get<2>(other.first) >= 0;
                       })) {
                continue;  // linked with each element
            }
            // A single shader has no partner to link with and has already been validated by
            // itself.
            if (shaders.size() < 2) continue;
            ++passes;
            const Validation v = validate(shaders);
            if (v.ok) ++linked;
            else ADD_FAILURE() << name << " technique " << technique << " pass " << pass
                               << (element >= 0 ? " element " + std::to_string(element) : "") << " does not link:\n" << v.log;
        }
    }
    std::cout << "[ corpus GLSL ] " << c.root << " " << dialectName(c.dialect) << " shard " << c.shard << ": " << validated << " of "
              << programs << " OpenGL programs validate (" << knownFailures << " known failures); " << linked
              << " of " << passes << " passes link\n";
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTranslation, ::testing::ValuesIn(corpusCases()),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                             // Index 4 is the '-' of "cgfx-wild" and the terminating null of
                             // "cgfx", so reading it is valid for both roots. The names come out
                             // as "WildEs3" or "MainDesktop0", unique for each case.
                             return std::string(info.param.root[4] == '-' ? "Wild" : "Main") +
                                    (info.param.dialect.es ? "Es" : "Desktop") + std::to_string(info.param.shard);
                         });
