// Current values: setters, getters, conversions, matrices in both orders,
// arrays and structs kept in step with their elements, connections,
// strings, array sizes, and the errors of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

namespace {

// The tests depend on these initial values. gInts and gArray have none and are expected to read as
// zeros, gUnsized starts with no elements, and the values within gColor and gMatrix all differ, so
// a wrong order or offset shows.
const char* kEffect = R"(
float4 gColor = {0.1, 0.2, 0.3, 0.4};
float gScalar = 2;
int gInt = 3;
bool gFlag = true;
int3 gInts;
float2x3 gMatrix = {1, 2, 3, 4, 5, 6};
float3 gArray[2];
struct Pair { float a; int2 b; };
Pair gPair = {1, 2, 3};
string gName = "first";
sampler2D gSampler;
float gUnsized[];
float gSized[3];
)";

// Gives each test its own context and effect, and records each error the runtime reports through
// its callback, in order.
class ValueApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and outlives the fixture, so errors left by an earlier test have to
        // go first.
        errors().clear();
        // The runtime takes a plain function pointer, so the lambda can capture nothing and
        // reaches the list through a static function. cgGetError also resets the error, so each
        // one is recorded once.
        cgSetErrorCallback([] { errors().push_back(cgGetError()); });
        context = cgCreateContext();
        effect = cgCreateEffect(context, kEffect, nullptr);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // otherwise work on a null effect.
        ASSERT_NE(effect, nullptr) << cgGetLastListing(context);
    }
    void TearDown() override
    {
        cgDestroyContext(context);
        // The callback is set for the whole process, not for one context, so it has to be taken
        // off by hand.
        cgSetErrorCallback(nullptr);
    }
    CGparameter named(const char* name) { return cgGetNamedEffectParameter(effect, name); }
    // Reads up to n components and cuts the result to the count the getter returned. A getter that
    // returns too few then fails the comparison by length, and one that counts values it did not
    // write shows -99.
    std::vector<float> floats(CGparameter p, int n)
    {
        std::vector<float> v(static_cast<std::size_t>(n), -99.0f);
        const int got = cgGetParameterValuefr(p, n, v.data());
        v.resize(static_cast<std::size_t>(got));
        return v;
    }
    static std::vector<CGerror>& errors()
    {
        static std::vector<CGerror> list;
        return list;
    }

    CGcontext context = nullptr;
    CGeffect effect = nullptr;
};

struct SetterCase {
    const char* name;
    const char* parameter;
    std::function<void(CGparameter)> set;
    // The whole content, including components the setter should leave alone. Its length is also
    // the count the getter must return.
    std::vector<float> want;  // cgGetParameterValuefr, every component
};

