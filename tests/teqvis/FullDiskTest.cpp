// teqvis writing onto a file system that fills up: a failed save or PNG
// leaves the file that was there as it was, leaves no partial file, and puts
// back the textures that the save had moved.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ReadFile.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// A directory on a small file system that fills up: a tmpfs mounted for
// the test when it may mount one, otherwise a plain directory into which
// the full-disk shim preloaded into teqvis makes every write fail.
class FullDisk {
public:
    explicit FullDisk(const fs::path& directory) : _directory(directory)
    {
        fs::create_directories(_directory);
        _mounted = ::mount("tmpfs", _directory.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk()
    {
        if (_mounted) ::umount2(_directory.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const fs::path& path() const { return _directory; }
    bool usable() const
    {
#if defined(TEQ_FULL_DISK_SHIM)
        return true;
#else
        return _mounted;
#endif
    }

    // From here on, nothing more fits.
    void fill()
    {
        _full = true;
        if (!_mounted) return;
        std::ofstream filler(_directory / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }

    // The environment of a run that writes there.
    EnvironmentChanges environment(EnvironmentChanges changes) const
    {
#if defined(TEQ_FULL_DISK_SHIM)
        if (_full && !_mounted) {
            changes["LD_PRELOAD"] = TEQ_FULL_DISK_SHIM;
            changes["TEQ_FULL_DISK_DIR"] = fs::canonical(_directory).string();
            changes["TEQ_FULL_DISK_BYTES"] = "0";
            // A sanitized teqvis accepts a library preloaded before its runtime.
            changes["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=1:abort_on_error=1";
        }
#endif
        return changes;
    }

    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory)) names.insert(entry.path().filename().string());
        return names;
    }

private:
    fs::path _directory;
    bool _mounted = false;
    bool _full = false;
};

}  // namespace

TEST(TeqvisFullDisk, FailedWritesLeaveEveryFileAsItWas)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    FullDisk disk(scratch / "disk");
    if (!disk.usable()) GTEST_SKIP() << "no tmpfs can be mounted and the full-disk shim was not built";

    // A copy of the example: its default texture stays out of reach of the
    // texture directory.
    const std::string effect = (scratch / "marker_lights.cgfx").string();
    fs::copy_file(examplesDirectory() / "marker_lights.cgfx", effect);
    const std::string image = (examplesDirectory() / "checker.sgi").string();
    const std::string material = (disk.path() / "old.teq").string();
    const std::string png = (disk.path() / "old.png").string();
    // A texture that a save moves into the texture directory.
    fs::create_directories(scratch / "maps");
    fs::create_directories(scratch / "textures");
    const fs::path texture = scratch / "maps" / "wood.sgi";
    std::ofstream(texture) << "wood";
    const EnvironmentChanges base = {{"TEQTemp", scratch.string()},
                                     {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", (scratch / "textures").string()}};

    ASSERT_EQ(runTeqvis({"save", effect, "-o", material}, base).status, 0);
    ASSERT_EQ(runTeqvis({"texture", image, "-o", png}, base).status, 0);
    const std::string savedMaterial = readFile(material);
    const std::string savedPng = readFile(png);
    disk.fill();
    const std::set<std::string> before = disk.entries();

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* named;
    };
    const Case cases[] = {
        {"save over an old material", {"save", effect, "--set", "shininess=9", "-o", material}, "old.teq"},
        {"save a new material", {"save", effect, "-o", (disk.path() / "new.teq").string()}, "new.teq"},
        {"save moving a texture",
         {"save", effect, "--set", "diffuseMap=" + texture.string(), "-o", material},
         "old.teq"},
        {"PNG over an old one", {"texture", image, "-o", png}, "old.png"},
        {"a new PNG", {"texture", image, "-o", (disk.path() / "new.png").string()}, "new.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run = runTeqvis(c.arguments, disk.environment(base));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(readFile(material), savedMaterial);
        EXPECT_EQ(readFile(png), savedPng);
        EXPECT_EQ(disk.entries(), before);
        EXPECT_TRUE(fs::exists(texture));
        EXPECT_FALSE(fs::exists(scratch / "textures" / "wood.sgi"));
    }
}
