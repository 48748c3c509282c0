// Null, foreign and destroyed handles: every call answers null or 0 and
// raises an error through the callback, and nothing crashes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "CgTestSupport.h"

namespace {

// Gives the fixture one object of each handle kind: a struct type, an annotated parameter, an
// array, a sampler, and an annotated technique and pass with one state assignment. The tests rely
// on the names f, s, arr, tex, S and T and on arr having three elements, so a change here must be
// carried through to them.
const char* const kEffect =
    "struct S { float a; float3 b; };\n"
    "float f < string UIName = \"f\"; > = 1;\n"
    "S s;\n"
    "float arr[3];\n"
    "sampler2D tex = sampler_state { MinFilter = Linear; };\n"
    "technique T < string t = \"x\"; > { pass P < string p = \"y\"; > { DepthTestEnable = true; } }\n";

// SetUp leaves a live handle of each kind, expectRejected wraps one call that must fail, and
// rejectAll sends a given set of bad handles through the API by means of it. The members are
// public because rejectAll is a free function that works on the fixture from outside.
class ApiMisuseTest : public CgTest {
public:
    // Each handle is fetched from one obtained before it. If the compile or a lookup fails, the
    // later fetches return null as well, so one assertion after the chain covers them all.
    void SetUp() override
    {
        CgTest::SetUp();
        effect = compileOk(kEffect);
        parameter = cgGetNamedEffectParameter(effect, "f");
        technique = cgGetFirstTechnique(effect);
        pass = cgGetFirstPass(technique);
        annotation = cgGetFirstParameterAnnotation(parameter);
        state = cgGetFirstStateAssignment(pass);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
        // handles without checking them again.
        ASSERT_TRUE(parameter && technique && pass && annotation && state);
        // errorCount returns a reference to the counter. Clearing it here lets a test such as
        // MissingNamesAreNoErrors compare with zero and see only its own calls.
        errorCount() = 0;
    }

    // Runs a call that must fail: it raises exactly one error, which
    // cgGetError then yields, and its result is null or zero.
    template <typename R>
    void expectRejected(const char* what, const std::function<R()>& call)
    {
        // Cleared for each call, so the count checked below belongs to this call alone, whatever
        // ran before. Code that follows expectRejected finds the counter at 1 and must clear it
        // before it looks for zero.
        errorCount() = 0;
        const R result = call();
        // R{} is null for handles and pointers, 0 for int and CG_UNKNOWN_TYPE for CGtype, so one
        // comparison serves each result type used here.
        EXPECT_EQ(result, R{}) << what;
        // Exactly one, not at least one: a function built on other API functions must not report
        // the same bad argument twice.
        EXPECT_EQ(errorCount(), 1) << what;
        // Kept in a variable because reading the error also clears it; a second read in the checks
        // below would already yield CG_NO_ERROR.
        const CGerror error = cgGetError();
        EXPECT_NE(error, CG_NO_ERROR) << what;
        EXPECT_NE(cgGetErrorString(error), nullptr);
        EXPECT_EQ(cgGetError(), CG_NO_ERROR) << "cgGetError clears the pending error";
    }

    // The template stores the result in a variable, which cannot be done with void. The wrapper
    // returns 0, so the result check holds trivially and the error checks do the work.
    void expectRejectedVoid(const char* what, const std::function<void()>& call)
    {
        expectRejected<int>(what, [&] {
            call();
            return 0;
        });
    }

