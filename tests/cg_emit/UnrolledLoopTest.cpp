// Loops over a specialised interface array are written once per element,
// each copy calling its element's method; any loop whose copies could
// behave otherwise than the loop stays a loop.
#include "EmitTestSupport.h"

using namespace emittest;

namespace {

// Wraps one loop statement in a complete effect: the text lands inside fp, where res, n, lights,
// weights, count and bump are all in scope. Warm multiplies by n.x and Cold by n.y, so the two
// implementations cannot be mistaken for one another in the output.
std::string effectWith(const std::string& loop)
{
    return R"(
interface Light { float3 shade(float3 n); };
struct Warm : Light { float3 tint; float3 shade(float3 n) { return tint * n.x; } };
struct Cold : Light { float3 tint; float3 shade(float3 n) { return tint * n.y; } };
Light lights[];
float weights[4];
int count;
void bump(inout int k) { k++; }
float4 fp(float3 n : TEXCOORD0) : COLOR
{
    float3 res = 0;
    )" + loop + R"(
    return float4(res, 1);
}
technique T { pass P { FragmentProgram = compile arbfp1 fp(); } }
)";
}

std::size_t occurrences(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    // The search goes on one character after each match, not after its end, so overlapping matches
    // count as well: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(UnrolledLoops, OnlyLoopsThatCopiesReproduceAreUnrolled)
{
    TEQ_REQUIRE_VALIDATOR();
    struct Case {
        const char* what;
        const char* loop;
        // Zero means the loop vanishes without leaving a copy, as for the range from 2 up to but
        // excluding 2.
        int copies;  // -1: stays a loop
    };
    // Each loop that stays has one property that rules copies out. A break or continue would have
    // no loop left to act on, and a write to i counts even when it changes nothing, as with i +=
    // 0. The break in the j loop leaves just that loop, so the outer one can still be copied.
    const Case cases[] = {
        {"over lights.length", "for (int i = 0; i < lights.length; i++) res += lights[i].shade(n);", 3},
        {"<= and ++i, from 1", "for (int i = 1; i <= 2; ++i) res += lights[i].shade(n) * weights[i];", 2},
        {"i += 1", "for (int i = 0; i < 3; i += 1) { res += lights[i].shade(n); }", 3},
        {"a break of an inner loop",
         "for (int i = 0; i < 3; i++) { for (int j = 0; j < 4; j++) { if (j == i) break; res += 0.1; } res += lights[i].shade(n); }",
         3},
        {"an empty range", "for (int i = 2; i < 2; i++) res += lights[i].shade(n);", 0},
        {"the counter written", "for (int i = 0; i < 3; i++) { res += lights[i].shade(n); i += 0; }", -1},
        {"the counter passed on", "for (int i = 0; i < 3; i++) { res += lights[i].shade(n); bump(i); }", -1},
        {"a break", "for (int i = 0; i < 3; i++) { res += lights[i].shade(n); if (res.x > 1) break; }", -1},
        {"a continue", "for (int i = 0; i < 3; i++) { if (n.z > 0) continue; res += lights[i].shade(n); }", -1},
        {"a bound that is not constant", "for (int i = 0; i < count; i++) res += lights[i].shade(n);", -1},
        {"no interface call on i", "for (int i = 0; i < 3; i++) res += weights[i];", -1},
    };
    cgfx::Specialisation lights;
    // The given size turns lights.length into the constant 3, which is what lets the first case be
    // counted out.
    lights.arraySizes = {{"lights", 3}};
    lights.interfaces = {{"lights[0]", "Warm"}, {"lights[1]", "Cold"}, {"lights[2]", "Warm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const cgfx::GlslDialect& d : {kDesktop, kEs}) {
            const cgfx::TranslatedProgram t = translate(effectWith(c.loop), {0, 0, 0}, d, lights);
            ASSERT_TRUE(t.ok) << t.listing;
            if (c.copies < 0) {
                // The counter's name is part of the needle, so the inner j loop of one case is not
                // taken for a loop that stayed.
                EXPECT_NE(t.glsl.find("for (int i = "), std::string::npos) << t.glsl;
                EXPECT_EQ(t.glsl.find("const int i"), std::string::npos) << t.glsl;
            } else {
                EXPECT_EQ(t.glsl.find("for (int i = "), std::string::npos) << t.glsl;
                // Each copy declares i as a constant of its own, so counting the declarations
                // counts the copies: i from 1 to 2 inclusive gives two.
                EXPECT_EQ(occurrences(t.glsl, "const int i = "), static_cast<std::size_t>(c.copies)) << t.glsl;
                // Each copy calls its element's method, not the dispatcher.
                EXPECT_EQ(t.glsl.find("_lights_shade(i,"), std::string::npos) << t.glsl;
            }
            // Text searches cannot tell whether the result is valid GLSL; two declarations of i in
            // one scope, for instance, would match them and still not compile.
            const Validation v = validate(t.stage, t.glsl);
            EXPECT_TRUE(v.ok) << dialectName(d) << "\n" << v.log << t.glsl;
        }
    }
}

TEST(UnrolledLoops, EachCopyCallsTheMethodOfItsElement)
{
    cgfx::Specialisation lights;
    lights.arraySizes = {{"lights", 2}};
    // Cold comes first here, the reverse of the table test, so a fixed order of types would not
    // pass.
    lights.interfaces = {{"lights[0]", "Cold"}, {"lights[1]", "Warm"}};
    const cgfx::TranslatedProgram t =
        translate(effectWith("for (int i = 0; i < lights.length; i++) res += lights[i].shade(n) * weights[i];"), {0, 0, 0},
                  kDesktop, lights);
    ASSERT_TRUE(t.ok) << t.listing;
    const std::size_t first = t.glsl.find("const int i = 0;");
    const std::size_t second = t.glsl.find("const int i = 1;");
    // Both positions serve as starting points below; a search that starts at npos finds nothing
    // and would hide the real cause.
    ASSERT_NE(first, std::string::npos) << t.glsl;
    ASSERT_NE(second, std::string::npos) << t.glsl;
    // The call must lie between the two declarations. A missing call fails too, because npos is
    // greater than any position.
    EXPECT_LT(t.glsl.find("res += (Cold_shade(lights_0, n) * weights[i]);", first), second) << t.glsl;
    EXPECT_NE(t.glsl.find("res += (Warm_shade(lights_1, n) * weights[i]);", second), std::string::npos) << t.glsl;
}
