// The message catalog: keys along the catalog path, and missing catalogs or
// keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScratchDir.h"
#include "TEQSystem.h"

namespace {

std::string build(const TEQMsg& message)
{
    // The conversion to std::string copies the text while the object returned by BuildMessage
    // still exists.
    return message.BuildMessage().CastToCharPtr();
}

TEST(TEQMsgCatalog, MissingCatalogOrKeyYieldsNoText)
{
    ::unsetenv("TEQCatalogPath");
    TEQMsgCatalog catalog;
    EXPECT_FALSE(catalog.LoadMsgCatalog("TEQCgFXParams", nullptr));
    // A catalog that failed to load can still be asked for keys and answers with an empty message.
    TEQMsg message = catalog.GetCatalogMsg("mark_fpargs_s");
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(build(message), "");
    EXPECT_TRUE(catalog.GetCatalogMsg(nullptr).IsEmpty());
}

TEST(TEQMsgCatalog, ReadsKeysAlongTheCatalogPath)
{
    ScratchDir dir;
    // The file is the catalog name plus ".CATNls". Quotes and the closing semicolon are not part
    // of a value, an unquoted value runs to the end of its line, and a line without "=" does not
    // stop the keys after it from being read.
    dir.write("msg/TEQCgFXParams.CATNls",
              "// light code markers\n"
              "# comment = not a key\n"
              "mark_fpargs_s = \"/* fp args */\";\n"
              "plain=text without quotes\n"
              "\n"
              "broken line\n"
              "empty = \"\";\n");
    ::setenv("TEQCatalogPath", (dir.str() + "/none;" + dir.str() + "/msg").c_str(), 1);
    TEQMsgCatalog catalog;
    ASSERT_TRUE(catalog.LoadMsgCatalog("TEQCgFXParams", nullptr));
    ::unsetenv("TEQCatalogPath");

    // The path variable is already unset, so lookups must work without it.
    EXPECT_EQ(build(catalog.GetCatalogMsg("mark_fpargs_s")), "/* fp args */");
    EXPECT_EQ(build(catalog.GetCatalogMsg("plain")), "text without quotes");
    TEQMsg empty = catalog.GetCatalogMsg("empty");
    // IsEmpty tells a missing key from a present one: this key exists, though its text is "".
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(build(empty), "");
    // The comment line contains "=", so splitting it blindly would create this key.
    EXPECT_TRUE(catalog.GetCatalogMsg("# comment").IsEmpty());
    EXPECT_TRUE(catalog.GetCatalogMsg("absent").IsEmpty());

    TEQMsg copy = catalog.GetCatalogMsg("plain");
    TEQMsg assigned;
    assigned = copy;
    EXPECT_EQ(build(assigned), "text without quotes");
}

}  // namespace
