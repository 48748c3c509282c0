// Mistakes a user can make: each gives one line naming the thing and a
// non-zero status, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace {

// Runs the tool once per table entry with a mistaken command line and checks the form of its
// complaint: status 1, no signal, nothing on standard output, and one line on standard error that
// starts with "teqvis: " and contains the entry's expected text. Arguments starting with "@" are
// placeholders that resolve() turns into real paths, creating files in the test's scratch
// directory where needed. A new mistake needs a new entry, and a new kind of input file needs a
// new branch in resolve().
struct ErrorCase {
    const char* label;
    // "@marker", "@checker", "@dir", "@garbage" and the other "@" names of
    // resolve() are replaced by files of the scratch directory
    std::vector<std::string> arguments;
    const char* named;                   // what the line must name
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a parameter, instead
// of the raw bytes of the struct.
void PrintTo(const ErrorCase& errorCase, std::ostream* out)
{
    *out << errorCase.label;
}

// Returns the argument unchanged unless it is a known placeholder. The bare names point into the
// source tree, while the forms with a suffix work on a copy, so a tool that did overwrite its
// input would not damage the examples.
std::string resolve(const std::string& argument, const std::filesystem::path& scratch)
{
    if (argument == "@marker") return (examplesDirectory() / "marker_lights.cgfx").string();
    if (argument == "@checker") return (examplesDirectory() / "checker.sgi").string();
    if (argument == "@dir") return examplesDirectory().string();
    // A copy of an example in the scratch directory, and links to it: the
    // outputs that name the input file itself.
    for (const auto& [prefix, example] : {std::pair{"@effect", "marker_lights.cgfx"}, std::pair{"@checker", "checker.sgi"}}) {
        // rfind with position 0 tests for a prefix. "@effecthardlink" matches "@effect" and leaves
        // "hardlink" as the kind, while a bare prefix is skipped because it has no kind.
        if (argument.rfind(prefix, 0) != 0 || argument == prefix) continue;
        std::filesystem::path copy = scratch / (std::string("copy-") + example);
        // One case may resolve several placeholders for the same copy, as input and as output. The
        // second must reuse the file, because copy_file throws when its target exists.
        if (!std::filesystem::exists(copy)) std::filesystem::copy_file(examplesDirectory() / example, copy);
        std::string kind = argument.substr(std::string(prefix).size());
        std::filesystem::path link = scratch / (kind + "-" + example);
        if (kind == "copy") return copy.string();
        // symlink_status looks at the link itself and does not follow it, so an existing link is
        // found whatever it points to.
        if (!std::filesystem::exists(std::filesystem::symlink_status(link))) {
            // Neither kind of link has the copy's path, so comparing path text alone would not
            // reveal that the output is the input.
            if (kind == "symlink") std::filesystem::create_symlink(copy, link);
            if (kind == "hardlink") std::filesystem::create_hard_link(copy, link);
        }
        return link.string();
    }
    if (argument == "@fifo") {
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
        // tool that opened it before looking at the file type would hang until runTeqvis ends it.
        std::filesystem::path path = scratch / "pipe.sgi";
        ::mkfifo(path.c_str(), 0600);
        return path.string();
    }
    if (argument == "@shortsgi") {
        std::filesystem::path path = scratch / "short.sgi";
        // The length 6 is needed because the bytes include zeros; without it the string would end
        // after the first two.
        std::ofstream(path, std::ios::binary) << std::string("\x01\xda\x00\x01\x00\x02", 6);
        return path.string();
    }
    if (argument == "@nuleffect") {
        std::filesystem::path path = scratch / "nul.cgfx";
        using namespace std::string_literals;
        // The s suffix keeps the text after the NUL, where a plain literal would stop. "float
        // Gloss = 0.5;" is 18 characters long, so the NUL sits at offset 18, the number the table
        // expects in the message.
        std::ofstream(path, std::ios::binary) << "float Gloss = 0.5;\0\ntechnique Main { pass P0 { } }\n"s;
        return path.string();
    }
    if (argument == "@garbage") {
        std::filesystem::path path = scratch / "garbage.mat";
        std::ofstream(path, std::ios::binary) << "this is not a material file, just some text";
        return path.string();
    }
    return argument;
}

// Counts newlines, not pieces of text: a message without a final newline counts as 0, so the test
// also requires the line to be ended.
int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

class TeqvisUserError : public ::testing::TestWithParam<ErrorCase> {};

}  // namespace

