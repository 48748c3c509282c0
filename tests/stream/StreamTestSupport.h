/*
 * These helpers turn a list of typed items into stream bytes, write shaders and sets to bytes, and
 * read bytes back into a shader. The bytes come from TEQMemoryStreamer itself, so a test spells
 * out the order of the items and leaves their encoding to the streamer. The value getters record a
 * failure through EXPECT and still return something, so the calling test goes on.
 */
#pragma once

// Hand-made streams and ways to look into what a stream holds.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "../shader/ShaderTestSupport.h"

namespace streamtest {

using Bytes = std::vector<unsigned char>;

// One primitive of a hand-made stream.
struct Int { int value; };
struct Float { float value; };
struct Floats { float values[4]; };
struct Text { const char* value; };  // null for the null text
using Item = std::variant<Int, Float, Floats, Text>;

inline Bytes streamOf(std::initializer_list<Item> items)
{
    TEQMemoryStreamer out;
    for (const Item& item : items) {
        // An item holds one alternative, so just one of these four branches writes.
        if (auto* i = std::get_if<Int>(&item)) out.WriteInt(i->value, 0);
        if (auto* f = std::get_if<Float>(&item)) out.WriteFloat(f->value);
        // The four floats go out in one call; the cast drops the const that WriteFloat's pointer
        // parameter does not accept.
        if (auto* fs = std::get_if<Floats>(&item)) out.WriteFloat(const_cast<float*>(fs->values), 4);
        if (auto* t = std::get_if<Text>(&item)) out.WriteString(t->value);
    }
    return out.Buffer();
}

inline Bytes concat(const Bytes& a, const Bytes& b)
{
    Bytes joined(a);
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

inline Bytes written(TEQShader& shader)
{
    TEQMemoryStreamer out;
    shader.Stream(out);
    EXPECT_FALSE(out.Failed());
    return out.Buffer();
}

inline Bytes written(TEQShaderParameters& set)
{
    TEQMemoryStreamer out;
    set.Stream(out);
    return out.Buffer();
}

// Reads bytes into shader; true when the streamer did not fail.
inline bool readInto(TEQShader& shader, const Bytes& bytes)
{
    TEQMemoryStreamer in(bytes.data(), bytes.size());
    shader.UnStream(in);
    return !in.Failed();
}

inline float floatOf(TEQShader& shader, int index)
{
    // An unlikely start value makes a getter that stores nothing easy to spot.
    float value = -12345.0f;
    EXPECT_EQ(shader.getParameterFloat(index, value), 0) << "index " << index;
    return value;
}

inline std::vector<float> colorOf(TEQShader& shader, int index)
{
    float r = -1, g = -1, b = -1, a = -1;
    EXPECT_EQ(shader.getParameterColor(index, r, g, b, a), 0) << "index " << index;
    return {r, g, b, a};
}

inline std::string stringOf(TEQShader& shader, int index)
{
    char* text = nullptr;
    EXPECT_EQ(shader.getParameterString(index, text), 0) << "index " << index;
    return text ? text : "<null>";
}

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    // Copying the bytes keeps every bit, NaN payloads included, and avoids the undefined behaviour
    // of a pointer cast.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline int textureCount(const char* name)
{
    TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(name);
    // 0 also stands for a name that is not registered.
    return texture ? texture->GetCount() : 0;
}

}  // namespace streamtest
