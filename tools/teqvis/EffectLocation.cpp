#include "EffectLocation.h"

#include <TEQVisShader.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "ToolFailure.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* exampleName = "marker_lights.cgfx";

fs::path executableDirectory()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The platform writes paths with "\"; the file system wants "/".
std::string withSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

EffectLocation found(EffectLocation::Found how, const fs::path& file)
{
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) absolute = file;
    return {how, absolute.string(), absolute.parent_path().string()};
}

}  // namespace

std::string bundledExample()
{
    std::vector<fs::path> candidates;
    fs::path here = executableDirectory();
    if (!here.empty())
        candidates.push_back(here / ".." / TEQVIS_INSTALLED_EXAMPLES_DIR / exampleName);
    candidates.push_back(fs::path(TEQVIS_SOURCE_EXAMPLES_DIR) / exampleName);
    for (const auto& candidate : candidates)
        if (isFile(candidate)) return fs::weakly_canonical(candidate).string();
    throw UserError(std::string("the bundled example ") + exampleName +
                    " is neither installed beside teqvis nor in the source tree");
}

EffectLocation locateEffect(const std::string& name)
{
    using Found = EffectLocation::Found;
    std::error_code error;
    if (fs::is_directory(withSlashes(name), error))
        throw UserError(name + ": is a directory, not an effect file");
    if (isFile(withSlashes(name))) return found(Found::AsGiven, withSlashes(name));

    if (const char* roots = std::getenv("TEQStartupPath")) {
        std::stringstream entries(roots);
        std::string root;
        while (std::getline(entries, root, ';')) {
            if (root.empty()) continue;
            fs::path candidate = withSlashes(root + "\\materials\\shaders\\" + name);
            if (isFile(candidate)) return found(Found::StartupPath, candidate);
        }
    }
    std::vector<char> path(TEQ_MAX_PATH, '\0');
    if (TEQGetFilePathFromOfficialVariable(name.c_str(), "TEQGraphicPath", path.data(), path.size()) != -1 &&
        path[0] != '\0')
        return found(Found::GraphicPath, withSlashes(path.data()));
    return {};
}