TEST_F(ValueApiTest, SettersChangeWhatTheGettersRead)
{
    // Besides plain setting, the rows fix three rules: a short setter keeps the rest, so 2f on
    // gColor gives (5, 6, 0.3, 0.4); a long one drops what does not fit, so 4f on a float keeps 9;
    // and a float going into an int loses its fraction, so -2.75 becomes -2.
    const std::vector<SetterCase> cases = {
        {"initial values read before any setter", "gColor", [](CGparameter) {}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"4f sets every component", "gColor", [](CGparameter p) { cgSetParameter4f(p, 1, 2, 3, 4); }, {1, 2, 3, 4}},
        {"2f leaves the rest", "gColor", [](CGparameter p) { cgSetParameter2f(p, 5, 6); }, {5, 6, 0.3f, 0.4f}},
        {"1d on a float", "gScalar", [](CGparameter p) { cgSetParameter1d(p, 0.25); }, {0.25f}},
        {"3fv", "gColor", [](CGparameter p) {
             const float v[] = {7, 8, 9};
             cgSetParameter3fv(p, v);
         }, {7, 8, 9, 0.4f}},
        {"a float truncates into an int", "gInt", [](CGparameter p) { cgSetParameter1f(p, -2.75f); }, {-2}},
        {"an int converts to bool", "gFlag", [](CGparameter p) { cgSetParameter1i(p, 0); }, {0}},
        {"a non-zero float is true", "gFlag", [](CGparameter p) { cgSetParameter1f(p, 0.5f); }, {1}},
        {"3iv on an int3", "gInts", [](CGparameter p) {
             const int v[] = {-1, 0, 7};
             cgSetParameter3iv(p, v);
         }, {-1, 0, 7}},
        {"4f on a float gives its first component", "gScalar", [](CGparameter p) { cgSetParameter4f(p, 9, 8, 7, 6); }, {9}},
        {"a row-major matrix", "gMatrix", [](CGparameter p) {
             const float m[] = {10, 11, 12, 13, 14, 15};
             cgSetMatrixParameterfr(p, m);
         }, {10, 11, 12, 13, 14, 15}},
        {"a column-major matrix is stored row by row", "gMatrix", [](CGparameter p) {
             // Three columns of two, (10 13) (11 14) (12 15), for a matrix of two rows. Read back
             // by rows they are 10 11 12 and 13 14 15.
             const float m[] = {10, 13, 11, 14, 12, 15};
             cgSetMatrixParameterfc(p, m);
         }, {10, 11, 12, 13, 14, 15}},
        {"a column-major double matrix", "gMatrix", [](CGparameter p) {
             const double m[] = {1, 4, 2, 5, 3, 6};
             cgSetMatrixParameterdc(p, m);
         }, {1, 2, 3, 4, 5, 6}},
        {"cgGLSetMatrixParameterfc", "gMatrix", [](CGparameter p) {
             // The columns (6 3) (5 2) (4 1) make the rows 6 5 4 and 3 2 1.
             const float m[] = {6, 3, 5, 2, 4, 1};
             cgGLSetMatrixParameterfc(p, m);
         }, {6, 5, 4, 3, 2, 1}},
        {"a whole array at once", "gArray", [](CGparameter p) {
             const float v[] = {1, 2, 3, 4, 5, 6};
             cgSetParameterValuefr(p, 6, v);
         }, {1, 2, 3, 4, 5, 6}},
        {"fewer values than the array holds", "gArray", [](CGparameter p) {
             // Two values for six components: they fill the array from its start, and the other
             // four keep their initial zero.
             const float v[] = {1, 2};
             cgSetParameterValuefr(p, 2, v);
         }, {1, 2, 0, 0, 0, 0}},
        {"a struct converts member by member", "gPair", [](CGparameter p) {
             // Each value takes the type of the member it lands in. The float keeps 0.5, while 1.5
             // and -2.5 go into the int2 and are cut towards zero to 1 and -2.
             const double v[] = {0.5, 1.5, -2.5};
             cgSetParameterValuedr(p, 3, v);
         }, {0.5f, 1, -2}},
        {"cgGLSetParameter4fv", "gColor", [](CGparameter p) {
             const float v[] = {4, 3, 2, 1};
             cgGLSetParameter4fv(p, v);
         }, {4, 3, 2, 1}},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh effect, so no row sees what another has set.
        CGeffect fresh = cgCreateEffect(context, kEffect, nullptr);
        CGparameter p = cgGetNamedEffectParameter(fresh, c.parameter);
        ASSERT_NE(p, nullptr);
        c.set(p);
        // The list is not emptied between rows, so an error raised in one row is reported in the
        // rows after it too. The first one named is the one to look at.
        EXPECT_TRUE(errors().empty());
        // Two places more than needed, so a getter that returns extra components makes the result
        // longer than `want` and is noticed.
        std::vector<float> got(c.want.size() + 2, -99.0f);
        const int n = cgGetParameterValuefr(p, static_cast<int>(got.size()), got.data());
        got.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(got, c.want);
        cgDestroyEffect(fresh);
    }
}

TEST_F(ValueApiTest, GettersReadInEveryFormAndOrder)
{
    CGparameter m = named("gMatrix");
    float columns[6];
    // The return value is the number of components. The rows 1 2 3 and 4 5 6 read by columns are 1
    // 4 2 5 3 6.
    ASSERT_EQ(cgGetParameterValuefc(m, 6, columns), 6);
    EXPECT_EQ(std::vector<float>(columns, columns + 6), (std::vector<float>{1, 4, 2, 5, 3, 6}));
    int ints[6];
    ASSERT_EQ(cgGetParameterValueir(m, 6, ints), 6);
    EXPECT_EQ(ints[5], 6);
    double doubles[6];
    ASSERT_EQ(cgGetParameterValuedc(m, 6, doubles), 6);
    // In column order the second value is the first of row 1, which is 4. Row order would put 2
    // here.
    EXPECT_EQ(doubles[1], 4);
    // n below the component count: only n are written.
    float two[3] = {-1, -1, -1};
    // The third place still holds its -1 afterwards, so the getter kept to the limit it was given.
    EXPECT_EQ(cgGetParameterValuefr(named("gColor"), 2, two), 2);
    EXPECT_EQ(two[2], -1);
    float gl[4];
    cgSetParameter4f(named("gColor"), 1, 2, 3, 4);
    cgGLGetParameter4f(named("gColor"), gl);
    EXPECT_EQ(gl[3], 4);
}

