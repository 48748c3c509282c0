// Every technique with OpenGL programs in the real-world corpus: it
// validates, and drawing each of its passes with the primitive its
// programs take leaves no OpenGL error behind and crashes nothing. The
// techniques known not to validate are listed below with the reason; any
// other refusal, or a known one whose reason changes, fails the test. Every
// refusal is printed with the first line of its listing.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

struct KnownRefusal {
    const char* file;    // corpus-relative
    const char* reason;  // within the listing
};

// None today.
const std::vector<KnownRefusal> kKnownRefusals = {};

bool knownRefusal(const std::string& file, const std::string& listing)
{
    for (const KnownRefusal& k : kKnownRefusals)
        if (file == k.file && listing.find(k.reason) != std::string::npos) return true;
    return false;
}

std::vector<fs::path> corpusEffects()
{
    std::vector<fs::path> files;
    for (const char* area : {"cgfx", "cgfx-wild"}) {
        const fs::path dir = corpusDir() / area;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".cgfx") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A technique with a program of a GL profile, or with a program chosen
// from a program variable (which the runtime refuses with a listing).
bool hasOpenGLProgram(CGtechnique technique)
{
    for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
        for (CGdomain d : {CG_VERTEX_DOMAIN, CG_FRAGMENT_DOMAIN, CG_GEOMETRY_DOMAIN})
            if (CGprogram program = cgGetPassProgram(pass, d))
                if (cgGLIsProfileSupported(cgGetProgramProfile(program))) return true;
        for (CGstateassignment s = cgGetFirstStateAssignment(pass); s; s = cgGetNextStateAssignment(s)) {
            const std::string state = cgGetStateAssignmentStateName(s), value = cgGetStateAssignmentValueString(s);
            if (state.find("Program") != std::string::npos && value.rfind("compile", 0) != 0 && value != "NULL")
                return true;
        }
    }
    return false;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class CorpusPassTest : public GLTest {};

TEST_F(CorpusPassTest, EveryOpenGLTechniqueValidatesOrSaysWhyAndDrawsWithoutGLErrors)
{
    TEQ_REQUIRE_CORPUS();
    int techniques = 0, validated = 0, raised = 0;
    std::vector<std::string> refused;
    for (const fs::path& file : corpusEffects()) {
        CGeffect e = cgCreateEffectFromFile(context, file.string().c_str(), nullptr);
        if (!e) continue;  // the reflection tests cover effects that do not compile
        const std::string name = fs::relative(file, corpusDir()).generic_string();
        for (CGtechnique t = cgGetFirstTechnique(e); t; t = cgGetNextTechnique(t)) {
            if (!hasOpenGLProgram(t)) continue;
            ++techniques;
            const std::string label = name + " technique '" + cgGetTechniqueName(t) + "'";
            const int before = errorCount();
            const bool valid = cgValidateTechnique(t);
            if (valid) {
                clear();
                drawTechnique(t);
                EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
            }
            raised += errorCount() - before;
            if (!valid) {
                EXPECT_FALSE(listing().empty()) << label << " failed without a listing";
                EXPECT_TRUE(knownRefusal(name, listing())) << label << " does not validate:\n" << listing();
                refused.push_back(label + ": " + firstLine(listing()));
                continue;
            }
            ++validated;
        }
        cgDestroyEffect(e);
    }
    std::cout << validated << " of " << techniques << " OpenGL techniques validate and draw\n";
    for (const std::string& r : refused) std::cout << "  not validated: " << r << "\n";
    RecordProperty("validated", validated);
    RecordProperty("techniques", techniques);
    // Validation failures raise no error; only a pass that could not be set would.
    EXPECT_EQ(raised, 0);
}

}  // namespace
