// The parameter-set and effect records, read and written without a compiled
// effect: sets are made from hand-made streams.

#include <filesystem>

#include "StreamTestSupport.h"

using namespace shadertest;
using namespace streamtest;

namespace {

// These tests build a record by hand with streamOf, read it into a TEQShaderParameters through
// readSet, inspect the set through its getters and in several cases write it back to compare
// bytes. A record is a count of names, the names, a count of values, then a kind, a handle and the
// data for each value of a known kind. The directory named by TEQ_SHADER_TEXTURE_PATH_FOR_KPG
// matters in both directions: reading may point a value there, and writing may move files there.
class SetRecord : public ShaderTest {};

// Two names and two values: a float with handle 0x11, a string with handle
// 0x22 naming text.
Bytes twoValueRecord(const char* text)
{
    // Names and values pair up by position: Gloss goes with the float 0.5 and Map with the string,
    // and the set reports them at indices 1 and 2.
    return streamOf({Int{2}, Text{"Gloss"}, Text{"Map"}, Int{2},
                     Int{TEQShaderParameterFloat}, Int{0x11}, Float{0.5f},
                     Int{TEQShaderParameterString}, Int{0x22}, Text{text}});
}

// Both conditions count: a reader that stops too early does not fail but leaves bytes over, which
// Remaining() shows.
bool readSet(TEQShaderParameters& set, const Bytes& bytes)
{
    TEQMemoryStreamer in(bytes.data(), bytes.size());
    set.UnStream(in);
    return !in.Failed() && in.Remaining() == 0;
}

TEST_F(SetRecord, ReadsAndWritesTheDocumentedLayout)
{
    const Bytes record = twoValueRecord("a.rgb");
    {
        TEQShaderParameters set;
        ASSERT_TRUE(readSet(set, record));
        // Two names in the record give three parameters, because the set also counts index 0,
        // which has no entry in the record. Recorded names therefore start at index 1.
        EXPECT_EQ(set.GetNumberOfParameter(), 3);
        EXPECT_STREQ(set.FindNameByIndice(1), "Gloss");
        EXPECT_STREQ(set.FindNameByIndice(2), "Map");
        EXPECT_EQ(set.GetParameterType(1), TEQShaderParameterFloat);
        EXPECT_EQ(set.GetParameterType(2), TEQShaderParameterString);
        float value = 0.0f;
        EXPECT_EQ(set.GetValueFloat(1, &value), 0);
        EXPECT_EQ(value, 0.5f);
        // Handles read back are kept, though nothing uses them.
        EXPECT_EQ(set.GetParameter(1), reinterpret_cast<CGparameter>(std::uintptr_t{0x11}));
        EXPECT_EQ(set.GetParameter(2), reinterpret_cast<CGparameter>(std::uintptr_t{0x22}));
        EXPECT_EQ(textureCount("a.rgb"), 1);

        // The comparison is byte for byte, so it covers the counts, kinds and handles as well as
        // the values.
        EXPECT_EQ(written(set), record);
    }
    // The set has gone out of scope by now. Its texture is checked after the destroy list is
    // emptied, since a texture that is let go waits on that list.
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(textureCount("a.rgb"), 0);
}

TEST_F(SetRecord, ColourAndNullTextAndUnknownKinds)
{
    // An entry of an unknown kind is its kind alone and makes no value.
    const Bytes record = streamOf({Int{3}, Text{"Tint"}, Text{"Map"}, Text{"Odd"}, Int{4},
                                   Int{TEQShaderParameterColor}, Int{-1},
                                   Floats{{0.25f, -0.0f, 3e38f, 1e-45f}},
                                   Int{TEQShaderParameterString}, Int{0}, Text{nullptr},
                                   Int{3}, Int{0}});
    // The four values are a colour, a null string and two bare kinds, 3 and 0. If the reader took
    // a handle after the 3, it would swallow the 0 that is really the fourth kind.
    TEQShaderParameters set;
    ASSERT_TRUE(readSet(set, record));
    EXPECT_EQ(set.GetNumberOfParameter(), 4);
    float color[4] = {};
    EXPECT_EQ(set.GetValueColor(1, color), 0);
    // Bits are compared because -0.0f == 0.0f holds, so a lost sign would go unnoticed.
    EXPECT_EQ(bitsOf(color[1]), bitsOf(-0.0f));
    // 1e-45f rounds to the smallest denormal and would come back as 0 if denormals were flushed on
    // the way.
    EXPECT_EQ(color[3], 1e-45f);
    // The pointer starts out non-null, so the null seen below must have been stored by
    // GetValueString.
    char* text = reinterpret_cast<char*>(color);
    EXPECT_EQ(set.GetValueString(2, &text), 0);
    EXPECT_EQ(text, nullptr);
    // Index 3 has the name Odd but no value behind it, hence the type None.
    EXPECT_EQ(set.GetParameterType(3), TEQShaderParameterNone);
    // The saved -1 comes back as 0xFFFFFFFF: the 32 bits are widened without sign extension, even
    // where pointers have 64 bits.
    EXPECT_EQ(set.GetParameter(1), reinterpret_cast<CGparameter>(std::uintptr_t{0xFFFFFFFFu}));
}

TEST_F(SetRecord, HandlesWiderThan32BitsKeepTheirLowBits)
{
    // With 32-bit pointers the handle used below would not fit, so there would be nothing to cut
    // off.
    if (sizeof(void*) <= 4) GTEST_SKIP() << "handles are 32 bits here";
    TEQShaderParameters set;
    ASSERT_TRUE(readSet(set, streamOf({Int{1}, Text{"Gloss"}, Int{1}, Int{TEQShaderParameterFloat},
                                       Int{0}, Float{1.0f}})));
    list<TEQShaderValue> values = set.GetList();
    // Position 0 of the list is the recorded value that the set calls index 1. The check below
    // holds only if a change made through this list reaches the set itself. The record has 32 bits
    // for a handle, so 0x123456789ABC is written as 0x56789ABC.
    values[0]->SetParameter(reinterpret_cast<CGparameter>(std::uintptr_t{0x123456789ABCull}));
    EXPECT_EQ(written(set), streamOf({Int{1}, Text{"Gloss"}, Int{1}, Int{TEQShaderParameterFloat},
                                      Int{0x56789ABC}, Float{1.0f}}));
}

// A restored value goes to the texture directory only when the file it was
// saved with is gone and the directory holds one of that name: values
// naming a/wood.rgb and b/wood.rgb, of which only a's file moved, must not
// both show a's texture.
TEST_F(SetRecord, StringValuesRelocateOnlyWhenTheirFileMovedToTheTextureDirectory)
{
    struct Case {
        const char* what;
        bool savedExists;
        bool relocatedExists;
        bool relocates;
    };
    // The four rows are all the combinations of the two files being there or not. A value
    // relocates in just one of them: saved file gone, relocated file present.
    const Case cases[] = {
        {"moved", false, true, true},
        {"still in place", true, false, false},
        {"in both places", true, true, false},
        {"in neither", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string textures = (dir.path() / "textures").string();
        const std::string relocated = textures + "/wood.rgb";
        const std::string saved = (dir.path() / "maps" / "wood.rgb").string();
        if (c.savedExists) dir.write("maps/wood.rgb", "saved");
        if (c.relocatedExists) dir.write("textures/wood.rgb", "moved");

        // The variable has to be set before the read, because that is when the path is chosen.
        ScopedEnv env("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", textures);
        TEQShaderParameters set;
        ASSERT_TRUE(readSet(set, twoValueRecord(saved.c_str())));
        char* text = nullptr;
        ASSERT_EQ(set.GetValueString(2, &text), 0);
        const std::string expected = c.relocates ? relocated : saved;
        EXPECT_EQ(text, expected);
        EXPECT_EQ(textureCount(expected.c_str()), 1);
        // The path that was not chosen must have no holder, so a texture registered under both
        // names would be caught.
        EXPECT_EQ(textureCount((c.relocates ? saved : relocated).c_str()), 0);
    }
    {
        // An empty directory is no directory: nothing is relocated.
        ScopedEnv env("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::string());
        TEQShaderParameters set;
        ASSERT_TRUE(readSet(set, twoValueRecord("maps/wood.rgb")));
        char* text = nullptr;
        ASSERT_EQ(set.GetValueString(2, &text), 0);
        EXPECT_STREQ(text, "maps/wood.rgb");
    }
}

TEST_F(SetRecord, ReadingReplacesWhatTheSetHeld)
{
    TEQShaderParameters set;
    ASSERT_TRUE(readSet(set, twoValueRecord("old.rgb")));
    ASSERT_TRUE(readSet(set, streamOf({Int{1}, Text{"Only"}, Int{1}, Int{TEQShaderParameterFloat},
                                       Int{0}, Float{2.0f}})));
    // One name plus index 0 makes 2. Had the second read added to the first, the count would be 4.
    EXPECT_EQ(set.GetNumberOfParameter(), 2);
    EXPECT_STREQ(set.FindNameByIndice(1), "Only");
    // The old value's texture went to the destroy list.
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(textureCount("old.rgb"), 0);
}

// Texture files that writing moves, and those it must leave alone.
TEST_F(SetRecord, WritingMovesOnlyRegularFilesAndNeverReplaces)
{
    namespace fs = std::filesystem;
    ScratchDir dir;
    const fs::path textures = dir.path() / "textures";
    fs::create_directories(textures);
    // Two files share the name wood.rgb, so they compete for one place in the texture directory.
    // The value naming this one comes first in the record.
    const fs::path first = dir.write("a/wood.rgb", "first wood");
    const fs::path second = dir.write("b/wood.rgb", "second wood");
    dir.write("c/stone.rgb", "stone");
    // A platform path: "\" separates as "/" does.
    const std::string stone = (dir.path() / "c").string() + "\\stone.rgb";
    const fs::path folder = dir.path() / "d" / "folder.rgb";
    fs::create_directories(folder);
    const fs::path target = dir.write("e/target.rgb", "target");
    const fs::path link = dir.path() / "e" / "link.rgb";
    // The link points at a regular file, so code that follows links would take it for one.
    fs::create_symlink(target, link);
    const fs::path missing = dir.path() / "nowhere" / "missing.rgb";

    const std::string paths[] = {first.string(), second.string(), stone, folder.string(),
                                 link.string(), missing.string()};
    // Kind 4 is the string kind. Handles 1 to 7 number the values, and the seventh has a null
    // text, which writing must get through without a path to look at.
    const Bytes record = streamOf({Int{7}, Text{"t1"}, Text{"t2"}, Text{"t3"}, Text{"t4"},
                                   Text{"t5"}, Text{"t6"}, Text{"t7"}, Int{7},
                                   Int{4}, Int{1}, Text{paths[0].c_str()},
                                   Int{4}, Int{2}, Text{paths[1].c_str()},
                                   Int{4}, Int{3}, Text{paths[2].c_str()},
                                   Int{4}, Int{4}, Text{paths[3].c_str()},
                                   Int{4}, Int{5}, Text{paths[4].c_str()},
                                   Int{4}, Int{6}, Text{paths[5].c_str()},
                                   Int{4}, Int{7}, Text{nullptr}});
    TEQShaderParameters set;
    ASSERT_TRUE(readSet(set, record));

    Bytes out;
    {
        // The variable is set for the write alone; the read above has already stored the paths as
        // they were given.
        ScopedEnv env("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", textures.string());
        out = written(set);
    }
    // The record keeps the old paths; so do the values in memory.
    EXPECT_EQ(out, record);
    // Values sit one index above their path, as index 0 is not in the record. The loop stops after
    // six because the seventh text is null and cannot become a std::string.
    for (int i = 0; i < 6; ++i) {
        char* text = nullptr;
        ASSERT_EQ(set.GetValueString(i + 1, &text), 0);
        EXPECT_EQ(std::string(text), paths[i]);
    }

    EXPECT_EQ(readFile(textures / "wood.rgb"), "first wood");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(readFile(second), "second wood") << "the second wood.rgb must not replace the first";
    // The move worked although the path ends in "\stone.rgb", so the file name was taken after the
    // backslash.
    EXPECT_EQ(readFile(textures / "stone.rgb"), "stone");
    EXPECT_FALSE(fs::exists(dir.path() / "c" / "stone.rgb"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(textures / "folder.rgb"));
    EXPECT_TRUE(fs::is_symlink(link));
    // symlink_status looks at the link itself. A plain exists() follows links and would report a
    // dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(textures / "link.rgb")));
    EXPECT_FALSE(fs::exists(textures / "missing.rgb"));
}

TEST_F(SetRecord, WritingMovesNothingWithoutATextureDirectory)
{
    ScratchDir dir;
    const std::filesystem::path file = dir.write("a/wood.rgb", "wood");
    TEQShaderParameters set;
    ASSERT_TRUE(readSet(set, twoValueRecord(file.string().c_str())));
    // The two rounds cover a variable without a value and one that is empty; both mean that there
    // is no texture directory.
    for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv env("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", value);
        // The bytes are dropped, since the point here is what writing does to the file.
        written(set);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

TEST_F(SetRecord, EffectRecordReadsNameAndBuffer)
{
    struct Case {
        const char* name;
        const char* buffer;
    };
    // The cases keep an empty text apart from a null one: "" must come back as "", and null as
    // null.
    for (const Case& c : {Case{"Phong", "float x = 1;"}, Case{"", nullptr}, Case{nullptr, nullptr}}) {
        const Bytes record = streamOf({Text{c.name}, Text{c.buffer}});
        TEQShaderEffect* effect = new TEQShaderEffect();
        TEQMemoryStreamer in(record.data(), record.size());
        effect->UnStream(in);
        EXPECT_FALSE(in.Failed());
        // Nullness is compared first, so that the text comparison below runs just for names that
        // should exist.
        EXPECT_EQ(effect->GetName() == nullptr, c.name == nullptr);
        if (c.name) {
            EXPECT_STREQ(effect->GetName(), c.name);
        }
        EXPECT_EQ(effect->getBuffer() == nullptr, c.buffer == nullptr);
        if (c.buffer) {
            EXPECT_STREQ(effect->getBuffer(), c.buffer);
        }
        TEQMemoryStreamer out;
        effect->Stream(out);
        EXPECT_EQ(out.Buffer(), record);
        // The effect is reference counted, so the test gives up its reference instead of deleting
        // the object.
        effect->Release();
    }
}

}  // namespace
