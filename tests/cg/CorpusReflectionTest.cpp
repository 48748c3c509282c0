// The real-world corpus: every effect compiles (except the one the manifest
// marks invalid), and where a hand-derived .expect.json exists the
// reflection matches it.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CgTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Both the root of the file search and the base for relative names, including the "source" paths
// in the expectation files.
fs::path cgfxDir() { return corpusDir() / "cgfx"; }

// Compares the end of the whole path as text instead of using path::extension, which would return
// just ".json" for a name ending in ".expect.json". The size test comes first because the
// subtraction of unsigned sizes would wrap around for a path shorter than the suffix.
std::vector<fs::path> filesWithExtension(const std::string& extension)
{
    std::vector<fs::path> files;
    // The directory iterator throws if its root is missing. An empty list instead lets the
    // caller's own assertion report the problem.
    if (!fs::is_directory(cgfxDir())) return files;
    for (const auto& entry : fs::recursive_directory_iterator(cgfxDir()))
        if (entry.is_regular_file() && entry.path().string().size() > extension.size() &&
            entry.path().string().compare(entry.path().string().size() - extension.size(), extension.size(),
                                          extension) == 0)
            files.push_back(entry.path());
    // The order of directory iteration is unspecified; sorting gives the same order of compiles
    // and failures on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// generic_string uses '/' on every platform, which the path literals in the compile test depend
// on.
std::string corpusName(const fs::path& p) { return fs::relative(p, cgfxDir()).generic_string(); }

// Turns a semantic as written in the source into the form the API reports: one capital letter is
// enough to have the whole word upper-cased, while a word without capitals stays as it is.
// "Position" becomes "POSITION", but "position" remains "position".
std::string reportedSemantic(const std::string& written)
{
    bool upper = false;
    for (char c : written) upper = upper || (c >= 'A' && c <= 'Z');
    if (!upper) return written;
    std::string out = written;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Spells a type the way the expectation files do. An array is its element type with the length in
// brackets, as in "float[3]"; a length of 0 means unsized and gives "float[]". Other parameters go
// by their named type, so a struct shows its own name and not just that it is a struct.
std::string typeText(CGparameter p)
{
    if (cgGetParameterType(p) == CG_ARRAY) {
        const int size = cgGetArraySize(p, 0);
        return std::string(cgGetTypeString(cgGetArrayType(p))) + "[" + (size ? std::to_string(size) : "") + "]";
    }
    return cgGetTypeString(cgGetParameterNamedType(p));
}

// Every numeric component under a parameter (struct members and array
// elements in order), as the float getters report them.
void collectValues(CGparameter p, std::vector<float>& out)
{
    const CGtype type = cgGetParameterType(p);
    if (type == CG_ARRAY) {
        for (int i = 0; i < cgGetArraySize(p, 0); ++i) collectValues(cgGetArrayParameter(p, i), out);
        return;
    }
    if (type == CG_STRUCT) {
        // cgGetNextParameter stays on the level of its argument, so starting from the first member
        // visits the members of this struct and then stops.
        for (CGparameter m = cgGetFirstStructParameter(p); m; m = cgGetNextParameter(m)) collectValues(m, out);
        return;
    }
    if (cgGetParameterRows(p) == 0) return;  // samplers, textures, strings
    // Sixteen components hold a 4x4 matrix, the largest numeric type; arrays and structs were
    // split up above.
    float values[16] = {};
    const int n = cgGetParameterValuefr(p, 16, values);
    out.insert(out.end(), values, values + n);
}

// The tolerance is 1e-5 for values up to 1 and grows with the value beyond that, so 1000 may be
// off by 0.01. A fixed bound would be too strict for large floats compared with the doubles read
// from JSON.
void expectNear(float actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << what;
}

// Annotations are compared by position, so their order must match the expectation as well as their
// content. A failed ASSERT leaves only this function; the calling test goes on to the initial
// value.
void checkAnnotations(CGparameter p, const json& expected, const std::string& where)
{
    std::vector<CGannotation> actual;
    for (CGannotation a = cgGetFirstParameterAnnotation(p); a; a = cgGetNextAnnotation(a)) actual.push_back(a);
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const json& e = expected[i];
        CGannotation a = actual[i];
        const std::string at = where + " annotation " + e["name"].get<std::string>();
        EXPECT_EQ(cgGetAnnotationName(a), e["name"].get<std::string>()) << at;
        EXPECT_STREQ(cgGetTypeString(cgGetAnnotationType(a)), e["type"].get<std::string>().c_str()) << at;
        // Looking an annotation up by name must give the very handle that the walk gave.
        EXPECT_EQ(cgGetNamedParameterAnnotation(p, e["name"].get<std::string>().c_str()), a) << at;
        const json& value = e["value"];
        // Starts at -1, so a getter that never writes the count cannot pass for one that reports
        // 0.
        int count = -1;
        // Asked for every annotation, whatever its type, because the branches below also check
        // that a string yields no numbers.
        const float* floats = cgGetFloatAnnotationValues(a, &count);
        if (value.is_null()) {
            EXPECT_EQ(cgGetStringAnnotationValue(a), nullptr) << at;
            EXPECT_EQ(count, 0) << at;
        } else if (value.is_string()) {
            ASSERT_NE(cgGetStringAnnotationValue(a), nullptr) << at;
            EXPECT_EQ(cgGetStringAnnotationValue(a), value.get<std::string>()) << at;
            EXPECT_EQ(floats, nullptr) << at;
            EXPECT_EQ(count, 0) << at;
        } else {
            EXPECT_EQ(cgGetStringAnnotationValue(a), nullptr) << at;
            std::vector<double> want;
            if (value.is_array())
                for (const json& v : value) want.push_back(v.get<double>());
            else
                want.push_back(value.get<double>());
            // Fatal, because the loop below indexes floats by the expected size and would run past
            // its end if fewer values came back.
            ASSERT_EQ(count, static_cast<int>(want.size())) << at;
            for (std::size_t k = 0; k < want.size(); ++k) expectNear(floats[k], want[k], at);
        }
    }
}

// A string is compared as text. Otherwise the parameter is flattened by collectValues and compared
// component by component. A null in the expectation means no initializer: the list of wanted
// values stays empty, and each component must be 0.
void checkInitial(CGparameter p, const json& initial, const std::string& where)
{
    if (initial.is_string()) {
        ASSERT_NE(cgGetStringParameterValue(p), nullptr) << where;
        EXPECT_EQ(cgGetStringParameterValue(p), initial.get<std::string>()) << where;
        return;
    }
    std::vector<float> actual;
    collectValues(p, actual);
    std::vector<double> want;
    if (initial.is_array())
        for (const json& v : initial) want.push_back(v.get<double>());
    // A scalar initializer of a vector smears over its components.
    if (want.size() == 1 && actual.size() > 1 && cgGetParameterType(p) != CG_STRUCT &&
        cgGetParameterType(p) != CG_ARRAY)
        want.assign(actual.size(), want[0]);
    // The expectation may be shorter than the parameter but not longer; [1, 2] for a four-element
    // array is checked as 1, 2, 0, 0.
    ASSERT_GE(actual.size(), want.size()) << where;
    for (std::size_t k = 0; k < actual.size(); ++k)
        expectNear(actual[k], k < want.size() ? want[k] : 0.0, where + " component " + std::to_string(k));
    // The single-component getters agree with the full read.
    if (cgGetParameterType(p) == CG_FLOAT || cgGetParameterType(p) == CG_INT || cgGetParameterType(p) == CG_BOOL) {
        float one = -1;
        cgGLGetParameter1f(p, &one);
        expectNear(one, actual.empty() ? 0.0 : actual[0], where + " via cgGLGetParameter1f");
    }
}

class CorpusTest : public CgTest {};

TEST_F(CorpusTest, EveryEffectCompilesExceptTheInvalidOne)
{
    TEQ_REQUIRE_CORPUS();
    const auto files = filesWithExtension(".cgfx");
    // Without this the loop would run zero times and the test would pass without compiling
    // anything.
    ASSERT_FALSE(files.empty());
    // The files share the fixture's context, so a state registered for one stays known to those
    // sorted after it.
    for (const fs::path& file : files) {
        const std::string name = corpusName(file);
        CGeffect effect = cgCreateEffectFromFile(context, file.string().c_str(), nullptr);
        if (name == "leocov/CGFX/lcUberShader_3.1.cgfx") {
            EXPECT_EQ(effect, nullptr) << name;
            EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
            // The missing ';' after "ZMWriteEnable = true" on line 1059.
            EXPECT_NE(listing().find("(1059) : error C"), std::string::npos) << listing();
        } else if (name == "cg-toolkit/examples/OpenGL/advanced/custom_state_assignments/custom_sa.cgfx") {
            // FooState is the application's own state: unknown to the OpenGL
            // catalogue alone, fine once the application registers it.
            EXPECT_EQ(effect, nullptr) << name;
            EXPECT_NE(listing().find("(13) : error C1205: unknown state 'FooState'"), std::string::npos) << listing();
            // The state is registered with the context and not with an effect, so the same file
            // has to be compiled again to pick it up.
            EXPECT_NE(cgCreateState(context, "FooState", CG_BOOL), nullptr);
            effect = cgCreateEffectFromFile(context, file.string().c_str(), nullptr);
            EXPECT_NE(effect, nullptr) << listing();
        } else {
            EXPECT_NE(effect, nullptr) << name << "\n" << listing();
        }
        // Effect is null for the file that must fail; for the custom state it holds the result of
        // the second compile.
        if (effect) cgDestroyEffect(effect);
    }
}

TEST_F(CorpusTest, ReflectionMatchesExpectations)
{
    TEQ_REQUIRE_CORPUS();
    const auto expectations = filesWithExtension(".expect.json");
    ASSERT_FALSE(expectations.empty());
    for (const fs::path& path : expectations) {
        std::ifstream in(path);
        // Malformed JSON throws here, which gtest reports as a failure of this test.
        const json expected = json::parse(in);
        const std::string source = expected["source"].get<std::string>();
        // Adds the effect's path to failures raised further down in this round, including those
        // whose own message does not name it.
        SCOPED_TRACE(source);
        CGeffect effect = cgCreateEffectFromFile(context, (cgfxDir() / source).string().c_str(), nullptr);
        ASSERT_NE(effect, nullptr) << listing();

        std::vector<CGparameter> parameters;
        for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) parameters.push_back(p);
        const json& wantParameters = expected["parameters"];
        // Fatal, because the loop below indexes both lists together.
        ASSERT_EQ(parameters.size(), wantParameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const json& want = wantParameters[i];
            CGparameter p = parameters[i];
            const std::string name = want["name"].get<std::string>();
            const std::string where = source + " parameter " + name;
            EXPECT_EQ(cgGetParameterName(p), name) << where;
            // The walk and the lookup by name must lead to the same handle, not just to equal
            // parameters.
            EXPECT_EQ(cgGetNamedEffectParameter(effect, name.c_str()), p) << where;
            EXPECT_EQ(typeText(p), want["type"].get<std::string>()) << where;
            // The expectation files hold the semantic as written. A missing one is null there, but
            // the API reports it as an empty string.
            const std::string semantic = want["semantic"].is_null() ? "" : reportedSemantic(want["semantic"].get<std::string>());
            EXPECT_EQ(cgGetParameterSemantic(p), semantic) << where;
            checkAnnotations(p, want["annotations"], where);
            checkInitial(p, want["initial"], where);
        }

        std::vector<CGtechnique> techniques;
        for (CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t)) techniques.push_back(t);
        const json& wantTechniques = expected["techniques"];
        ASSERT_EQ(techniques.size(), wantTechniques.size());
        for (std::size_t i = 0; i < techniques.size(); ++i) {
            const std::string name = wantTechniques[i]["name"].get<std::string>();
            EXPECT_EQ(cgGetTechniqueName(techniques[i]), name);
            EXPECT_EQ(cgGetNamedTechnique(effect, name.c_str()), techniques[i]);
            int passes = 0;
            for (CGpass pass = cgGetFirstPass(techniques[i]); pass; pass = cgGetNextPass(pass)) ++passes;
            EXPECT_EQ(passes, wantTechniques[i]["passes"].get<int>()) << name;
        }

        std::vector<std::string> userTypes;
        for (int i = 0; i < cgGetNumUserTypes(effect); ++i) userTypes.push_back(cgGetTypeString(cgGetUserType(effect, i)));
        std::vector<std::string> wantTypes;
        for (const json& t : expected["user_types"]) wantTypes.push_back(t.get<std::string>());
        // Compared as whole lists, so the order of the user types counts too.
        EXPECT_EQ(userTypes, wantTypes);
        for (const std::string& t : wantTypes) EXPECT_NE(cgGetNamedUserType(effect, t.c_str()), CG_UNKNOWN_TYPE) << t;
        // An optional key. A uniform buffer block is written much like a struct, but its name must
        // not be found as a user type.
        if (expected.contains("buffer_block_types")) {
            for (const json& t : expected["buffer_block_types"])
                EXPECT_EQ(cgGetNamedUserType(effect, t.get<std::string>().c_str()), CG_UNKNOWN_TYPE);
        }
        cgDestroyEffect(effect);
    }
}

}  // namespace
