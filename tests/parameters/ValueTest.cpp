// The value classes: each reports its kind and keeps the parameter it was made
// for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "TEQShaderValue.h"

namespace {

// Distinct fake handles: values only store and hand back their parameter.
CGparameter fakeParameter(int n)
{
    // Nonzero and 16 apart, for example 0x1010 for 1 and 0x1020 for 2. They point at nothing, so
    // they must not reach a Cg call.
    return reinterpret_cast<CGparameter>(static_cast<std::uintptr_t>(0x1000 + 16 * n));
}

TEQShaderParameterType kindOf(TEQShaderValue& value)
{
    // Starts from an out-of-place number, so a GetType that writes nothing does not look like a
    // correct answer.
    TEQShaderParameterType kind = static_cast<TEQShaderParameterType>(99);
    value.GetType(&kind);
    return kind;
}

// The smallest concrete value: the base itself reports no kind.
class BareValue : public TEQShaderValue {
public:
    // Empty overrides make the class instantiable, while GetType is left to the base, which is
    // what the test reads.
    void GetValue() override {}
    void SetValue() override {}
};

}  // namespace

TEST(ShaderValue, EachClassReportsItsKind)
{
    BareValue bare;
    TEQShaderValueFloat f;
    TEQShaderValueColor c;
    TEQShaderValueString s;
    EXPECT_EQ(kindOf(bare), TEQShaderParameterNone);
    EXPECT_EQ(kindOf(f), TEQShaderParameterFloat);
    EXPECT_EQ(kindOf(c), TEQShaderParameterColor);
    EXPECT_EQ(kindOf(s), TEQShaderParameterString);
    // Pins the number itself, so reordering the enumerators fails here even though the names still
    // match.
    EXPECT_EQ(static_cast<int>(TEQShaderParameterString), 4);
}

TEST(ShaderValue, ParameterHandleIsKeptAndCopied)
{
    TEQShaderValueFloat f(fakeParameter(1), 2.5f);
    EXPECT_EQ(f.GetParameter(), fakeParameter(1));
    // Changing the handle before copying shows that the copy takes the current one, not the one
    // given at construction.
    f.SetParameter(fakeParameter(2));
    TEQShaderValueFloat copy(f);
    EXPECT_EQ(copy.GetParameter(), fakeParameter(2));
    float v = 0;
    copy.GetValue(&v);
    EXPECT_EQ(v, 2.5f);

    TEQShaderValueFloat assigned;
    // Null before the assignment, so the handle found afterwards can only have come from f.
    EXPECT_EQ(assigned.GetParameter(), nullptr);
    assigned = f;
    assigned.GetValue(&v);
    EXPECT_EQ(assigned.GetParameter(), fakeParameter(2));
    EXPECT_EQ(v, 2.5f);
}

TEST(ShaderValue, ColorMovesExactlyFourFloats)
{
    const float in[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    TEQShaderValueColor color(fakeParameter(1), in);
    // Four slots for the color and two guards. Reading or writing a fifth float would replace the
    // -1 in out[4].
    float out[6] = {-1, -1, -1, -1, -1, -1};
    color.GetValue(out);
    EXPECT_EQ(0, std::memcmp(out, in, 4 * sizeof(float)));
    EXPECT_EQ(out[4], -1);
    EXPECT_EQ(out[5], -1);

    const float other[4] = {9, 8, 7, 6};
    color.SetValue(other);
    // The new color passes through the copy constructor and then the assignment, so a component
    // lost in either one shows in out.
    TEQShaderValueColor copy(color);
    TEQShaderValueColor assigned;
    assigned = copy;
    assigned.GetValue(out);
    EXPECT_EQ(0, std::memcmp(out, other, sizeof other));
    EXPECT_EQ(assigned.GetParameter(), fakeParameter(1));

    TEQShaderValueColor zero;
    // out still holds 9, 8, 7, 6, so the zeros must be written by the default-constructed value.
    zero.GetValue(out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST(ShaderValue, StringWithNullTextHoldsNull)
{
    TEQShaderValueString empty(fakeParameter(1), nullptr);
    // A non-null marker that is never dereferenced: GetValue has to overwrite it with null for the
    // check to pass.
    char* text = reinterpret_cast<char*>(1);
    empty.GetValue(&text);
    EXPECT_EQ(text, nullptr);

    TEQShaderValueString held(fakeParameter(1), "wood.png");
    // The cast gives the null the type of a text pointer, which selects the overload taking text.
    held.SetValue(static_cast<const char*>(nullptr));
    held.GetValue(&text);
    EXPECT_EQ(text, nullptr);
    TEQShaderValueString copyOfNull(held);
    copyOfNull.GetValue(&text);
    EXPECT_EQ(text, nullptr);
}

TEST(ShaderValue, StringHandsOutItsOwnTextUntilChanged)
{
    char caller[] = "wood.png";
    TEQShaderValueString value(fakeParameter(1), caller);
    char* first = nullptr;
    char* second = nullptr;
    value.GetValue(&first);
    value.GetValue(&second);
    // Equal pointers mean that GetValue hands out the stored buffer rather than a fresh copy, so
    // callers must not free it.
    EXPECT_EQ(first, second);
    EXPECT_NE(first, caller);  // a copy of the caller's text
    // The caller's array now reads "good.png", while the held text must stay as it was.
    caller[0] = 'g';
    EXPECT_STREQ(first, "wood.png");

    // Passing back the value's own text is safe: it is copied before the old
    // one is freed.
    value.SetValue(static_cast<const char*>(first));
    // The text is fetched again because first may point to freed memory after SetValue.
    char* after = nullptr;
    value.GetValue(&after);
    EXPECT_STREQ(after, "wood.png");
}

TEST(ShaderValue, StringCopiesOwnTheirText)
{
    // The returned pointer belongs to the value and is good only until that value is changed or
    // destroyed.
    auto textOf = [](TEQShaderValueString& v) {
        char* t = nullptr;
        v.GetValue(&t);
        return t;
    };
    // Allocated on the heap so that it can be deleted while its copies live on; a shared buffer
    // would then be read after it was freed.
    auto* source = new TEQShaderValueString(fakeParameter(3), "stone.png");
    TEQShaderValueString copy(*source);
    // Starts with text and a handle of its own, so the assignment has to replace both.
    TEQShaderValueString assigned(fakeParameter(4), "old.png");
    assigned = *source;
    EXPECT_NE(textOf(copy), textOf(*source));
    EXPECT_NE(textOf(assigned), textOf(*source));
    EXPECT_EQ(assigned.GetParameter(), fakeParameter(3));

    source->SetValue("changed.png");
    EXPECT_STREQ(textOf(copy), "stone.png");
    delete source;
    EXPECT_STREQ(textOf(copy), "stone.png");
    EXPECT_STREQ(textOf(assigned), "stone.png");

    char* before = textOf(assigned);
    // The reference makes this a self-assignment without writing the same name on both sides,
    // which some compilers warn about.
    TEQShaderValueString& self = assigned;
    assigned = self;
    // The buffer must be the very same one: freeing it before copying would read freed text.
    EXPECT_EQ(textOf(assigned), before);
    EXPECT_STREQ(textOf(assigned), "stone.png");

    TEQShaderValueString nullSource;
    // Assigning a value without text must drop the old text, not keep it.
    assigned = nullSource;
    EXPECT_EQ(textOf(assigned), nullptr);
}
