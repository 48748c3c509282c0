// The reflection rules the library relies on: semantics, types, initial
// values, annotation getters, parameter order and names.
#include <cmath>
#include <vector>

#include "CgTestSupport.h"

namespace {

// Shared ground of the reflection tests: a test first compiles its source into `effect`, then asks
// about it through these helpers. They look names up in `effect` on each call, so it must be set
// before the first of them runs.
class ReflectionTest : public CgTest {
protected:
    CGparameter param(const char* name)
    {
        // The name may be a path such as "o.inner.uv" or "list[1].inner"; members and elements are
        // found through the same call as whole parameters.
        CGparameter p = cgGetNamedEffectParameter(effect, name);
        // ASSERT_NE needs a function returning void, so a failed lookup is only recorded here and
        // the null handle still goes back to the caller.
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    std::vector<float> values(const char* name)
    {
        // Sixteen floats hold the largest single value, a 4x4 matrix; a bigger array would not
        // fit.
        float v[16] = {};
        // The getter returns how many values it gave, and the vector takes just that many, so its
        // size also tells the parameter's component count. Matrices come row by row.
        const int n = cgGetParameterValuefr(param(name), 16, v);
        return std::vector<float>(v, v + n);
    }
    CGannotation annotation(const char* parameter, const char* name)
    {
        CGannotation a = cgGetNamedParameterAnnotation(param(parameter), name);
        EXPECT_NE(a, nullptr) << parameter << "." << name;
        return a;
    }
    CGeffect effect = nullptr;
};

// One upper-case letter anywhere turns the whole semantic to upper case, so Position becomes
// POSITION, while a text without one, such as texcoord0, stays as written. Struct members follow
// the same rule, and a parameter without a semantic gives an empty text, not null.
TEST_F(ReflectionTest, SemanticsAreUpperCasedWhenTheyHoldAnUpperCaseLetter)
{
    effect = compileOk(
        "float4 a : position;\nfloat4 b : Position;\nfloat4 c : POSITION;\nfloat3 d : LightColor;\n"
        "float3 e : texcoord0;\nfloat f;\nstruct S { float3 p : Direction; float q : intensity; };\nS s;\n");
    const std::pair<const char*, const char*> cases[] = {
        {"a", "position"}, {"b", "POSITION"}, {"c", "POSITION"}, {"d", "LIGHTCOLOR"}, {"e", "texcoord0"}, {"f", ""},
        {"s.p", "DIRECTION"}, {"s.q", "intensity"},
    };
    for (const auto& [name, semantic] : cases) EXPECT_STREQ(cgGetParameterSemantic(param(name)), semantic) << name;
}

TEST_F(ReflectionTest, TypesAreReportedExactly)
{
    effect = compileOk(
        "float a; float2 b; float3 c; float4 d; float1 e; half3 f; fixed g; int h; int2 i; bool j; bool4 k;\n"
        "float4x4 l; float3x2 m; half2x2 n; sampler1D o; sampler2D p; sampler3D q; samplerRECT r; samplerCUBE s;\n"
        "sampler t; texture u; string v; struct S { float x; }; S w; float x[2]; uint y; sampler2DARRAY z;\n");
    // A few answers are easy to mix up: float1 has a number apart from float, a struct variable
    // reports CG_STRUCT and not its own type, and an array reports CG_ARRAY and not its element
    // type.
    const std::pair<const char*, CGtype> cases[] = {
        {"a", CG_FLOAT}, {"b", CG_FLOAT2}, {"c", CG_FLOAT3}, {"d", CG_FLOAT4}, {"e", CG_FLOAT1}, {"f", CG_HALF3},
        {"g", CG_FIXED}, {"h", CG_INT}, {"i", CG_INT2}, {"j", CG_BOOL}, {"k", CG_BOOL4}, {"l", CG_FLOAT4x4},
        {"m", CG_FLOAT3x2}, {"n", CG_HALF2x2}, {"o", CG_SAMPLER1D}, {"p", CG_SAMPLER2D}, {"q", CG_SAMPLER3D},
        {"r", CG_SAMPLERRECT}, {"s", CG_SAMPLERCUBE}, {"t", CG_SAMPLER}, {"u", CG_TEXTURE}, {"v", CG_STRING},
        {"w", CG_STRUCT}, {"x", CG_ARRAY}, {"y", CG_UINT}, {"z", CG_SAMPLER2DARRAY},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(cgGetParameterType(param(name)), type) << name;
    // The fixed numbers the library relies on.
    EXPECT_EQ(CG_FLOAT, 1045);
    EXPECT_EQ(CG_FLOAT4, 1048);
    EXPECT_EQ(CG_SAMPLER1D, 1065);
    EXPECT_EQ(CG_SAMPLERCUBE, 1069);
    EXPECT_EQ(CG_INT, 1093);
    EXPECT_EQ(CG_BOOL, 1114);
    EXPECT_EQ(CG_STRING, 1135);
    EXPECT_EQ(CG_COMPILE_MANUAL, 4114);
    EXPECT_STREQ(cgGetTypeString(CG_FLOAT4x4), "float4x4");
    EXPECT_STREQ(cgGetTypeString(CG_HALF3), "half3");
    EXPECT_EQ(cgGetType("float3x2"), CG_FLOAT3x2);
    // The plain type of w is only CG_STRUCT; the named type carries the struct's own number, which
    // leads back to its name.
    EXPECT_STREQ(cgGetTypeString(cgGetParameterNamedType(param("w"))), "S");
    // float3x2 means three rows of two columns.
    EXPECT_EQ(cgGetParameterRows(param("m")), 3);
    EXPECT_EQ(cgGetParameterColumns(param("m")), 2);
    // A vector counts as a single row, with its components as columns.
    EXPECT_EQ(cgGetParameterRows(param("c")), 1);
    EXPECT_EQ(cgGetParameterColumns(param("c")), 3);
}

TEST_F(ReflectionTest, InitialValuesAreEvaluatedAsConstants)
{
    // Several initializers test the reading of numbers as much as the arithmetic: "1..xxx" is the
    // number "1." followed by a swizzle, 017 is octal and gives 15, and "3h" carries a suffix. 1/2
    // and 5 / 2 divide as integers, giving 0 and 2 even where the target is a float.
    effect = compileOk(R"(
        static const float K = 2;
        #define PI 3.14159265
        float halfInt = 1/2;
        float halfFloat = 1.0/2;
        int three = 3;
        int truncated = 7.9;
        bool yes = true;
        bool fromNumber = 2;
        float none;
        float4 noneVector;
        float3 smeared = 2;
        float4 built = float4(float3(1, 2, 3), 4);
        float2 braces = {1, 2,};
        float scaled = K * 3;
        float4 swizzled = float4(1, 2, 3, 4).wzyx;
        float3 negated = -float3(1, 2, 3);
        float2x2 rows = {1, 2, 3, 4};
        float angle = PI / 2;
        float3 smearSwizzle = 1..xxx;
        float cast = (float)(5 / 2);
        float picked = true ? 4 : 5;
        float arr[3] = {1, 2, 3};
        float unsized[] = {4, 5};
        float leadingDot = .5;
        float trailingDot = 2.;
        float suffixed = 3h;
        float exponent = 1.5e2f;
        float fraction = 12.25f;
        float manyDigits = 0.1234567890123456789;
        int hex = 0x1F;
        int octal = 017;
    )");
    // The target type converts last: 7.9 becomes 7 in an int, 2 becomes 1 in a bool, and a lone 2
    // fills all three components of a float3. A parameter without an initializer reads as zeros.
    // The two arrays are left out here and checked after the loop.
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"halfInt", {0}},
        {"halfFloat", {0.5f}},
        {"three", {3}},
        {"truncated", {7}},
        {"yes", {1}},
        {"fromNumber", {1}},
        {"none", {0}},
        {"noneVector", {0, 0, 0, 0}},
        {"smeared", {2, 2, 2}},
        {"built", {1, 2, 3, 4}},
        {"braces", {1, 2}},
        {"scaled", {6}},
        {"swizzled", {4, 3, 2, 1}},
        {"negated", {-1, -2, -3}},
        {"rows", {1, 2, 3, 4}},
        {"angle", {1.5707963f}},
        {"smearSwizzle", {1, 1, 1}},
        {"cast", {2}},
        {"picked", {4}},
        {"leadingDot", {0.5f}},
        {"trailingDot", {2}},
        {"suffixed", {3}},
        {"exponent", {150}},
        {"fraction", {12.25f}},
        {"manyDigits", {0.12345679f}},
        {"hex", {31}},
        {"octal", {15}},
    };
    for (const auto& [name, want] : cases) {
        const std::vector<float> got = values(name);
        // The test must stop on a wrong size, because the loop below indexes `got` by the length
        // of `want`.
        ASSERT_EQ(got.size(), want.size()) << name;
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << name << "[" << i << "]";
    }
    // K still takes part in constant evaluation, as `scaled` shows with 2 * 3 = 6, but it cannot
    // be found by name.
    EXPECT_EQ(cgGetNamedEffectParameter(effect, "K"), nullptr) << "static globals are no parameters";
    // Starting from -1, a value no element holds, shows whether the getter wrote at all.
    float one = -1;
    cgGLGetParameter1f(cgGetArrayParameter(param("arr"), 2), &one);
    EXPECT_EQ(one, 3);
    EXPECT_EQ(cgGetArraySize(param("unsized"), 0), 2) << "the size comes from the initializer";