// Writes through an element and reads the whole, then the other way round. Both handles must refer
// to one value, not to copies.
TEST_F(ValueApiTest, ArraysAndStructsStayInStepWithTheirElements)
{
    CGparameter array = named("gArray");
    CGparameter second = cgGetArrayParameter(array, 1);
    cgSetParameter3f(second, 7, 8, 9);
    // Element 1 is the second float3, so its values are the last three of the six.
    EXPECT_EQ(floats(array, 6), (std::vector<float>{0, 0, 0, 7, 8, 9}));
    const float all[] = {1, 2, 3, 4, 5, 6};
    cgSetParameterValuefr(array, 6, all);
    EXPECT_EQ(floats(second, 3), (std::vector<float>{4, 5, 6}));

    CGparameter pair = named("gPair");
    CGparameter b = cgGetNamedStructParameter(pair, "b");
    cgSetParameter2i(b, 20, 30);
    // Setting the member b leaves a at its initial 1.
    EXPECT_EQ(floats(pair, 3), (std::vector<float>{1, 20, 30}));
    // The dotted path leads to the same member as the handle taken from the struct.
    EXPECT_EQ(floats(named("gPair.b"), 2), (std::vector<float>{20, 30}));
}

TEST_F(ValueApiTest, ASourceIsSeenThroughItsDestinations)
{
    CGparameter source = cgCreateParameter(context, CG_FLOAT4);
    CGparameter destination = named("gColor");
    cgConnectParameter(source, destination);
    // Set after the connection is made, so the new value has to pass on to a destination that is
    // already connected.
    cgSetParameter4f(source, 9, 8, 7, 6);
    EXPECT_EQ(floats(destination, 4), (std::vector<float>{9, 8, 7, 6}));
    float gl[4];
    cgGLGetParameter4f(destination, gl);
    EXPECT_EQ(gl[0], 9);

    CGparameter text = cgCreateParameter(context, CG_STRING);
    // Here the order is reversed: the string is set first, and connecting alone must make it
    // visible in place of "first".
    cgSetStringParameterValue(text, "from the source");
    cgConnectParameter(text, named("gName"));
    EXPECT_STREQ(cgGetStringParameterValue(named("gName")), "from the source");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ValueApiTest, StringsAreSet)
{
    cgSetStringParameterValue(named("gName"), "second");
    EXPECT_STREQ(cgGetStringParameterValue(named("gName")), "second");
}

TEST_F(ValueApiTest, ArraySizesAreSetOnUnsizedAndCreatedArrays)
{
    CGparameter unsized = named("gUnsized");
    EXPECT_EQ(cgGetArraySize(unsized, 0), 0);
    // An array declared without a size starts at 0 and can be given one. Its elements exist from
    // here on, so handles to them are taken after this call.
    cgSetArraySize(unsized, 3);
    EXPECT_EQ(cgGetArraySize(unsized, 0), 3);
    CGparameter last = cgGetArrayParameter(unsized, 2);
    ASSERT_NE(last, nullptr);
    cgSetParameter1f(last, 5);
    // The elements that were added and not set read as zero.
    EXPECT_EQ(floats(unsized, 3), (std::vector<float>{0, 0, 5}));
    // Shrinking drops the elements past the end and their handles.
    cgSetArraySize(unsized, 1);
    EXPECT_EQ(cgGetArraySize(unsized, 0), 1);
    // A handle to a dropped element is no longer valid, so asking for its name gives null.
    EXPECT_EQ(cgGetParameterName(last), nullptr);
    // Using the dropped handle may itself be recorded as an error. Emptying the list keeps it out
    // of the check at the end.
    errors().clear();

    CGparameter created = cgCreateParameterArray(context, CG_FLOAT2, 1);
    // An array made through the API can be resized even though it was created with a size, unlike
    // gSized, which is sized in the effect's source.
    cgSetArraySize(created, 4);
    EXPECT_EQ(cgGetArraySize(created, 0), 4);
    EXPECT_NE(cgGetArrayParameter(created, 3), nullptr);
    EXPECT_TRUE(errors().empty());
}

// A call that must be refused, and the one error it must raise.
struct ErrorCase {
    const char* name;
    std::function<void(CGeffect, CGcontext)> call;
    CGerror want;
};

