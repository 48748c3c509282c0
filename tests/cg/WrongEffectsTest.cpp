// Effects that must not compile: each case names the line and the code the
// listing must report.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "CgTestSupport.h"
#include "ScratchDir.h"

namespace {

// One row of the table. The test compiles source with kPass appended and searches the listing for
// the line and the code: a row with 2 and 1100 needs "(2) : error C1100:" somewhere in it. The
// text of the message is left free.
struct WrongEffect {
    const char* what;
    const char* source;
    int line;
    // 0 accepts whatever code is reported on that line; the runaway macro row uses it.
    int code;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WrongEffect& c, std::ostream* os) { *os << c.what; }

// Goes after the source under test, not before it, so that the line numbers in the table stay
// those of the row's own text.
const char* const kPass = "technique T { pass P { DepthTestEnable = true; } }\n";

// Rows whose error is an undeclared name, type or function, or a wrong argument count, inside a
// function end with "float used = f();" or compile the function in a technique, because such
// errors count only in functions that are reached. Rows about redefinitions and syntax need no
// such call. A new row about a name in a body has to reach its function too, or the effect
// compiles.
const WrongEffect kWrongEffects[] = {
    {"missing initializer", "float a = 1;\nfloat b = ;\n", 2, 1100},
    {"missing ';' reported on its line", "float a = 1\nfloat b = 2;\n", 1, 1100},
    {"unbalanced parenthesis", "float f()\n{\n  return (1 + 2;\n}\n", 3, 1100},
    {"function body never closed", "float f()\n{\n  return 1;\n", 4, 1100},
    {"stray closing brace", "float a;\n}\n", 2, 1100},
    {"pass statement outside a technique", "pass P { }\n", 1, 1100},
    {"undeclared variable", "float f()\n{\n  return missing * 2;\n}\nfloat used = f();\n", 3, 1200},
    {"local used before its declaration", "float f()\n{\n  float a = b;\n  float b = 1;\n  return a;\n}\nfloat used = f();\n", 3, 1200},
    {"local out of its scope", "float f()\n{\n  { float a = 1; }\n  return a;\n}\nfloat used = f();\n", 4, 1200},
    {"undeclared name in an annotation", "float a < float UIMin = nothing; > = 1;\n", 1, 1200},
    {"undeclared name in an initializer", "float a = 2 * nothing;\n", 1, 1200},
    {"undeclared function", "float f()\n{\n  return frobnicate(1.0);\n}\nfloat used = f();\n", 3, 1202},
    {"library function with too few arguments", "sampler2D s;\nfloat4 f() { return\n  tex2D(s); }\nfloat4 used = f();\n", 3, 1207},
    {"library function with too many arguments", "float f(float3 v)\n{\n  return length(v, v);\n}\nfloat used = f(0);\n", 3, 1207},
    {"user function with a wrong argument count", "float g(float a) { return a; }\nfloat f()\n{\n  return g(1, 2);\n}\nfloat used = f();\n", 4, 1207},
    {"undeclared global type", "float a;\nFoo b;\n", 2, 1201},
    {"undeclared parameter type", "float f(\n  Foo x)\n{\n  return 1;\n}\nfloat used = f(0);\n", 2, 1201},
    {"undeclared local type", "float f()\n{\n  Foo x;\n  return 1;\n}\nfloat used = f();\n", 3, 1201},
    {"undeclared interface of a struct", "struct S : Nope\n{\n  float a;\n};\n", 1, 1201},
    {"global redefined", "float a;\nfloat b;\nfloat a;\n", 3, 1203},
    {"global redefined in one declaration", "float a,\n  a;\n", 2, 1203},
    {"local redefined in one scope", "float f()\n{\n  float a = 1;\n  float a = 2;\n  return a;\n}\n", 4, 1203},
    {"parameter redefined by a local", "float f(float a)\n{\n  float a = 2;\n  return a;\n}\n", 3, 1203},
    {"function defined twice", "float f(float a) { return a; }\nfloat f(float b) { return b; }\n", 2, 1203},
    {"third definition repeating the first",
     "float f(float a) { return a; }\nfloat f(float2 a) { return a.x; }\nfloat f(float c) { return c; }\n", 3, 1203},
    {"definitions alike but for a body that keeps its tree",
     "float f(float a) { struct L { float v; }; return a; }\nfloat f(float b) { return b; }\n", 2, 1203},
    {"definitions with the same modifier",
     "arbfp1 float f(float a) { return a; }\narbfp1 float f(float b) { return b; }\n", 2, 1203},
    {"call that leaves out a parameter without a default",
     "float g(float a, float b = 2) { return a + b; }\nfloat f()\n{\n  return g();\n}\nfloat used = f();\n", 4, 1207},
    {"variable and function of one name", "float f;\nfloat f() { return 1; }\n", 2, 1203},
    {"struct declared twice", "struct S { float a; };\nstruct S { float b; };\n", 2, 1203},
    {"struct body never closed", "struct S {\n  float a;\n", 3, 1100},
    {"struct member declared twice", "struct S {\n  float a;\n  float a;\n};\n", 3, 1203},
    {"member of a large struct declared twice",
     "struct S {\n  float a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17;\n"
     "  float a16;\n};\n", 3, 1203},
    {"annotation declared twice", "float a <\n  string UIName = \"a\";\n  string UIName = \"b\"; >;\n", 3, 1203},
    {"unknown profile",
     "float4 main() : COLOR { return 1; }\ntechnique T { pass P {\n  FragmentProgram = compile fp99 main(); } }\n", 3,
     1204},
    {"unknown profile before a function", "gp9fp float4 main() : COLOR { return 1; }\n", 1, 1204},
    {"compile of an undeclared function",
     "float4 main() : COLOR { return 1; }\ntechnique T { pass P {\n  FragmentProgram = compile arbfp1 mian(); } }\n", 3,
     1202},
    {"compile with more arguments than uniform parameters",
     "float4 main(uniform float k) : COLOR { return k; }\ntechnique T { pass P {\n  FragmentProgram = compile arbfp1 "
     "main(1, 2); } }\n",
     3, 1207},
    {"unknown pass state", "technique T {\n  pass P {\n    DepthTestEnable = true;\n    ZMWriteEnable = true;\n  }\n}\n", 4,
     1205},
    {"unknown sampler state",
     "sampler2D s = sampler_state {\n  MinFilter = Linear;\n  MinFliter = Linear;\n};\n", 3, 1205},
    {"index on a state that takes none", "technique T { pass P {\n  DepthFunc[1] = LEqual; } }\n", 2, 1208},
    {"state index out of range", "technique T { pass P {\n  LightEnable[8] = true; } }\n", 2, 1208},
    {"unknown enumerant in a state value", "technique T { pass P {\n  DepthFunc = Sometimes; } }\n", 2, 1200},
    {"array size that is no constant", "float n;\nfloat a[\n  n];\n", 3, 1206},
    {"negative array size", "float a[-1];\n", 1, 1206},
    {"initialized struct member", "struct S {\n  float a = 1;\n};\n", 2, 1102},
    {"modifier before a variable", "float a;\nfragout float b;\n", 2, 1209},
    {"#error", "float a;\n#error this effect is not finished\n", 2, 1015},
    {"unterminated comment", "float a;\n/* never closed\nfloat b;\n", 2, 1001},
    {"unterminated string", "string s = \"open\nfloat b;\n", 1, 1002},
    {"include not found", "float a;\n#include \"no_such_file_anywhere.cgh\"\n", 2, 1011},
    {"runaway macro", "#define A B B\n#define B A A\nfloat x = A A A A A A A A A A A A A A A A A A A A A A A A;\n", 3, 0},
    {"#line renumbers the listing", "#line 100\nfloat a = ;\n", 100, 1100},
    {"glstate member that does not exist",
     "float4 v(float4 p : POSITION) : POSITION\n{\n  return mul(glstate.matrix.modelviewprojection, p);\n}\n"
     "technique U { pass Q { VertexProgram = compile arbvp1 v(); } }\n",
     3, 1200},
    {"case label outside a switch", "float f(int m)\n{\n  case 1: return 1;\n}\n", 3, 1100},
    {"switch without a block", "float f(int m)\n{\n  switch (m) return 1;\n}\n", 3, 1100},
};

// The CgTest base supplies the context, compile(), listing() and errorCount(); WithParamInterface
// adds the table row. GoogleTest builds a new fixture object for each row, so one row's listing is
// not read by the next.
class WrongEffectsTest : public CgTest, public ::testing::WithParamInterface<WrongEffect> {};

// Checks three ways in which a failed compile shows itself: a null effect with the error callback
// run, the pending error code, and the listing. The checks are EXPECTs, so a row that fails one of
// them still prints its listing.
TEST_P(WrongEffectsTest, FailsWithItsLineInTheListing)
{
    const WrongEffect& c = GetParam();
    const std::string source = std::string(c.source) + kPass;
    EXPECT_EQ(compile(source), nullptr) << c.what;
    // A lower bound, because the test does not fix how often the callback runs for one source.
    EXPECT_GE(errorCount(), 1) << "the error callback runs";
    // Reading the error also resets it, so this can be asked just once per compile; a second call
    // would give CG_NO_ERROR.
    EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
    EXPECT_NE(cgGetErrorString(CG_COMPILER_ERROR), nullptr);
    // Room to spare: the longest text the table produces is "(100) : error C1100:", 20 characters
    // and the terminator.
    char where[48];
    // With a code, the search text runs up to the colon after it, as in "(3) : error C1200:". With
    // 0 it stops after the letter C, as in "(3) : error C", so that any number may follow.
    if (c.code != 0)
        std::snprintf(where, sizeof where, "(%d) : error C%04d:", c.line, c.code);
    else
        std::snprintf(where, sizeof where, "(%d) : error C", c.line);
    // A search and not a comparison: a file name may stand before the parenthesis, the message may
    // follow the colon, and further errors caused by the same mistake may be listed around it.
    EXPECT_NE(listing().find(where), std::string::npos) << c.what << ": expected " << where << " in\n" << listing();
}

INSTANTIATE_TEST_SUITE_P(Table, WrongEffectsTest, ::testing::ValuesIn(kWrongEffects),
                         [](const ::testing::TestParamInfo<WrongEffect>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the description has to be rewritten before it
                             // can serve as one.
                             std::string name;
                             // Turns each other character into an underscore: "missing ';'
                             // reported on its line", at index 1, becomes
                             // "missing_____reported_on_its_line_1". The cast to unsigned char is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // The index keeps the names unique, which GoogleTest requires, even
                             // if two descriptions become the same text once their punctuation is
                             // replaced.
                             return name + "_" + std::to_string(info.index);
                         });

// Names and calls inside a function body are errors only when the function
// is reached from a compile expression, a state assignment or a global
// initialiser; the same body is accepted when only unreachable code calls it.
struct Reach {
    // Shown in failure messages; the test names of this table are built from the index alone.
    const char* what;
    const char* use;  // appended after the helpers
    // True when use reaches helper() by some chain of calls, so that envRotation must be reported;
    // false when the whole effect must compile.
    bool rejected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Reach.
void PrintTo(const Reach& c, std::ostream* os) { *os << c.what; }

const char* const kHelpers =
    "float3 helper(float3 n)\n"
    "{\n"
    "  return n * envRotation;\n"  // line 3: envRotation is never declared
    "}\n"
    "float3 caller(float3 n) { return helper(n); }\n"
    "float4 plain() : COLOR { return 1; }\n"
    "float4 shade() : COLOR { return float4(caller(float3(1, 2, 3)), 1); }\n";

// The rows vary the place from which the chain is entered: a compile in a pass, a global
// initialiser, and a compile inside a global program array that the pass only indexes. The first
// and the last row never enter it; a repeated prototype of caller() is a declaration and not a
// call.
const Reach kReaches[] = {
    {"nothing calls the helper's caller", "technique T { pass P { FragmentProgram = compile arbfp1 plain(); } }\n",
     false},
    {"a compiled entry calls it through a caller",
     "technique T { pass P { FragmentProgram = compile arbfp1 shade(); } }\n", true},
    {"a global initialiser calls it", "float3 start = caller(float3(0, 0, 1));\n", true},
    {"a program array compiles its caller",
     "pixelshader programs[1] = { compile arbfp1 shade() };\ntechnique T { pass P { PixelShader = (programs[0]); } }\n",
     true},
    {"only a prototype mentions it", "float3 caller(float3 n);\n", false},
};

class ReachabilityTest : public CgTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(ReachabilityTest, UndeclaredNamesCountOnlyInReachedFunctions)
{
    const Reach& c = GetParam();
    CGeffect effect = compile(std::string(kHelpers) + c.use);
    // A rejected row must also name the right identifier on the right line; a null effect alone
    // could come from an unrelated mistake in the row.
    if (c.rejected) {
        EXPECT_EQ(effect, nullptr) << c.what;
        EXPECT_NE(listing().find("(3) : error C1200: undeclared identifier 'envRotation'"), std::string::npos)
            << c.what << "\n" << listing();
    } else {
        EXPECT_NE(effect, nullptr) << c.what << "\n" << listing();
    }
    // Tests the handle and not c.rejected, so an effect that was created against expectation is
    // released as well.
    if (effect) cgDestroyEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Table, ReachabilityTest, ::testing::ValuesIn(kReaches),
                         [](const ::testing::TestParamInfo<Reach>& info) { return "case" + std::to_string(info.index); });

// Syntax errors count wherever they are.
TEST_F(ReachabilityTest, SyntaxErrorsInUnreachedFunctionsStillFail)
{
    EXPECT_EQ(compile("float unused()\n{\n  return (1 +;\n}\nfloat4 f() : COLOR { return 1; }\n"), nullptr);
    EXPECT_NE(listing().find("(3) : error C1100:"), std::string::npos) << listing();
}

class ListingTest : public CgTest {};

TEST_F(ListingTest, ListsEveryIndependentErrorOnItsOwnLine)
{
    const char* source =
        "float f()\n{\n  return missing;\n}\n"
        "float g()\n{\n  float x = ;\n  return 1;\n}\n"
        "technique T { pass P {\n  ZMWriteEnable = true; } }\n"
        "float used = f() + g();\n";
    EXPECT_EQ(compile(source), nullptr);
    const std::string text = listing();
    // The newline at the end of the search text fixes the whole message, as it does for the state
    // below; for the syntax error between them only line and code are fixed.
    EXPECT_NE(text.find("(3) : error C1200: undeclared identifier 'missing'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(7) : error C1100:"), std::string::npos) << text;
    EXPECT_NE(text.find("(11) : error C1205: unknown state 'ZMWriteEnable'\n"), std::string::npos) << text;
}

// Function bodies are checked as soon as they are parsed, before the
// globals after them are known: names and calls that wait for those globals
// must come out where a walk over the whole effect puts them, after the
// syntax errors and in source order.
TEST_F(ListingTest, BodiesSeeLaterGlobalsAndErrorsKeepTheirOrder)
{
    const char* source =
        "float first(float a)\n"
        "{\n"
        "    float x = a;\n"
        "    float x = a;\n"
        "    x(1);\n"
        "    return later(a) + later(a, a, a) + laterGlobal + missing;\n"
        "}\n"
        "float broken = ;\n"
        "float later(float a) { return a; }\n"
        "float later(float a, float b) { typedef float F; F f = b; return a + f + nope; }\n"
        "float laterGlobal = 2;\n"
        "float last() { return first(1, 2) + lerp(0, 1, 0.5) + undeclaredCall(); }\n"
        "technique T { pass P { VertexProgram = compile arbvp1 last(); } }\n";
    EXPECT_EQ(compile(source), nullptr);
    EXPECT_EQ(listing(),
              "(8) : error C1100: syntax error at token ';', expected an expression\n"
              "(4) : error C1203: redefinition of 'x'\n"
              "(5) : error C1202: 'x' is not a function\n"
              "(6) : error C1207: no overload of 'later' takes 3 arguments\n"
              "(6) : error C1200: undeclared identifier 'missing'\n"
              "(10) : error C1200: undeclared identifier 'nope'\n"
              "(12) : error C1207: no overload of 'first' takes 2 arguments\n"
              "(12) : error C1202: undeclared function 'undeclaredCall'\n");
}

TEST_F(ListingTest, ErrorInAnIncludedFileCarriesItsName)
{
    const ScratchDir dir;
    dir.write("helper.cgh", "float helper()\n{\n  return undefinedThing;\n}\n");
    // The global initialiser calls helper(), which makes its body reached; with the include alone
    // the undeclared name would go unreported.
    dir.write("main.cgfx", "#include \"helper.cgh\"\nfloat a = helper();\n");
    EXPECT_EQ(cgCreateEffectFromFile(context, dir.file("main.cgfx").c_str(), nullptr), nullptr);
    const std::string text = listing();
    EXPECT_NE(text.find("helper.cgh(3) : error C1200: undeclared identifier 'undefinedThing'"), std::string::npos)
        << text;
}

// The library's handler reads every pending error inside the callback; the
// compile failure must still be there for its log afterwards.
TEST_F(ListingTest, CompileErrorOutlivesAHandlerThatClearsErrors)
{
    // Stands for a handler that drains the errors: the loop ends when cgGetError returns
    // CG_NO_ERROR, so nothing is pending when the callback returns.
    cgSetErrorCallback([] {
        while (cgGetError() != CG_NO_ERROR) {
        }
    });
    EXPECT_EQ(compile("float a = ;\n"), nullptr);
    // The first read after the compile must still give the failure, and the second must give
    // nothing, which shows that the error is kept for one more read and not for good.
    EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    EXPECT_NE(cgGetLastListing(context), nullptr);
}

TEST_F(ListingTest, SuccessLeavesNoListingAndNoError)
{
    // Fails on purpose first, so that there is a listing and an error for the later success to be
    // measured against.
    EXPECT_EQ(compile("float a = ;\n"), nullptr);
    EXPECT_NE(cgGetLastListing(context), nullptr);
    // Takes the error of the failed compile away; otherwise the last check could see that one
    // instead of the result of the good compile.
    cgGetError();
    CGeffect effect = compileOk("float a = 1;\n");
    // A success must drop the old listing altogether: null is expected, not an empty string.
    EXPECT_EQ(cgGetLastListing(context), nullptr);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    cgDestroyEffect(effect);
}

TEST_F(ListingTest, StatesAreCheckedOnlyOnceRegistered)
{
    const char* source = "technique T { pass P { FooState = true; } }\n";
    // A second context in which this test registers no states, to compare with the fixture's
    // context, where the same source is refused below.
    CGcontext plain = cgCreateContext();
    CGeffect effect = cgCreateEffect(plain, source, nullptr);
    EXPECT_NE(effect, nullptr) << "without a state catalogue any state is taken";
    cgDestroyContext(plain);

    EXPECT_EQ(compile(source), nullptr);
    ASSERT_NE(cgCreateState(context, "FooState", CG_BOOL), nullptr);
    // Creating the state a second time must still return a usable handle, since its name is read
    // back from it.
    EXPECT_STREQ(cgGetStateName(cgCreateState(context, "FooState", CG_BOOL)), "FooState");
    // The source has not changed since it was refused above, so the registration alone makes it
    // compile.
    effect = compileOk(source);
    cgDestroyEffect(effect);

    EXPECT_EQ(compile("sampler2D s = sampler_state { FooFilter = Linear; };\n"), nullptr);
    ASSERT_NE(cgCreateSamplerState(context, "FooFilter", CG_INT), nullptr);
    // Written in lower case on purpose: a state registered as "FooFilter" must be found whatever
    // the case of its letters.
    effect = compileOk("sampler2D s = sampler_state { foofilter = Linear; };\n");
    cgDestroyEffect(effect);
}

}  // namespace
