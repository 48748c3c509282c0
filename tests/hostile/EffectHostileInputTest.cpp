// Effects made to cost gigabytes or minutes from a small input. Each runs in
// a child process within 2 s and 256 MB above its start, and must end with
// its own listing line (the compile's budget) or, where the input is
// legitimate, with success.
#include "HostileRunner.h"
#include "ScratchDir.h"

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include <gtest/gtest.h>

#include <string>

#include "TEQShaderEffect.h"

// White-box access to the light code generator (a friend of the effect).
class TEQShaderEffectInspector {
public:
    static int generateShaderCode(TEQShaderEffect& effect) { return effect.generateShaderCode(); }
};

namespace {

// Compiles in a fresh context; "compiled", or the first listing line that
// carries `code` ("C1019"), or the whole listing when none does.
std::string compileReport(const std::string& source, const char* code)
{
    CGcontext context = cgCreateContext();
    cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    CGeffect effect = cgCreateEffect(context, source.c_str(), nullptr);
    std::string report = "compiled";
    if (!effect) {
        const char* listing = cgGetLastListing(context);
        const std::string text = listing ? listing : "(no listing)";
        const std::size_t at = text.find(std::string("error ") + code + ":");
        if (at == std::string::npos) {
            report = "listing without " + std::string(code) + ": " + text.substr(0, 400);
        } else {
            const std::size_t begin = text.rfind('\n', at);
            const std::size_t end = text.find('\n', at);
            report = text.substr(begin == std::string::npos ? 0 : begin + 1,
                                 end == std::string::npos ? std::string::npos : end - (begin == std::string::npos ? 0 : begin + 1));
        }
    }
    if (effect) cgDestroyEffect(effect);
    cgDestroyContext(context);
    return report;
}

struct Expectation {
    std::string outcome;
};

class EffectHostile : public ::testing::Test {
protected:
    void expectBounded(const std::function<std::string()>& hostile, const std::string& expected)
    {
        const HostileOutcome outcome = runHostile(hostile);
        EXPECT_TRUE(endedWithinLimits(outcome)) << outcome;
        EXPECT_EQ(outcome.report, expected) << outcome;
    }
};

// 96 KB that includes one 1 MB file 4000 times.
TEST_F(EffectHostile, IncludingOneFileThousandsOfTimesStopsAtTheIncludeBudget)
{
    const ScratchDir dir;
    std::string big;
    while (big.size() < (1u << 20)) big += "static const float4 padding = {1, 2, 3, 4}; // filler line of the include\n";
    dir.write("big.cgh", big);
    std::string main;
    for (int i = 0; i < 4000; ++i) main += "#include \"" + dir.file("big.cgh") + "\"\n";
    while (main.size() < 96 * 1024) main += "// padding\n";
    expectBounded([&] { return compileReport(main, "C1019"); },
                  "(4) : error C1019: included files exceed 4194304 bytes in all (\"" + dir.file("big.cgh") + "\")");
}

// #define F(x) x, then F(F(F(...))) 400,000 deep: 1.2 MB.
TEST_F(EffectHostile, DeeplyNestedMacroArgumentsStopAtTheArgumentBudget)
{
    std::string source = "#define F(x) x\nfloat a = ";
    source.reserve(1300000);
    for (int i = 0; i < 400000; ++i) source += "F(";
    source += "1";
    source.append(400000, ')');
    source += ";\n";
    expectBounded([&] { return compileReport(source, "C1018"); },
                  "(2) : error C1018: macro arguments in progress exceed 1048576 tokens (at 'F')");
}

// #line 2147483647 followed by two lines: the lines after it would overflow.
TEST_F(EffectHostile, LineNumbersNearTheTopOfIntAreRefused)
{
    expectBounded([] { return compileReport("#line 2147483647\nfloat a;\nfloat b = ;\n", "C1020"); },
                  "(1) : error C1020: #line number 2147483647 is above 1000000000");
}

// 16,000 marker pairs (2 MB) and eight lights: each block is written once,
// not by copying the whole text for every block.
TEST_F(EffectHostile, SixteenThousandMarkerPairsWithEightLightsGenerateInOnePass)
{
    std::string source;
    for (int i = 0; i < 16000; ++i)
        source += "//ZORVA_FPLIGHTSARG{\n old arguments of block " + std::to_string(i) + " and more text here\n"
                  "//ZORVA_FPLIGHTSARG}\n// between the blocks, text the generator keeps as it is: " +
                  std::to_string(i) + "\n";
    ASSERT_GT(source.size(), 2000000u);
    expectBounded(
        [&] {
            TEQShaderEffect* effect = TEQShaderEffect::AddList(nullptr);
            effect->setBuffer(source.c_str());
            effect->_source = source.c_str();
            effect->updateLightModel(0xFFFFu);
            const int pairs = TEQShaderEffectInspector::generateShaderCode(*effect);
            const std::string generated = effect->_source.CastToCharPtr();
            const bool lastWritten = generated.find("lightI_SCos_SExp7\n//ZORVA_FPLIGHTSARG}\n// between the blocks, "
                                                    "text the generator keeps as it is: 15999\n") != std::string::npos;
            effect->Release();
            return std::to_string(pairs) + " pairs" + (lastWritten ? ", the last one written" : "");
        },
        "16000 pairs, the last one written");
}

}  // namespace
