// Inputs built to exhaust the front end: deep nesting, long chains, huge
// arrays, floods of errors. Each must end in a compile error or a working
// effect, never in a crash or a hang.
#include <string>
#include <vector>

#include "CgTestSupport.h"

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct DeepInput {
    const char* what;
    std::string source;
    bool compiles;
    int code;  // expected listing code when it does not compile
};

class LimitsTest : public CgTest {};

TEST_F(LimitsTest, DeepOrLongInputs)
{
    const int deep = 100000;
    const DeepInput cases[] = {
        {"nested parentheses", "float a = " + repeat("(", deep) + "1" + repeat(")", deep) + ";\n", false, 1101},
        {"nested blocks", "void f() " + repeat("{", deep) + repeat("}", deep) + "\n", false, 1101},
        {"nested brace lists", "float a[1] = " + repeat("{", deep) + "1" + repeat("}", deep) + ";\n", false, 1101},
        {"prefix operators", "float a = " + repeat("-", deep) + "1;\n", false, 1101},
        {"nested calls", "float f(float x) { return " + repeat("abs(", deep) + "x" + repeat(")", deep) + "; }\n", false, 1101},
        {"nested ternaries", "float a = " + repeat("1 ? 2 : ", deep) + "3;\n", false, 1101},
        {"else-if chain", "float f(float x) { " + repeat("if (x > 1) x = 1; else ", deep) + "x = 0; return x; }\n", false, 1101},
        {"long sum", "float a = 1" + repeat(" + 1", deep) + ";\n", false, 1101},
        {"moderate nesting", "float a = " + repeat("(", 150) + "1" + repeat(")", 150) + ";\n", true, 0},
        {"moderate sum", "float a = 1" + repeat(" + 1", 900) + ";\n", true, 0},
        {"unclosed parentheses", "float a = " + repeat("(", deep) + "\n", false, 1101},
        {"unclosed blocks", "void f() " + repeat("{", deep) + "\n", false, 1101},
        {"huge array", "float a[100000000];\n", false, 1206},
        {"many syntax errors", repeat("float = ;\n", 20000), false, 1100},
        {"many undeclared names", "float f() { return 0" + repeat(" + nope", 500) + "; }\nfloat used = f();\n", false, 1200},
    };
    for (const DeepInput& c : cases) {
        CGeffect e = compile(c.source);
        if (c.compiles) {
            EXPECT_NE(e, nullptr) << c.what << "\n" << listing().substr(0, 300);
        } else {
            EXPECT_EQ(e, nullptr) << c.what;
            EXPECT_NE(listing().find("error C" + std::to_string(c.code)), std::string::npos)
                << c.what << "\n" << listing().substr(0, 300);
            EXPECT_LT(listing().size(), 200000u) << c.what << ": the listing stays bounded";
        }
        if (e) cgDestroyEffect(e);
    }
}

TEST_F(LimitsTest, GlobalsBuiltFromGlobalsAreEvaluatedOnce)
{
    // Evaluated naively, every level would re-evaluate the one below 40
    // times: 40^30 evaluations.
    std::string source = "float g0 = 1;\n";
    for (int i = 1; i <= 30; ++i) {
        source += "float g" + std::to_string(i) + " = 0";
        for (int k = 0; k < 40; ++k) source += " + g" + std::to_string(i - 1) + " * 0.025";
        source += ";\n";
    }
    for (int i = 31; i < 5000; ++i) source += "float g" + std::to_string(i) + " = g" + std::to_string(i - 1) + ";\n";
    source += "float cycleA = cycleB;\nfloat cycleB = cycleA;\nstring s1 = s2;\nstring s2 = s1;\n";
    CGeffect e = compileOk(source);
    float v = 0;
    cgGLGetParameter1f(cgGetNamedEffectParameter(e, "g4999"), &v);
    EXPECT_NEAR(v, 1.0f, 1e-4);
    cgGLGetParameter1f(cgGetNamedEffectParameter(e, "cycleA"), &v);
    EXPECT_EQ(v, 0) << "a cycle is no constant";
    EXPECT_EQ(cgGetStringParameterValue(cgGetNamedEffectParameter(e, "s1")), nullptr);
    cgDestroyEffect(e);
}

