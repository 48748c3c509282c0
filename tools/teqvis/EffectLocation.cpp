// Where the library's search found a shader's effect file, and the example
// effect inspect shows without an argument.
#include "EffectLocation.h"

#include <TEQVisShader.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ToolFailure.h"

namespace fs = std::filesystem;

namespace {

// Turns the library's record of its file search into an absolute path with "/" separators, and
// picks the example effect by testing candidate directories in order. The two entry points are
// independent and share no state. The probes of the file system take error codes, so a path that
// cannot be examined counts as absent.
constexpr const char* exampleName = "marker_lights.cgfx";

// Resolves Linux's link to the running binary. On failure the path is empty, which tells
// bundledExample to skip the installed location.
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

EffectLocation::Found foundBy(TEQShader::FileFoundBy how)
{
    switch (how) {
    case TEQShader::FoundAsGiven: return EffectLocation::Found::AsGiven;
    case TEQShader::FoundUnderStartupPath: return EffectLocation::Found::StartupPath;
    case TEQShader::FoundAlongGraphicPath: return EffectLocation::Found::GraphicPath;
    case TEQShader::FoundNowhere: break;
    }
    return EffectLocation::Found::Nowhere;
}

}  // namespace

std::string bundledExample()
{
    std::vector<fs::path> candidates;
    fs::path here = executableDirectory();
    // An empty directory would turn this candidate into a path relative to the working directory.
    if (!here.empty())
        candidates.push_back(here / ".." / TEQVIS_INSTALLED_EXAMPLES_DIR / exampleName);
    // Comes last, so an installed copy wins over the source tree.
    candidates.push_back(fs::path(TEQVIS_SOURCE_EXAMPLES_DIR) / exampleName);
    for (const auto& candidate : candidates)
        if (isFile(candidate)) return fs::weakly_canonical(candidate).string();
    throw UserError(std::string("the bundled example ") + exampleName +
                    " is neither installed beside teqvis nor in the source tree");
}

EffectLocation locationOf(const TEQShader& shader)
{
    EffectLocation location;
    location.found = foundBy(shader.GetFileFoundBy());
    const char* path = shader.GetFoundPath().CastToCharPtr();
    // The file stays empty when there is nothing to name.
    if (location.found == EffectLocation::Found::Nowhere || !path || !*path) return location;
    std::error_code error;
    fs::path absolute = fs::absolute(withSlashes(path), error);
    // If the path cannot be made absolute, it is kept as the library gave it, with only the
    // separators changed.
    location.file = error ? withSlashes(path) : absolute.string();
    return location;
}