    // Not reset when a test destroys the effect. DestroyedHandles depends on that: it passes these
    // same variables on as dead handles.
    CGeffect effect = nullptr;
    CGparameter parameter = nullptr;
    CGtechnique technique = nullptr;
    CGpass pass = nullptr;
    CGannotation annotation = nullptr;
    CGstateassignment state = nullptr;
};

// Every handle-taking call with a given handle of each kind.
void rejectAll(ApiMisuseTest& t, CGcontext c, CGeffect e, CGtechnique tq, CGpass p, CGparameter pa,
               CGannotation a, CGstateassignment s);

// Null in each position. The only live handle involved is the fixture's parameter, which rejectAll
// uses as the destination of a connection.
TEST_F(ApiMisuseTest, NullHandles) { rejectAll(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

TEST_F(ApiMisuseTest, ForeignHandles)
{
    // Values that were never handles, and live handles of the wrong kind.
    int local = 0;
    // The address of local is readable memory that holds no object of the API, while 0xdeadbeef is
    // an arbitrary address that a lookup must not dereference. The other five are live handles
    // cast to another kind, so it is not enough for a handle to be known: its kind must match as
    // well.
    rejectAll(*this, reinterpret_cast<CGcontext>(&local), reinterpret_cast<CGeffect>(std::uintptr_t(0xdeadbeef)),
              reinterpret_cast<CGtechnique>(parameter), reinterpret_cast<CGpass>(technique),
              reinterpret_cast<CGparameter>(annotation), reinterpret_cast<CGannotation>(pass),
              reinterpret_cast<CGstateassignment>(effect));
}

TEST_F(ApiMisuseTest, DestroyedHandles)
{
    cgDestroyEffect(effect);
    // New objects may reuse the storage; the old handles still do not work.
    CGeffect other = compileOk(kEffect);
    // The old handle value must not be given out again; otherwise effect would silently name the
    // new object and the calls below would succeed.
    ASSERT_NE(other, effect);
    // A second context is made just to be destroyed, because the fixture's own is still needed by
    // the effect compiled above.
    CGcontext dead = cgCreateContext();
    cgDestroyContext(dead);
    errorCount() = 0;
    // The fixture's parameter is dead here too, so the connection call in rejectAll gets two dead
    // handles and must still raise a single error.
    rejectAll(*this, dead, effect, technique, pass, parameter, annotation, state);
    expectRejectedVoid("cgDestroyEffect twice", [&] { cgDestroyEffect(effect); });
    expectRejectedVoid("cgDestroyContext twice", [&] { cgDestroyContext(dead); });
    // The cgIs functions are the way to ask about a doubtful handle: they answer CG_FALSE for a
    // dead one. The live effect checked next shows that the refused calls did it no harm.
    EXPECT_EQ(cgIsEffect(effect), CG_FALSE);
    EXPECT_EQ(cgIsEffect(other), CG_TRUE);
    EXPECT_EQ(cgIsContext(dead), CG_FALSE);
}

TEST_F(ApiMisuseTest, ObjectsDieWithTheirContext)
{
    // A context of its own, so that destroying it leaves the fixture's context and handles
    // untouched.
    CGcontext c = cgCreateContext();
    CGeffect e = cgCreateEffect(c, kEffect, nullptr);
    ASSERT_NE(e, nullptr);
    CGparameter p = cgGetNamedEffectParameter(e, "s");
    CGparameter member = cgGetNamedStructParameter(p, "b");
    // Index 2 is the last element of arr[3]. Together with the struct member it covers handles
    // that lie below a top-level parameter.
    CGparameter element = cgGetArrayParameter(cgGetNamedEffectParameter(e, "arr"), 2);
    // Belongs to the context and to no effect, so it would outlive a clean-up that went through
    // the effects alone.
    CGparameter created = cgCreateParameter(c, CG_FLOAT4);
    ASSERT_TRUE(member && element && created);
    // The effect is not destroyed first; the context has to take it along, with the objects under
    // it.
    cgDestroyContext(c);
    errorCount() = 0;
    for (CGparameter gone : {p, member, element, created}) {
        expectRejected<const char*>("name of a parameter of a destroyed context", [&] { return cgGetParameterName(gone); });
    }
    expectRejected<CGtechnique>("technique of a destroyed context", [&] { return cgGetFirstTechnique(e); });
}

// Destroying an effect ends the handles of all its objects, sub-parameters
// made and dropped on the way included, and its connections; the handles of
// another effect and of the context's parameters, some in slots freed by the
// dropped ones, stay good.
TEST_F(ApiMisuseTest, ObjectsDieWithTheirEffectAlone)
{
    // Adds an array without a length, so the loop below can change its size.
    const std::string source = std::string(kEffect) + "float u[];\n";
    CGeffect doomed = compileOk(source);
    CGparameter unsized = cgGetNamedEffectParameter(doomed, "u");
    ASSERT_NE(unsized, nullptr);
    std::vector<CGparameter> elements;
    // Each round grows the array to four elements and shrinks it to two, so twenty rounds drop
    // forty parameters. After the last round the vector still holds four handles, but only
    // elements 0 and 1 are live; that is why the later checks leave out 2 and 3.
    for (int round = 0; round < 20; ++round) {
        cgSetArraySize(unsized, 4);
        elements.clear();
        for (int k = 0; k < 4; ++k) elements.push_back(cgGetArrayParameter(unsized, k));
        cgSetArraySize(unsized, 2);  // elements 2 and 3 dropped
    }
    std::vector<CGparameter> survivors;  // made after the drops, in freed slots
    for (int k = 0; k < 4; ++k) survivors.push_back(cgCreateParameter(context, CG_FLOAT));
    CGparameter member = cgGetNamedStructParameter(cgGetNamedEffectParameter(doomed, "s"), "b");
    // The source of the connection belongs to the context and its destination to the doomed
    // effect, so destroying the effect has to undo a link held by an object that lives on.
    CGparameter shared = cgCreateParameter(context, CG_FLOAT);
    CGparameter connected = cgGetNamedEffectParameter(doomed, "f");
    cgConnectParameter(shared, connected);
    ASSERT_EQ(cgGetConnectedParameter(connected), shared);
    const CGannotation note = cgGetFirstParameterAnnotation(connected);
    ASSERT_TRUE(elements[1] && member && note);
    // Shows that growing, shrinking and connecting raised nothing, so the errors counted below
    // come from the dead handles.
    ASSERT_EQ(errorCount(), 0);

    cgDestroyEffect(doomed);
    for (CGparameter gone : {unsized, elements[0], elements[1], member, connected})
        expectRejected<const char*>("a parameter of the destroyed effect", [&] { return cgGetParameterName(gone); });
    expectRejected<const char*>("an annotation of the destroyed effect", [&] { return cgGetAnnotationName(note); });

    // The fixture's effect has the same source text and thus the same names, so this shows that
    // clean-up goes by owner and not by name.
    EXPECT_STREQ(cgGetParameterName(parameter), "f") << "the other effect's parameter";
    EXPECT_STREQ(cgGetAnnotationName(annotation), "UIName");
    // If a slot had stayed listed as part of the doomed effect after its element was dropped, the
    // parameter now living in it would have died as well.
    for (CGparameter kept : survivors) EXPECT_EQ(cgGetParameterType(kept), CG_FLOAT);
    // The last expectRejected above left the count at 1.
    errorCount() = 0;
    cgDestroyParameter(shared);  // its destination is gone already
    EXPECT_EQ(errorCount(), 0);
}

// A path that names no readable file is a bad argument, not a compile error
// or a failed allocation (a directory's size is meaningless).
TEST_F(ApiMisuseTest, PathsThatAreNoFileAreInvalidParameters)
{
    const std::string directory = std::filesystem::temp_directory_path().string();
    const std::string missing = directory + "/no such directory/effect.cgfx";
    // The two paths can fail at different steps: the missing one cannot be opened at all, while
    // some platforms let a directory be opened and fail only when it is read.
    for (const std::string& path : {missing, directory}) {
        EXPECT_EQ(cgCreateEffectFromFile(context, path.c_str(), nullptr), nullptr) << path;
        // Reading the error also clears it, so the second path starts without a pending one.
        EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR) << path;
        // No source reached the compiler, so there is no listing, not even an empty one.
        EXPECT_EQ(cgGetLastListing(context), nullptr) << path;
    }
}

// Here the handles are live and another argument, or the kind of object behind the handle, is at
// fault. Each lambda must contain exactly one failing call, since the errors are counted; the
// lookups nested in some of them have to succeed.
TEST_F(ApiMisuseTest, BadArguments)
{
    expectRejected<CGparameter>("null name", [&] { return cgGetNamedEffectParameter(effect, nullptr); });
    expectRejected<CGtechnique>("null technique name", [&] { return cgGetNamedTechnique(effect, nullptr); });
    expectRejected<CGeffect>("null source", [&] { return cgCreateEffect(context, nullptr, nullptr); });
    // The annotation is a string, for which null is the normal answer of this getter. Only the
    // raised error shows that the missing count was noticed.
    expectRejected<const float*>("null count", [&] { return cgGetFloatAnnotationValues(annotation, nullptr); });
    expectRejectedVoid("null value buffer", [&] { cgGLGetParameter1f(parameter, nullptr); });
    expectRejectedVoid("float getter on a sampler", [&] {
        float v[4];
        cgGLGetParameter4f(cgGetNamedEffectParameter(effect, "tex"), v);
    });
    expectRejected<CGparameter>("type 0", [&] { return cgCreateParameter(context, CG_UNKNOWN_TYPE); });
    // CG_STRUCT says that the type is a struct but not which one, so there are no members to
    // create.
    expectRejected<CGparameter>("struct without a definition", [&] { return cgCreateParameter(context, CG_STRUCT); });
    expectRejected<CGparameter>("negative array length", [&] { return cgCreateParameterArray(context, CG_FLOAT, -1); });
    expectRejected<CGparameter>("element of a non-array", [&] { return cgGetArrayParameter(parameter, 0); });
    // arr has three elements with indices 0 to 2, so 3 is the first index past the end.
    expectRejected<CGparameter>("element out of bounds",
                                [&] { return cgGetArrayParameter(cgGetNamedEffectParameter(effect, "arr"), 3); });
    expectRejected<CGparameter>("member of a non-struct", [&] { return cgGetNamedStructParameter(parameter, "a"); });
    expectRejected<int>("size of a non-array", [&] { return cgGetArraySize(parameter, 0); });
    expectRejectedVoid("destroying an effect parameter", [&] { cgDestroyParameter(parameter); });
    EXPECT_STREQ(cgGetParameterName(parameter), "f") << "the refused destroy changed nothing";
    // The destination is made inside the lambda and must not raise an error of its own. It is not
    // destroyed here; like other created parameters it ends with its context.
    expectRejectedVoid("connecting from an effect parameter",
                       [&] { cgConnectParameter(parameter, cgCreateParameter(context, CG_FLOAT)); });
    expectRejectedVoid("unknown auto-compile mode", [&] { cgSetAutoCompile(context, static_cast<CGenum>(1)); });
}

// Asking a live object for a name it lacks is a normal query: an application can probe for
// optional parameters or annotations without setting off its error callback. The answer is null,
// or CG_UNKNOWN_TYPE for a type.
TEST_F(ApiMisuseTest, MissingNamesAreNoErrors)
{
    EXPECT_EQ(cgGetNamedEffectParameter(effect, "nothing"), nullptr);
    EXPECT_EQ(cgGetNamedTechnique(effect, "nothing"), nullptr);
    EXPECT_EQ(cgGetNamedParameterAnnotation(parameter, "nothing"), nullptr);
    EXPECT_EQ(cgGetNamedStructParameter(cgGetNamedEffectParameter(effect, "s"), "nothing"), nullptr);
    EXPECT_EQ(cgGetNamedUserType(effect, "nothing"), CG_UNKNOWN_TYPE);
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

// Every call is expected to fail on its handle alone, so the other arguments are ones a live
// object would accept. The destroy calls stand among the rest because a refused destroy must
// change nothing for the calls after it. A new API function that takes a handle needs one line
// here to be tried with null, foreign and destroyed handles.
void rejectAll(ApiMisuseTest& t, CGcontext c, CGeffect e, CGtechnique tq, CGpass p, CGparameter pa, CGannotation a,
               CGstateassignment s)
{
    ApiMisuseTest& x = t;
    // Starts at a value other than zero, so the check after the float getter proves that the
    // refused call wrote 0 to it.
    int count = 7;
    float values[16];
    // contexts
    x.expectRejectedVoid("cgDestroyContext", [&] { cgDestroyContext(c); });
    x.expectRejectedVoid("cgSetAutoCompile", [&] { cgSetAutoCompile(c, CG_COMPILE_MANUAL); });
    x.expectRejectedVoid("cgGLRegisterStates", [&] { cgGLRegisterStates(c); });
    x.expectRejected<const char*>("cgGetLastListing", [&] { return cgGetLastListing(c); });
    // The source is valid by itself, which leaves the context as the only reason to refuse the
    // call.
    x.expectRejected<CGeffect>("cgCreateEffect", [&] { return cgCreateEffect(c, "float a;", nullptr); });
    x.expectRejected<CGparameter>("cgCreateParameter", [&] { return cgCreateParameter(c, CG_FLOAT); });
    x.expectRejected<CGparameter>("cgCreateParameterArray", [&] { return cgCreateParameterArray(c, CG_FLOAT, 2); });
    x.expectRejected<CGstate>("cgCreateState", [&] { return cgCreateState(c, "X", CG_BOOL); });
    // effects
    x.expectRejectedVoid("cgDestroyEffect", [&] { cgDestroyEffect(e); });
    x.expectRejected<CGtechnique>("cgGetFirstTechnique", [&] { return cgGetFirstTechnique(e); });
    // The names used here, T, f, S and UIName, exist in kEffect, so a call that wrongly accepted a
    // handle of the destroyed effect would find something and return a result other than null.
    x.expectRejected<CGtechnique>("cgGetNamedTechnique", [&] { return cgGetNamedTechnique(e, "T"); });
    x.expectRejected<CGparameter>("cgGetFirstEffectParameter", [&] { return cgGetFirstEffectParameter(e); });
    x.expectRejected<CGparameter>("cgGetNamedEffectParameter", [&] { return cgGetNamedEffectParameter(e, "f"); });
    x.expectRejected<CGtype>("cgGetNamedUserType", [&] { return cgGetNamedUserType(e, "S"); });
    x.expectRejected<int>("cgGetNumUserTypes", [&] { return cgGetNumUserTypes(e); });
    x.expectRejected<CGtype>("cgGetUserType", [&] { return cgGetUserType(e, 0); });
    // techniques and passes
    x.expectRejected<CGtechnique>("cgGetNextTechnique", [&] { return cgGetNextTechnique(tq); });
    x.expectRejected<const char*>("cgGetTechniqueName", [&] { return cgGetTechniqueName(tq); });
    x.expectRejected<CGpass>("cgGetFirstPass", [&] { return cgGetFirstPass(tq); });
    x.expectRejected<CGannotation>("cgGetFirstTechniqueAnnotation", [&] { return cgGetFirstTechniqueAnnotation(tq); });
    x.expectRejected<CGpass>("cgGetNextPass", [&] { return cgGetNextPass(p); });
    x.expectRejected<const char*>("cgGetPassName", [&] { return cgGetPassName(p); });
    x.expectRejected<CGannotation>("cgGetFirstPassAnnotation", [&] { return cgGetFirstPassAnnotation(p); });
    x.expectRejected<CGstateassignment>("cgGetFirstStateAssignment", [&] { return cgGetFirstStateAssignment(p); });
    x.expectRejected<CGstateassignment>("cgGetNextStateAssignment", [&] { return cgGetNextStateAssignment(s); });
    x.expectRejected<const char*>("cgGetStateAssignmentStateName", [&] { return cgGetStateAssignmentStateName(s); });
    x.expectRejected<const char*>("cgGetStateAssignmentValueString", [&] { return cgGetStateAssignmentValueString(s); });
    // parameters
    x.expectRejected<CGparameter>("cgGetNextParameter", [&] { return cgGetNextParameter(pa); });
    x.expectRejected<const char*>("cgGetParameterName", [&] { return cgGetParameterName(pa); });
    x.expectRejected<const char*>("cgGetParameterSemantic", [&] { return cgGetParameterSemantic(pa); });
    x.expectRejected<CGtype>("cgGetParameterType", [&] { return cgGetParameterType(pa); });
    x.expectRejected<int>("cgGetParameterRows", [&] { return cgGetParameterRows(pa); });
    x.expectRejected<int>("cgGetParameterColumns", [&] { return cgGetParameterColumns(pa); });
    x.expectRejected<int>("cgGetArraySize", [&] { return cgGetArraySize(pa, 0); });
    x.expectRejected<CGannotation>("cgGetFirstParameterAnnotation", [&] { return cgGetFirstParameterAnnotation(pa); });
    x.expectRejected<CGannotation>("cgGetNamedParameterAnnotation",
                                   [&] { return cgGetNamedParameterAnnotation(pa, "UIName"); });
    x.expectRejected<CGparameter>("cgGetNamedStructParameter", [&] { return cgGetNamedStructParameter(pa, "a"); });
    x.expectRejected<CGparameter>("cgGetFirstStructParameter", [&] { return cgGetFirstStructParameter(pa); });
    x.expectRejected<CGparameter>("cgGetArrayParameter", [&] { return cgGetArrayParameter(pa, 0); });
    x.expectRejected<CGparameter>("cgGetConnectedParameter", [&] { return cgGetConnectedParameter(pa); });
    // Only the source is under test. The destination is live for null and foreign handles, so the
    // error there must come from the source.
    x.expectRejectedVoid("cgConnectParameter from", [&] { cgConnectParameter(pa, x.parameter); });
    x.expectRejectedVoid("cgDestroyParameter", [&] { cgDestroyParameter(pa); });
    x.expectRejectedVoid("cgGLGetParameter1f", [&] { cgGLGetParameter1f(pa, values); });
    x.expectRejectedVoid("cgGLGetParameter2f", [&] { cgGLGetParameter2f(pa, values); });
    x.expectRejectedVoid("cgGLGetParameter3f", [&] { cgGLGetParameter3f(pa, values); });
    x.expectRejectedVoid("cgGLGetParameter4f", [&] { cgGLGetParameter4f(pa, values); });
    // annotations
    x.expectRejected<CGannotation>("cgGetNextAnnotation", [&] { return cgGetNextAnnotation(a); });
    x.expectRejected<const char*>("cgGetAnnotationName", [&] { return cgGetAnnotationName(a); });
    x.expectRejected<CGtype>("cgGetAnnotationType", [&] { return cgGetAnnotationType(a); });
    x.expectRejected<const char*>("cgGetStringAnnotationValue", [&] { return cgGetStringAnnotationValue(a); });
    x.expectRejected<const float*>("cgGetFloatAnnotationValues", [&] { return cgGetFloatAnnotationValues(a, &count); });
    // A caller that loops up to the count without looking at the returned pointer therefore reads
    // nothing.
    EXPECT_EQ(count, 0);
    x.expectRejected<const int*>("cgGetIntAnnotationValues", [&] { return cgGetIntAnnotationValues(a, &count); });
    x.expectRejected<const int*>("cgGetBoolAnnotationValues", [&] { return cgGetBoolAnnotationValues(a, &count); });
}

}  // namespace