TEST_F(LimitsTest, NestedStructsAreMadeOnlyWhenWalked)
{
    // Two members per level, 40 levels: 2^40 leaves if made at once.
    std::string source = "struct S0 { float4 v; };\n";
    for (int i = 1; i <= 40; ++i)
        source += "struct S" + std::to_string(i) + " { S" + std::to_string(i - 1) + " a, b; };\n";
    source += "S40 deep;\n";
    CGeffect e = compileOk(source);
    CGparameter p = cgGetNamedEffectParameter(e, "deep");
    for (int i = 0; i < 40 && p; ++i) p = cgGetNamedStructParameter(p, i % 2 ? "a" : "b");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cgGetParameterType(cgGetNamedStructParameter(p, "v")), CG_FLOAT4);
    EXPECT_NE(cgCreateParameter(context, cgGetNamedUserType(e, "S40")), nullptr);
    cgDestroyEffect(e);
}

TEST_F(LimitsTest, ValueOfAMoreThanDoubleMaxConstantSaturates)
{
    CGeffect e = compileOk("float big = 1e300 * 1e300;\nint wide = 1e30;\nint shifted = 1 << 70;\n");
    float v = 0;
    cgGLGetParameter1f(cgGetNamedEffectParameter(e, "big"), &v);
    EXPECT_GT(v, 1e38f);
    cgGLGetParameter1f(cgGetNamedEffectParameter(e, "wide"), &v);
    EXPECT_GT(v, 1e18f);
    cgDestroyEffect(e);
}

TEST_F(LimitsTest, LargeArraysCostNothingUntilWalked)
{
    CGeffect e = compileOk("float4 bones[1000000];\nstruct S { float4 m[64]; };\nS many[4096];\n");
    CGparameter bones = cgGetNamedEffectParameter(e, "bones");
    EXPECT_EQ(cgGetArraySize(bones, 0), 1000000);
    CGparameter last = cgGetArrayParameter(bones, 999999);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(cgGetParameterName(last), "bones[999999]");
    float v[4] = {1, 1, 1, 1};
    cgGLGetParameter4f(last, v);
    EXPECT_EQ(v[3], 0);
    EXPECT_NE(cgGetNamedEffectParameter(e, "many[4095].m[63]"), nullptr);
    CGparameter array = cgCreateParameterArray(context, CG_FLOAT4, 1000000);
    EXPECT_NE(cgGetArrayParameter(array, 999999), nullptr);
    EXPECT_EQ(cgCreateParameterArray(context, CG_FLOAT4, 1 << 30), nullptr);
    EXPECT_EQ(cgGetError(), CG_INVALID_DIMENSION_ERROR);
    cgDestroyEffect(e);
}

// Without macros the preprocessed tokens never pass their bound, which
// grows with the input: more tokens than its fixed part (16 M) compile.
TEST_F(LimitsTest, PlainEffectAboveSixteenMillionTokensCompiles)
{
    std::string source;
    source.reserve(35u << 20);
    for (int i = 0; i < 2200 * 1024; ++i) source += "; ; ; ; ; ; ; ;\n";
    source += "float last = 1;\n";
    CGeffect e = compileOk(source);
    EXPECT_NE(cgGetNamedEffectParameter(e, "last"), nullptr);
    if (e) cgDestroyEffect(e);
}

// A token holds a name id in 21 bits: past two million names the ids are
// kept beside the tokens. Words and literals met after that point (here the
// distinct literals of bodies that are dropped, then globals) must still
// mean what they spell.
TEST_F(LimitsTest, NamesPastTwoMillionKeepTheirSpelling)
{
    constexpr int kNames = (1 << 21) + 4096;
    constexpr int kPerBody = 4096;
    std::string source;
    source.reserve(std::size_t{kNames} * 14);
    for (int n = 0; n < kNames;) {
        source += "float f" + std::to_string(n) + "(float a)\n{\n";
        for (int k = 0; k < kPerBody; ++k, ++n) source += "a = " + std::to_string(n) + ";\n";
        source += "return a;\n}\n";
    }
    source += "float late = 2;\nfloat later = late + f0(late);\n";
    CGeffect e = compileOk(source);
    CGparameter later = cgGetNamedEffectParameter(e, "later");
    ASSERT_NE(later, nullptr);
    EXPECT_STREQ(cgGetParameterName(later), "later");
    EXPECT_NE(cgGetNamedEffectParameter(e, "late"), nullptr);
    if (e) cgDestroyEffect(e);
}