TEST_F(ValueApiTest, RefusedCallsRaiseTheirErrorAndChangeNothing)
{
    // The rows capture this helper by reference, so it has to be declared before the table and
    // live as long as it does.
    auto p = [](CGeffect e, const char* n) { return cgGetNamedEffectParameter(e, n); };
    const std::vector<ErrorCase> cases = {
        {"null vector", [&](CGeffect e, CGcontext) { cgSetParameter4fv(p(e, "gColor"), nullptr); }, CG_INVALID_POINTER_ERROR},
        {"null matrix", [&](CGeffect e, CGcontext) { cgSetMatrixParameterfr(p(e, "gMatrix"), nullptr); }, CG_INVALID_POINTER_ERROR},
        {"null values", [&](CGeffect e, CGcontext) { cgSetParameterValuefr(p(e, "gArray"), 6, nullptr); }, CG_INVALID_POINTER_ERROR},
        {"null output", [&](CGeffect e, CGcontext) { cgGetParameterValuefr(p(e, "gColor"), 4, nullptr); }, CG_INVALID_POINTER_ERROR},
        {"a number into a sampler", [&](CGeffect e, CGcontext) { cgSetParameter1f(p(e, "gSampler"), 1); }, CG_NON_NUMERIC_PARAMETER_ERROR},
        {"a number into a string", [&](CGeffect e, CGcontext) { cgSetParameter1f(p(e, "gName"), 1); }, CG_NON_NUMERIC_PARAMETER_ERROR},
        {"values of a string", [&](CGeffect e, CGcontext) {
             float v[4];
             cgGetParameterValuefr(p(e, "gName"), 4, v);
         }, CG_NON_NUMERIC_PARAMETER_ERROR},
        {"a vector setter on an array", [&](CGeffect e, CGcontext) { cgSetParameter3f(p(e, "gArray"), 1, 2, 3); }, CG_INVALID_PARAMETER_ERROR},
        {"a matrix setter on a vector", [&](CGeffect e, CGcontext) {
             // Large enough for any matrix, so the refusal comes from gColor being a vector and
             // not from the data.
             const float m[16] = {};
             cgSetMatrixParameterfr(p(e, "gColor"), m);
         }, CG_INVALID_PARAMETER_ERROR},
        {"negative count", [&](CGeffect e, CGcontext) {
             // The pointer is valid here, which leaves the negative count as the one thing wrong
             // with the call.
             const float v[1] = {};
             cgSetParameterValuefr(p(e, "gArray"), -1, v);
         }, CG_INVALID_PARAMETER_ERROR},
        {"a string into a number", [&](CGeffect e, CGcontext) { cgSetStringParameterValue(p(e, "gScalar"), "x"); }, CG_INVALID_PARAMETER_ERROR},
        {"a null string", [&](CGeffect e, CGcontext) { cgSetStringParameterValue(p(e, "gName"), nullptr); }, CG_INVALID_POINTER_ERROR},
        {"sizing a sized array", [&](CGeffect e, CGcontext) { cgSetArraySize(p(e, "gSized"), 5); }, CG_INVALID_PARAMETER_ERROR},
        {"sizing a non-array", [&](CGeffect e, CGcontext) { cgSetArraySize(p(e, "gScalar"), 5); }, CG_ARRAY_PARAM_ERROR},
        {"a negative size", [&](CGeffect e, CGcontext) { cgSetArraySize(p(e, "gUnsized"), -1); }, CG_INVALID_DIMENSION_ERROR},
        {"a null handle", [&](CGeffect, CGcontext) { cgSetParameter1f(nullptr, 1); }, CG_INVALID_PARAM_HANDLE_ERROR},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGeffect fresh = cgCreateEffect(context, kEffect, nullptr);
        // Cleared after the effect is created and just before the call, so the count below covers
        // that call alone.
        errors().clear();
        c.call(fresh, context);
        // Exactly one error: a refused call must neither stay silent nor raise a second. The
        // assertion also guarantees an entry for front() to read.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors().front(), c.want);
        // What was there before is still there.
        float color[4];
        // The same three parameters are checked after every row, whichever one the call was aimed
        // at, so damage to a neighbouring value is noticed too.
        cgGetParameterValuefr(cgGetNamedEffectParameter(fresh, "gColor"), 4, color);
        EXPECT_FLOAT_EQ(color[0], 0.1f);
        EXPECT_EQ(cgGetArraySize(cgGetNamedEffectParameter(fresh, "gSized"), 0), 3);
        EXPECT_STREQ(cgGetStringParameterValue(cgGetNamedEffectParameter(fresh, "gName")), "first");
        cgDestroyEffect(fresh);
    }
}

}  // namespace
