// The library's light flow: structs implementing an interface are created in
// the context, connected to the elements of a context array of the
// interface, which is connected to the effect's unsized interface array.
#include "CgTestSupport.h"

namespace {

// One small effect serves every test below. Light has only a method and no data, so a member read
// through an element of lights must come from the struct connected there. Plain has a LightPos
// like the two lights but does not name the interface, and scale is an ordinary float for
// connections that must be refused.
const char* const kLightEffect = R"(
interface Light {
    float3 illuminate(float3 P, float3 N);
};
struct SLightPoint : Light {
    float3 LightPos : Position;
    float3 LightColor;
    float3 illuminate(float3 P, float3 N) { return LightColor * saturate(dot(N, normalize(LightPos - P))); }
};
struct SLightSpot : Light {
    float3 LightPos;
    float3 LightDir;
    float3 LightColor;
    float3 illuminate(float3 P, float3 N) { return LightColor * saturate(dot(-LightDir, normalize(P - LightPos))); }
};
struct Plain { float3 LightPos; };
Light lights[];
float scale = 1;
float4 main(float3 P : TEXCOORD0, float3 N : TEXCOORD1) : COLOR
{
    float3 c = 0;
    for (int i = 0; i < lights.length; i++) c += lights[i].illuminate(P, N);
    return float4(c * scale, 1);
}
technique T { pass P { FragmentProgram = compile arbfp1 main(); } }
)";

class LightInterfaceTest : public CgTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests use effect and lights
    // without checking them. The error count is cleared last, so each test counts only the errors
    // of its own calls.
    void SetUp() override
    {
        CgTest::SetUp();
        effect = compileOk(kLightEffect);
        ASSERT_NE(effect, nullptr);
        lights = cgGetNamedEffectParameter(effect, "lights");
        ASSERT_NE(lights, nullptr);
        errorCount() = 0;
    }

    CGeffect effect = nullptr;
    CGparameter lights = nullptr;
};

TEST_F(LightInterfaceTest, UserTypesByName)
{
    const CGtype light = cgGetNamedUserType(effect, "Light");
    const CGtype point = cgGetNamedUserType(effect, "SLightPoint");
    EXPECT_NE(light, CG_UNKNOWN_TYPE);
    EXPECT_NE(point, CG_UNKNOWN_TYPE);
    EXPECT_NE(light, point);
    // Neither a struct that is not declared nor a name in the wrong case raises an error: the
    // lookup just gives the unknown type, which the zero count below confirms.
    EXPECT_EQ(cgGetNamedUserType(effect, "SLightDir"), CG_UNKNOWN_TYPE);
    EXPECT_EQ(cgGetNamedUserType(effect, "light"), CG_UNKNOWN_TYPE) << "names are case-sensitive";
    EXPECT_STREQ(cgGetTypeString(point), "SLightPoint");
    EXPECT_EQ(cgIsInterfaceType(effect, light), CG_TRUE);
    EXPECT_EQ(cgIsInterfaceType(effect, point), CG_FALSE);
    EXPECT_EQ(cgGetUserTypeParent(effect, point), light);
    EXPECT_EQ(errorCount(), 0);

    // This comes after the zero count because, unlike an unknown name, a null effect does raise an
    // error.
    EXPECT_EQ(cgGetNamedUserType(nullptr, "Light"), CG_UNKNOWN_TYPE) << "no effect yet: 0";
    EXPECT_EQ(cgGetError(), CG_INVALID_EFFECT_HANDLE_ERROR);

    // Another effect of the context declaring the same type gets its number.
    CGeffect other = compileOk("interface Light { float3 illuminate(float3 P, float3 N); };\n");
    EXPECT_EQ(cgGetNamedUserType(other, "Light"), light);
    cgDestroyEffect(other);
}

TEST_F(LightInterfaceTest, UnsizedArrayReportsTheLengthConnectedToIt)
{
    EXPECT_EQ(cgGetParameterType(lights), CG_ARRAY);
    EXPECT_EQ(cgGetArrayType(lights), cgGetNamedUserType(effect, "Light"));
    // With nothing connected, an unsized array has length 0.
    EXPECT_EQ(cgGetArraySize(lights, 0), 0);

    CGparameter spot = cgCreateParameter(context, cgGetNamedUserType(effect, "SLightSpot"));
    CGparameter point = cgCreateParameter(context, cgGetNamedUserType(effect, "SLightPoint"));
    ASSERT_TRUE(spot && point);
    EXPECT_NE(cgGetNamedStructParameter(spot, "LightDir"), nullptr);
    EXPECT_EQ(cgGetNamedStructParameter(point, "LightDir"), nullptr) << "a member the struct lacks";
    // The source spells this semantic Position; it is read back in upper case.
    EXPECT_STREQ(cgGetParameterSemantic(cgGetNamedStructParameter(point, "LightPos")), "POSITION");
    // Starting from 7s, a getter that wrote nothing would leave a sum of 21, not 0.
    float values[3] = {7, 7, 7};
    cgGLGetParameter3f(cgGetNamedStructParameter(spot, "LightColor"), values);
    EXPECT_EQ(values[0] + values[1] + values[2], 0.0f) << "created parameters start at zero";

    CGparameter array = cgCreateParameterArray(context, cgGetNamedUserType(effect, "Light"), 2);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(cgGetArraySize(array, 0), 2);
    // The connections run from source to destination: spot and point feed elements 0 and 1 of
    // array, and array as a whole feeds lights. The effect's array then takes its length, 2, from
    // array.
    cgConnectParameter(spot, cgGetArrayParameter(array, 0));
    cgConnectParameter(point, cgGetArrayParameter(array, 1));
    cgConnectParameter(array, lights);
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(cgGetConnectedParameter(lights), array);
    EXPECT_EQ(cgGetArraySize(lights, 0), 2);

    // Through the connections the effect's elements show the instances' members.
    CGparameter element = cgGetArrayParameter(lights, 0);
    ASSERT_NE(element, nullptr);
    // The handles themselves are compared, not values: walking from lights to element 0 and on to
    // LightDir must end at spot's own member, not at a copy of it.
    EXPECT_EQ(cgGetNamedStructParameter(element, "LightDir"), cgGetNamedStructParameter(spot, "LightDir"));
    EXPECT_EQ(cgGetNamedStructParameter(cgGetArrayParameter(lights, 1), "LightPos"),
              cgGetNamedStructParameter(point, "LightPos"));
    // Length 2 makes 1 the last valid index, so 2 is the first one out of bounds. The error it
    // raises is why the count is cleared again before the destruction below.
    EXPECT_EQ(cgGetArrayParameter(lights, 2), nullptr);
    EXPECT_EQ(cgGetError(), CG_OUT_OF_ARRAY_BOUNDS_ERROR);

    // The library's rebuild destroys connected parameters by design.
    errorCount() = 0;
    // Nothing is disconnected first. The array goes while it is both the destination of spot and
    // point and the source of lights, and lights must fall back to unconnected with length 0.
    cgDestroyParameter(array);
    cgDestroyParameter(spot);
    cgDestroyParameter(point);
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(cgGetConnectedParameter(lights), nullptr);
    EXPECT_EQ(cgGetArraySize(lights, 0), 0);
    EXPECT_EQ(cgGetParameterName(element), nullptr) << "the element was the destroyed array's";
}