// User type names belong to the contexts that hold them: a name no live
// context holds is gone, and its number serves the next new name.
TEST_F(LimitsTest, UserTypeNamesLiveWithTheirContext)
{
    CGtype first = CG_UNKNOWN_TYPE;
    for (int i = 0; i < 50; ++i) {
        CGcontext other = cgCreateContext();
        const std::string name = "OnlyHere" + std::to_string(i);
        CGeffect e = cgCreateEffect(other, ("struct " + name + " { float a; };\n" + name + " v;\n").c_str(), nullptr);
        ASSERT_NE(e, nullptr);
        const CGtype type = cgGetNamedUserType(e, name.c_str());
        EXPECT_STREQ(cgGetTypeString(type), name.c_str());
        if (i == 0) first = type;
        EXPECT_EQ(type, first) << "the number of a name that is gone is used again";
        cgDestroyEffect(e);
        EXPECT_STREQ(cgGetTypeString(type), name.c_str()) << "the context still holds it";
        cgDestroyContext(other);
        EXPECT_STREQ(cgGetTypeString(type), "unknown");
    }
    // Two contexts that declare the same name share its number.
    CGeffect a = compileOk("struct Shared { float a; };\n");
    CGcontext other = cgCreateContext();
    CGeffect b = cgCreateEffect(other, "struct Shared { float b; };\nstruct Mine { float c; };\n", nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(cgGetNamedUserType(a, "Shared"), cgGetNamedUserType(b, "Shared"));
    EXPECT_EQ(cgGetNumUserTypes(b), 2);
    EXPECT_EQ(cgGetUserType(b, 1), cgGetNamedUserType(b, "Mine"));
    EXPECT_EQ(cgGetUserType(b, 2), CG_UNKNOWN_TYPE);
    EXPECT_EQ(cgGetError(), CG_OUT_OF_ARRAY_BOUNDS_ERROR);
    cgDestroyContext(other);
    EXPECT_STREQ(cgGetTypeString(cgGetNamedUserType(a, "Shared")), "Shared");
    cgDestroyEffect(a);
}

// Effects of one context that define the same name share its number; a
// parameter the context creates of that type has the members of the latest
// definition.
TEST_F(LimitsTest, LatestDefinitionOfANameIsTheContextsOwn)
{
    CGcontext own = cgCreateContext();
    CGeffect first = cgCreateEffect(own, "struct Redefined { float a; };\n", nullptr);
    CGeffect second = cgCreateEffect(own, "struct Redefined { float b; float c; };\n", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const CGtype type = cgGetNamedUserType(second, "Redefined");
    EXPECT_EQ(cgGetNamedUserType(first, "Redefined"), type);
    CGparameter made = cgCreateParameter(own, type);
    ASSERT_NE(made, nullptr);
    CGparameter member = cgGetFirstStructParameter(made);
    ASSERT_NE(member, nullptr);
    EXPECT_STREQ(cgGetParameterName(member), "b");
    member = cgGetNextParameter(member);
    ASSERT_NE(member, nullptr);
    EXPECT_STREQ(cgGetParameterName(member), "c");
    EXPECT_EQ(cgGetNextParameter(member), nullptr);
    cgDestroyContext(own);
}

// A parameter the context makes of an effect's struct keeps the types of its
// members, nested structs and arrays of them included, after the effect is
// destroyed and after another effect has given the names new definitions.
TEST_F(LimitsTest, CreatedStructKeepsItsMemberTypesAfterItsEffect)
{
    CGcontext own = cgCreateContext();
    const char* source = "struct Inner { float3 v : Normal; };\nstruct Outer { Inner inner[2]; float w; };\n";
    CGeffect e = cgCreateEffect(own, source, nullptr);
    ASSERT_NE(e, nullptr);
    const CGtype outer = cgGetNamedUserType(e, "Outer");
    const CGtype inner = cgGetNamedUserType(e, "Inner");
    CGparameter made = cgCreateParameter(own, outer);
    ASSERT_NE(made, nullptr);
    cgDestroyEffect(e);
    CGeffect redefining = cgCreateEffect(own, "struct Inner { int i; };\nstruct Outer { float4 z; };\n", nullptr);
    ASSERT_NE(redefining, nullptr);
    cgDestroyEffect(redefining);

    CGparameter array = cgGetFirstStructParameter(made);
    ASSERT_NE(array, nullptr);
    EXPECT_STREQ(cgGetParameterName(array), "inner");
    EXPECT_EQ(cgGetArraySize(array, 0), 2);
    CGparameter element = cgGetArrayParameter(array, 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(cgGetParameterNamedType(element), inner);
    CGparameter v = cgGetFirstStructParameter(element);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(cgGetParameterName(v), "v");
    EXPECT_STREQ(cgGetParameterSemantic(v), "NORMAL");
    EXPECT_EQ(cgGetParameterType(v), CG_FLOAT3);
    CGparameter w = cgGetNextParameter(array);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(cgGetParameterName(w), "w");
    cgDestroyContext(own);
}

// Many names held by contexts that overlap and go in any order: each name
// still held keeps its number and its string, and every name let go reads as
// unknown. The larger count makes the tables of the names (the token list's,
// the process's, each effect's and each context's) outgrow the size from
// which they fetch slots ahead.
TEST_F(LimitsTest, ManyUserTypeNamesReleasedInAnyOrder)
{
    for (const int names : {900, 33000}) {
        SCOPED_TRACE(names);
        const auto name = [](int i) { return "Many" + std::to_string(i); };
        struct Holder {
            int first, end, step;
            CGcontext context = nullptr;
        };
        Holder holders[] = {{0, names * 2 / 3, 1}, {names / 3, names, 1}, {0, names, 3}};
        std::vector<CGtype> number(static_cast<std::size_t>(names), CG_UNKNOWN_TYPE);
        for (Holder& h : holders) {
            h.context = cgCreateContext();
            std::string source;
            for (int i = h.first; i < h.end; i += h.step) source += "struct " + name(i) + " { float a; };\n";
            // Two effects of one context hold the same names.
            for (int copy = 0; copy < 2; ++copy) {
                CGeffect e = cgCreateEffect(h.context, source.c_str(), nullptr);
                ASSERT_NE(e, nullptr);
                for (int i = h.first; i < h.end; i += h.step) {
                    const CGtype t = cgGetNamedUserType(e, name(i).c_str());
                    if (number[i] == CG_UNKNOWN_TYPE) number[i] = t;
                    ASSERT_EQ(t, number[i]) << name(i);
                }
                if (copy == 0) cgDestroyEffect(e);
            }
        }
        const auto held = [&](int i, const bool* live) {
            for (int k = 0; k < 3; ++k)
                if (live[k] && i >= holders[k].first && i < holders[k].end &&
                    (i - holders[k].first) % holders[k].step == 0)
                    return true;
            return false;
        };
        bool live[] = {true, true, true};
        for (int gone : {1, 0, 2}) {
            cgDestroyContext(holders[gone].context);
            live[gone] = false;
            std::string stillHeld;
            for (int i = 0; i < names; ++i) {
                ASSERT_STREQ(cgGetTypeString(number[i]), held(i, live) ? name(i).c_str() : "unknown") << name(i);
                if (held(i, live)) stillHeld += "struct " + name(i) + " { float b; };\n";
            }
            if (stillHeld.empty()) continue;
            // A new context that declares them finds them under their numbers.
            CGcontext probe = cgCreateContext();
            CGeffect e = cgCreateEffect(probe, stillHeld.c_str(), nullptr);
            ASSERT_NE(e, nullptr);
            for (int i = 0; i < names; ++i) {
                if (held(i, live)) {
                    ASSERT_EQ(cgGetNamedUserType(e, name(i).c_str()), number[i]) << name(i);
                }
            }
            cgDestroyContext(probe);
        }
    }
}

}  // namespace