TEST_P(TeqvisUserError, IsOneLineNamingTheThingWithStatusOne)
{
    TEQ_REQUIRE_TOOL();
    std::filesystem::path scratch = scratchDirectory();
    std::vector<std::string> arguments;
    // All placeholders of a case share one scratch directory, so "@effectcopy" given twice names
    // the same file both times.
    for (const auto& argument : GetParam().arguments) arguments.push_back(resolve(argument, scratch));
    // TEQTemp is set for the child alone; the environment of the test program stays as it is.
    ToolRun run = runTeqvis(arguments, {{"TEQTemp", scratch.string()}});

    EXPECT_EQ(run.signal, 0);
    // A child ended by a signal keeps status -1, so it fails here as well as in the check above.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("teqvis: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// The label becomes the last part of the test name, so labels must be unique and hold only
// letters, digits or underscores. The third field is not necessarily something the user typed: it
// may be a phrase of the message, such as "is the input file", or a limit, as in NineLights, which
// passes nine kinds and looks for the 8.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, TeqvisUserError,
    ::testing::Values(
        ErrorCase{"MissingEffect", {"inspect", "no_such_effect.cgfx"}, "no_such_effect.cgfx"},
        ErrorCase{"EffectIsADirectory", {"inspect", "@dir"}, "is a directory"},
        ErrorCase{"MissingEffectForSource", {"source", "gone.cgfx"}, "gone.cgfx"},
        ErrorCase{"UnknownParameter", {"inspect", "@marker", "--set", "glossiness=3"}, "glossiness"},
        ErrorCase{"FloatGivenText", {"inspect", "@marker", "--set", "shininess=shiny"}, "shininess"},
        ErrorCase{"FloatGivenColour", {"inspect", "@marker", "--set", "shininess=1,2,3"}, "shininess"},
        ErrorCase{"ColourGivenTwoComponents", {"inspect", "@marker", "--set", "diffuseColor=1,2"}, "diffuseColor"},
        ErrorCase{"ColourGivenText", {"inspect", "@marker", "--set", "diffuseColor=red"}, "diffuseColor"},
        ErrorCase{"AssignmentWithoutValue", {"inspect", "@marker", "--set", "shininess"}, "NAME=VALUE"},
        ErrorCase{"AssignmentWithoutName", {"inspect", "@marker", "--set", "=4"}, "NAME=VALUE"},
        ErrorCase{"UnknownTechnique", {"inspect", "@marker", "--technique", "Glossy"}, "Glossy"},
        ErrorCase{"TechniqueIndexPastTheEnd", {"inspect", "@marker", "--technique", "3"}, "--technique 3"},
        ErrorCase{"UnknownLightKind", {"inspect", "@marker", "--lights", "spot,lamp"}, "lamp"},
        ErrorCase{"NineLights", {"inspect", "@marker", "--lights", "dir,dir,dir,dir,dir,dir,dir,dir,dir"}, "8"},
        ErrorCase{"LightModelNotANumber", {"inspect", "@marker", "--light-model", "six"}, "six"},
        ErrorCase{"LightModelNegative", {"inspect", "@marker", "--light-model", "-1"}, "-1"},
        ErrorCase{"BothLightOptions", {"inspect", "@marker", "--light-model", "1", "--lights", "point"}, "--light"},
        ErrorCase{"SaveWithoutOutput", {"save", "@marker"}, "--output"},
        ErrorCase{"SaveIntoMissingDirectory", {"save", "@marker", "-o", "/no/such/dir/m.mat"}, "m.mat"},
        ErrorCase{"SaveUnknownParameter", {"save", "@marker", "-o", "x.mat", "--set", "nope=1"}, "nope"},
        ErrorCase{"LoadMissingFile", {"load", "no_such.mat"}, "no_such.mat"},
        ErrorCase{"LoadGarbage", {"load", "@garbage"}, "garbage.mat"},
        ErrorCase{"SaveOverItsEffect", {"save", "@effectcopy", "-o", "@effectcopy"}, "is the input file"},
        ErrorCase{"SaveOverALinkToItsEffect", {"save", "@effectcopy", "-o", "@effectsymlink"}, "is the input file"},
        ErrorCase{"SaveOverAHardLinkOfItsEffect", {"save", "@effectcopy", "-o", "@effecthardlink"}, "is the input file"},
        ErrorCase{"EffectWithANulByte", {"inspect", "@nuleffect"}, "NUL byte at offset 18"},
        ErrorCase{"TextureMissingFile", {"texture", "no_such.sgi"}, "no_such.sgi"},
        ErrorCase{"PngOverItsImage", {"texture", "@checkercopy", "-o", "@checkercopy"}, "is the input file"},
        ErrorCase{"PngOverALinkToItsImage", {"texture", "@checkercopy", "-o", "@checkersymlink"}, "is the input file"},
        ErrorCase{"PngOverAHardLinkOfItsImage", {"texture", "@checkercopy", "-o", "@checkerhardlink"}, "is the input file"},
        ErrorCase{"TextureFromAFifo", {"texture", "@fifo", "--info"}, "not a regular file"},
        ErrorCase{"TextureFromADevice", {"texture", "/dev/zero", "--info"}, "not a regular file"},
        ErrorCase{"TextureShortWithTheMagicNumber", {"texture", "@shortsgi", "--info"}, "too short"},
        ErrorCase{"TextureNotAnImage", {"texture", "@marker", "--info"}, "not an SGI image"},
        ErrorCase{"PngIntoMissingDirectory", {"texture", "@checker", "-o", "/no/such/dir/c.png"}, "c.png"},
        ErrorCase{"UnknownCommand", {"frobnicate"}, "frobnicate"},
        ErrorCase{"NoCommand", {}, "subcommand"}),
    [](const auto& info) { return std::string(info.param.label); });
