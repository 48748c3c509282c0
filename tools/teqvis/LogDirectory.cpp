// The directory that the library writes its compile log and completed sources
// into, for one run.
#include "LogDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* variable = "TEQTemp";

// A directory of ours: made by us or found as a real directory (not a link)
// that we own and nobody else may write.
bool isPrivateDirectory(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

std::string makePrivateDirectory()
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string path = (base / ("teqvis-" + std::to_string(getuid()))).string();
    if (mkdir(path.c_str(), 0700) == 0 || isPrivateDirectory(path)) return path;
    std::string pattern = path + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) return buffer.data();
    return {};
}

}  // namespace

std::string prepareLogDirectory()
{
    const char* value = std::getenv(variable);
    if (value && *value) {
        std::error_code error;
        fs::path absolute = fs::absolute(value, error);
        if (!error && absolute != fs::path(value)) setenv(variable, absolute.c_str(), 1);
        return std::getenv(variable);
    }
    std::string directory = makePrivateDirectory();
    if (!directory.empty()) setenv(variable, directory.c_str(), 1);
    return directory;
}

std::string compileLogPath()
{
    const char* value = std::getenv(variable);
    if (!value || !*value) return {};
    return (fs::path(value) / "TEQCGFX_Errors.txt").string();
}