TEST_F(LightInterfaceTest, EmptyArrayConnects)
{
    // A length of 0 is valid and gives a real handle. Since lights reports 0 with or without this
    // connection, the error count is what shows that the connection was accepted.
    CGparameter array = cgCreateParameterArray(context, cgGetNamedUserType(effect, "Light"), 0);
    ASSERT_NE(array, nullptr);
    cgConnectParameter(array, lights);
    EXPECT_EQ(errorCount(), 0);
    EXPECT_EQ(cgGetArraySize(lights, 0), 0);
    EXPECT_EQ(cgGetArrayParameter(lights, 0), nullptr);
}

TEST_F(LightInterfaceTest, IncompatibleConnectionsAreErrors)
{
    CGparameter plain = cgCreateParameter(context, cgGetNamedUserType(effect, "Plain"));
    CGparameter array = cgCreateParameterArray(context, cgGetNamedUserType(effect, "Light"), 1);
    CGparameter number = cgCreateParameter(context, CG_FLOAT);
    CGparameter floats = cgCreateParameterArray(context, CG_FLOAT, 2);
    ASSERT_TRUE(plain && array && number && floats);
    struct Case {
        const char* what;
        CGparameter from, to;
        CGerror error;
    };
    // The rows share parameters: number is a source, then a destination, then both. That works
    // only because each connection is refused and leaves nothing behind, which the loop checks by
    // finding the destination still unconnected.
    const Case cases[] = {
        {"struct not implementing the interface", plain, cgGetArrayParameter(array, 0), CG_PARAMETERS_DO_NOT_MATCH_ERROR},
        {"scalar into an interface array", number, lights, CG_PARAMETERS_DO_NOT_MATCH_ERROR},
        {"float array into an interface array", floats, lights, CG_PARAMETERS_DO_NOT_MATCH_ERROR},
        {"interface array into a float", array, cgGetNamedEffectParameter(effect, "scale"), CG_PARAMETERS_DO_NOT_MATCH_ERROR},
        {"effect parameter as source", cgGetNamedEffectParameter(effect, "scale"), number, CG_PARAMETER_IS_NOT_SHARED_ERROR},
        {"parameter onto itself", number, number, CG_BIND_CREATES_CYCLE_ERROR},
    };
    for (const Case& c : cases) {
        errorCount() = 0;
        cgConnectParameter(c.from, c.to);
        EXPECT_EQ(errorCount(), 1) << c.what;
        // Reading the error also clears it, so the CG_NO_ERROR check after the loop sees only the
        // connection made there.
        EXPECT_EQ(cgGetError(), c.error) << c.what;
        EXPECT_EQ(cgGetConnectedParameter(c.to), nullptr) << c.what;
    }
    CGparameter other = cgCreateParameter(context, CG_FLOAT);
    cgConnectParameter(number, other);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    // number already feeds other, so the reverse connection would close a loop of two.
    cgConnectParameter(other, number);
    EXPECT_EQ(cgGetError(), CG_BIND_CREATES_CYCLE_ERROR);
    // The context goes with its connections in place.
}

TEST_F(LightInterfaceTest, ReconnectingReplacesTheSource)
{
    // The lengths differ, 1 and 3, so the size of lights tells which source is in effect.
    CGparameter first = cgCreateParameterArray(context, cgGetNamedUserType(effect, "Light"), 1);
    CGparameter second = cgCreateParameterArray(context, cgGetNamedUserType(effect, "Light"), 3);
    cgConnectParameter(first, lights);
    cgConnectParameter(second, lights);
    EXPECT_EQ(cgGetConnectedParameter(lights), second);
    EXPECT_EQ(cgGetArraySize(lights, 0), 3);
    cgDestroyParameter(first);
    EXPECT_EQ(cgGetArraySize(lights, 0), 3) << "destroying the old source leaves the new connection";
    // The opposite order to the earlier test: the destination goes before its source. From here on
    // effect and lights must not be used.
    cgDestroyEffect(effect);
    cgDestroyParameter(second);  // its destination went with the effect
    EXPECT_EQ(errorCount(), 0);
}

}  // namespace