    // The N-float getters write N components, the rest of the buffer stays.
    float buffer[4] = {9, 9, 9, 9};
    cgGLGetParameter2f(param("built"), buffer);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 9);
    float small[4] = {9, 9, 9, 9};
    cgGLGetParameter4f(param("braces"), small);
    EXPECT_EQ(small[1], 2);
    EXPECT_EQ(small[2], 9) << "a float2 gives two components";
}

TEST_F(ReflectionTest, AnnotationGettersFollowTheirTypes)
{
    // The list mixes types on purpose, with two special entries: `default` is a keyword used as a
    // name, and the two adjacent literals of Joined become one text.
    effect = compileOk(R"(
        float p <
            int UIMax = 16;
            bool Flag = true;
            string UIMin = "text";
            float3 Range = float3(1, 2, 3);
            float2 Size = { 1024, 512 };
            float Step = -0.25;
            string Empty;
            string Joined = "a," "b,";
            string default = "d.tga";
            half Soft = 0.5;
        > = 1;
    )");
    // The count starts at -1, which no getter should report, so the first check proves that it is
    // written.
    int n = -1;
    // The float getter converts: an int annotation reads as 16.0 here, and a bool one as 1.0
    // further down.
    const float* f = cgGetFloatAnnotationValues(annotation("p", "UIMax"), &n);
    // The count is asserted before the values are read, so a getter that reports none ends the
    // test instead of leading to a read through a null pointer.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(f[0], 16);
    const int* ints = cgGetIntAnnotationValues(annotation("p", "UIMax"), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ints[0], 16);
    f = cgGetFloatAnnotationValues(annotation("p", "Flag"), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(f[0], 1);
    const int* bools = cgGetBoolAnnotationValues(annotation("p", "Flag"), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(bools[0], 1);
    // `n` still holds 1 from the call before, so the 0 expected next must come from this failing
    // call.
    EXPECT_EQ(cgGetFloatAnnotationValues(annotation("p", "UIMin"), &n), nullptr);
    EXPECT_EQ(n, 0) << "a string gives no float";
    EXPECT_STREQ(cgGetStringAnnotationValue(annotation("p", "UIMin")), "text");
    EXPECT_EQ(cgGetStringAnnotationValue(annotation("p", "UIMax")), nullptr) << "not a string";
    EXPECT_EQ(cgGetIntAnnotationValues(annotation("p", "Step"), &n), nullptr);
    EXPECT_EQ(n, 0) << "the int getter gives only ints";
    f = cgGetFloatAnnotationValues(annotation("p", "Range"), &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(f[2], 3);
    f = cgGetFloatAnnotationValues(annotation("p", "Size"), &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(f[0], 1024);
    f = cgGetFloatAnnotationValues(annotation("p", "Step"), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(f[0], -0.25f);
    // A string declared without a value gives null, the same answer as an annotation that is no
    // string, so the result alone cannot tell the two apart.
    EXPECT_EQ(cgGetStringAnnotationValue(annotation("p", "Empty")), nullptr);
    EXPECT_STREQ(cgGetStringAnnotationValue(annotation("p", "Joined")), "a,b,");
    EXPECT_STREQ(cgGetStringAnnotationValue(annotation("p", "default")), "d.tga");
    // The declared type is kept as half, not widened to float.
    EXPECT_EQ(cgGetAnnotationType(annotation("p", "Soft")), CG_HALF);
    EXPECT_EQ(cgGetNamedParameterAnnotation(param("p"), "uimax"), nullptr) << "names are case-sensitive";
    // Walked in source order.
    std::vector<std::string> names;
    for (CGannotation a = cgGetFirstParameterAnnotation(param("p")); a; a = cgGetNextAnnotation(a))
        names.push_back(cgGetAnnotationName(a));
    const std::vector<std::string> want = {"UIMax", "Flag", "UIMin", "Range", "Size", "Step", "Empty", "Joined", "default", "Soft"};
    EXPECT_EQ(names, want);
}

TEST_F(ReflectionTest, ParametersAreTheNonStaticGlobalsInOrder)
{
    // The static, varying and in globals drop out of the walk, and so does the function; a const
    // global stays, as only static hides it. Names like texture and linear are also words of the
    // language or state values, yet serve as parameter names. `late` stands after the technique
    // and `s` is declared together with its struct, and both must still be listed.
    effect = compileOk(R"(
        float a, b;
        static float hidden = 1;
        varying float4 streamed;
        in float4 input;
        const float k = 2;
        float f(float x) { return x * k; }
        sampler2D texture = sampler_state { MinFilter = Linear; };
        string name = "n";
        bool linear = true;
        technique main { pass { DepthTestEnable = linear; } }
        float late;
        struct S { float m; } s;
    )");
    std::vector<std::string> names;
    // The second walk must give the same list, so walking may not use up or reorder anything in
    // the effect.
    for (int walk = 0; walk < 2; ++walk) {
        names.clear();
        for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p))
            names.push_back(cgGetParameterName(p));
        const std::vector<std::string> want = {"a", "b", "k", "texture", "name", "linear", "late", "s"};
        EXPECT_EQ(names, want);
    }
    EXPECT_STREQ(cgGetStringParameterValue(param("name")), "n");
    CGtechnique t = cgGetNamedTechnique(effect, "main");
    ASSERT_NE(t, nullptr);
    // Technique names are matched with their case.
    EXPECT_EQ(cgGetNamedTechnique(effect, "Main"), nullptr);
    // A pass without a name gives an empty text, not null.
    EXPECT_STREQ(cgGetPassName(cgGetFirstPass(t)), "") << "an unnamed pass";
}

TEST_F(ReflectionTest, TechniquesPassesAndStateAssignments)
{
    // The source strays from the usual spelling: Technique and PASS are capitalized, semicolons
    // follow closing braces, and the sampler state begins with a small letter. All of it must
    // compile.
    effect = compileOk(R"(
        float4 LampPos;
        float4 vs(float4 p : POSITION, uniform float4 l) : POSITION { return p + l; }
        sampler2D tex = sampler_state { minFilter = LinearMipMapLinear; Texture = <tex>; };
        Technique First < string Script = "x"; > {
            PASS p0 < int order = 1; > {
                LightPosition[3] = LampPos;
                BlendFunc = { SrcAlpha, OneMinusSrcAlpha };
                VertexProgram = compile arbvp1 vs(LampPos);
                GeometryProgram = NULL;
            };
            pass p1 { }
        };
        technique Second { pass { DepthFunc = LEqual; } }
    )");
    CGtechnique first = cgGetFirstTechnique(effect);
    CGtechnique second = cgGetNextTechnique(first);
    EXPECT_STREQ(cgGetTechniqueName(first), "First");
    EXPECT_STREQ(cgGetTechniqueName(second), "Second");
    EXPECT_EQ(cgGetNextTechnique(second), nullptr);
    EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedTechniqueAnnotation(first, "Script")), "x");
    CGpass p0 = cgGetNamedPass(first, "p0");
    ASSERT_NE(p0, nullptr);
    // Handles are compared directly: the pass reached by walking and the one found by name must be
    // the same handle.
    EXPECT_EQ(cgGetNextPass(p0), cgGetNamedPass(first, "p1"));
    int n = 0;
    EXPECT_EQ(cgGetIntAnnotationValues(cgGetFirstPassAnnotation(p0), &n)[0], 1);
    CGstateassignment s = cgGetFirstStateAssignment(p0);
    // The index written in the source is part of the state's name and is also available as a
    // number.
    EXPECT_STREQ(cgGetStateAssignmentStateName(s), "LightPosition[3]");
    EXPECT_EQ(cgGetStateAssignmentIndex(s), 3);
    EXPECT_STREQ(cgGetStateAssignmentValueString(s), "LampPos");
    s = cgGetNextStateAssignment(s);
    // The value text is rebuilt from its tokens with one space between them, not copied from the
    // source; hence the space before the comma, and those around the parentheses of the compile
    // expression below.
    EXPECT_STREQ(cgGetStateAssignmentValueString(s), "{ SrcAlpha , OneMinusSrcAlpha }");
    s = cgGetNextStateAssignment(s);
    EXPECT_STREQ(cgGetStateAssignmentValueString(s), "compile arbvp1 vs ( LampPos )");
    s = cgGetNextStateAssignment(s);
    EXPECT_STREQ(cgGetStateAssignmentStateName(s), "GeometryProgram");
    // p0 has four assignments, and the walk must end there rather than run on into p1.
    EXPECT_EQ(cgGetNextStateAssignment(s), nullptr);
    // The source spells this state minFilter, yet it is found as MinFilter: case does not count
    // here, unlike for techniques and annotations.
    CGstateassignment filter = cgGetNamedSamplerStateAssignment(param("tex"), "MinFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_STREQ(cgGetStateAssignmentValueString(filter), "LinearMipMapLinear");
}

TEST_F(ReflectionTest, StructsArraysAndPaths)
{
    // The initializer of `o` nests one brace group per member: {1, 2, 3} goes to color, {4, 5} to
    // inner.uv and {6, 7} to weights. The typedefs stack array sizes: Rows is four float4, Blocks
    // is two Rows, and blocks is three Blocks.
    effect = compileOk(R"(
        struct Inner { float2 uv; };
        struct Outer { float3 color; Inner inner; float weights[2]; };
        Outer o < Inner hint; > = { {1, 2, 3}, {4, 5}, {6, 7} };
        Outer list[2];
        float4 grid[2][3];
        typedef float3 Colour;
        Colour tint = {0.5, 0.25, 0.125};
        typedef float4 Rows[4];
        typedef Rows Blocks[2];
        Blocks blocks[3];
        typedef struct { float a; } Anon;
        Anon anon;
    )");
    // Dimensions gathered through typedefs are numbered from the outside in: the variable's own 3
    // first, then 2 from Blocks, then 4 from Rows.
    EXPECT_EQ(cgGetArrayDimension(param("blocks")), 3);
    EXPECT_EQ(cgGetArraySize(param("blocks"), 0), 3);
    EXPECT_EQ(cgGetArraySize(param("blocks"), 1), 2);
    EXPECT_EQ(cgGetArraySize(param("blocks"), 2), 4);
    // Only after all three indices is the element type reached; the path uses the same
    // outer-to-inner order.
    EXPECT_EQ(cgGetParameterType(param("blocks[2][1][3]")), CG_FLOAT4);
    // A struct without a name of its own takes the name its typedef gives it.
    EXPECT_STREQ(cgGetTypeString(cgGetParameterNamedType(param("anon"))), "Anon");
    EXPECT_NE(cgGetNamedUserType(effect, "Anon"), CG_UNKNOWN_TYPE);
    EXPECT_EQ(cgGetAnnotationType(annotation("o", "hint")), cgGetNamedUserType(effect, "Inner"))
        << "an annotation of a user type has that type's number";
    EXPECT_EQ(cgGetParameterType(param("o.inner.uv")), CG_FLOAT2);
    float v[4] = {};
    cgGLGetParameter2f(param("o.inner.uv"), v);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 5);
    // weights was given {6, 7}, so element 1 holds 7; v[1] keeps its old value, as one component
    // is written.
    cgGLGetParameter1f(param("o.weights[1]"), v);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(cgGetParameterType(param("list[1].inner")), CG_STRUCT);
    EXPECT_EQ(cgGetArrayDimension(param("grid")), 2);
    EXPECT_EQ(cgGetArraySize(param("grid"), 1), 3);
    EXPECT_EQ(cgGetParameterType(param("grid[1][2]")), CG_FLOAT4);
    // A typedef of a vector reports the vector type beneath it, not a user type.
    EXPECT_EQ(cgGetParameterType(param("tint")), CG_FLOAT3);
    std::vector<std::string> members;
    // Stepping from a member leads to its sibling and stops at the end of the struct; the walk
    // does not descend, so uv of `inner` is not listed.
    for (CGparameter m = cgGetFirstStructParameter(param("o")); m; m = cgGetNextParameter(m))
        members.push_back(cgGetParameterName(m));
    EXPECT_EQ(members, (std::vector<std::string>{"color", "inner", "weights"}));
    // These two call the library directly because param() would record a failure on null, and null
    // is the right answer for an unknown member and for an index past the two elements of `list`.
    EXPECT_EQ(cgGetNamedEffectParameter(effect, "o.missing"), nullptr);
    EXPECT_EQ(cgGetNamedEffectParameter(effect, "list[9]"), nullptr);
}

TEST_F(ReflectionTest, MemberNamesAndSemanticsOfManyStructs)
{
    // Names and semantics repeat across the structs and many are distinct
    // within each: every member reads back its own.
    const auto memberName = [](int type, int m) { return "m" + std::to_string(m % 2 ? m : m + type * 100); };
    // Every third member, starting with 0, has no semantic; the others cycle through five, so
    // member 7 gets TEXCOORD2 and so does member 2.
    const auto semantic = [](int m) { return m % 3 ? "TEXCOORD" + std::to_string(m % 5) : std::string(); };
    std::string source;
    for (int type = 0; type < 3; ++type) {
        source += "struct T" + std::to_string(type) + " {";
        // Odd members share their names across the structs and even ones do not: in T2, member 4
        // is m204 and member 5 is m5.
        for (int m = 0; m < 70; ++m) {
            // Every fourth member, from 0 on, is a float2, so types vary along with names and
            // semantics.
            source += " float" + std::string(m % 4 ? "" : "2") + " " + memberName(type, m);
            if (!semantic(m).empty()) source += " : " + semantic(m);
            source += ";";
        }
        source += " };\nT" + std::to_string(type) + " p" + std::to_string(type) + ";\n";
    }
    effect = compileOk(source);
    for (int type = 0; type < 3; ++type) {
        // The temporary string behind c_str() lives until the end of this statement, which covers
        // the lookup.
        CGparameter m = cgGetFirstStructParameter(param(("p" + std::to_string(type)).c_str()));
        // The handle and the index advance together, so each member is compared with what the
        // generator wrote at the same place.
        for (int i = 0; i < 70; ++i, m = cgGetNextParameter(m)) {
            ASSERT_NE(m, nullptr) << type << " " << i;
            // One side is a std::string, so the texts are compared; two plain char pointers would
            // compare addresses.
            EXPECT_EQ(cgGetParameterName(m), memberName(type, i));
            EXPECT_EQ(cgGetParameterSemantic(m), semantic(i));
            EXPECT_EQ(cgGetParameterType(m), i % 4 ? CG_FLOAT : CG_FLOAT2);
        }
        // After 70 steps nothing may be left: a walk that ran on into another struct would show
        // here.
        EXPECT_EQ(m, nullptr);
    }
}

TEST_F(ReflectionTest, UserTypesListedAndFound)
{
    // Listed: the types named outside a function body, uniform blocks
    // aside; a block is still known by its number.
    effect = compileOk(R"(
        interface Shade { float4 at(); };
        struct Lit : Shade { float4 c; float4 at() { return c; } };
        uniform Block { float4 tint; } block : BUFFER[0];
        typedef struct { float a; } Named;
        float4 f() { struct Local { float b; } l; l.b = 1; return l.b; }
        struct Last { Lit lit; };
    )");
    // The order is that of declaration. A typedef's struct is listed under the typedef's name,
    // while Block and the function's Local do not appear.
    std::vector<std::string> listed;
    for (int i = 0; i < cgGetNumUserTypes(effect); ++i) listed.push_back(cgGetTypeString(cgGetUserType(effect, i)));
    EXPECT_EQ(listed, (std::vector<std::string>{"Shade", "Lit", "Named", "Last"}));
    EXPECT_EQ(cgGetNamedUserType(effect, "Block"), CG_UNKNOWN_TYPE);
    EXPECT_EQ(cgGetNamedUserType(effect, "Local"), CG_UNKNOWN_TYPE);
    const CGtype shade = cgGetNamedUserType(effect, "Shade");
    // The interface a struct implements is reported as its parent.
    EXPECT_EQ(cgGetUserTypeParent(effect, cgGetNamedUserType(effect, "Lit")), shade);
    EXPECT_EQ(cgIsInterfaceType(effect, shade), CG_TRUE);
    EXPECT_EQ(cgIsInterfaceType(effect, cgGetNamedUserType(effect, "Last")), CG_FALSE);
    // Reading the error also clears it, so whatever the earlier lookups left behind is not blamed
    // on the next call.
    cgGetError();
    // The unknown type is the answer here although Last itself is known; the absence of an error
    // is what marks this as a valid question.
    EXPECT_EQ(cgGetUserTypeParent(effect, cgGetNamedUserType(effect, "Last")), CG_UNKNOWN_TYPE);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR) << "a known type without a parent";
}

TEST_F(ReflectionTest, AMemberNameAndASemanticSpelledAlikeKeepTheirOwnCase)
{
    // Members and semantics share spellings on purpose, even crosswise: in B, `position` has the
    // semantic Color and `Color` has position. Upper-casing a semantic must not touch a name
    // spelled the same, or the paths looked up below would no longer be found.
    effect = compileOk(R"(
        struct A { float Color : Color; float4 position : position; float4 Position : Position; };
        struct B { float position : Color; float Color : position; float4 v : register(C0); };
        A a;
        B b;
    )");
    struct Case {
        const char* path;
        const char* semantic;
    } cases[] = {
        {"a.Color", "COLOR"}, {"a.position", "position"}, {"a.Position", "POSITION"},
        {"b.position", "COLOR"}, {"b.Color", "position"}, {"b.v", "REGISTER(C0)"},
    };
    // In b.v the capital C of C0 is enough to upper-case the whole text, including the word
    // register.
    for (const Case& c : cases) EXPECT_STREQ(cgGetParameterSemantic(param(c.path)), c.semantic) << c.path;
}

}  // namespace
