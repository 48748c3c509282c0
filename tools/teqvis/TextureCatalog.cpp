// The image files an effect can name: in its directory and the search
// directories.
#include "TextureCatalog.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string lowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether inside is the directory itself or lies below it; both canonical.
bool isInside(const fs::path& inside, const fs::path& directory)
{
    auto [end, _] = std::mismatch(directory.begin(), directory.end(), inside.begin(), inside.end());
    return end == directory.end();
}

bool isRegularFile(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error);
}

}  // namespace

TextureCatalog::TextureCatalog(const std::vector<fs::path>& directories)
{
    for (const fs::path& directory : directories) {
        std::error_code error;
        fs::path canonical = fs::canonical(directory, error);
        if (error || !fs::is_directory(canonical, error)) continue;
        if (std::find(_directories.begin(), _directories.end(), canonical) == _directories.end())
            _directories.push_back(canonical);
    }
}

bool TextureCatalog::isImageName(const fs::path& file)
{
    // The formats readTexture decodes: SGI images under their usual suffixes.
    static const std::set<std::string> suffixes = {".sgi", ".rgb", ".rgba", ".bw", ".int", ".inta"};
    return suffixes.count(lowered(file.extension().string())) != 0;
}

std::vector<TextureCatalog::Entry> TextureCatalog::list() const
{
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const fs::path& directory : _directories) {
        std::vector<Entry> here;
        std::error_code error;
        for (const auto& item : fs::directory_iterator(directory, error)) {
            std::string name = item.path().filename().string();
            // Through resolve, so that a link out of the directory is left out.
            if (seen.count(name) || !resolve(name)) continue;
            here.push_back({name, item.path()});
        }
        std::sort(here.begin(), here.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        for (Entry& entry : here) {
            seen.insert(entry.name);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::optional<fs::path> TextureCatalog::resolve(const std::string& name) const
{
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return std::nullopt;
    fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    if (!isImageName(relative)) return std::nullopt;
    for (const fs::path& directory : _directories) {
        std::error_code error;
        fs::path file = fs::canonical(directory / relative, error);
        // The canonical path settles symbolic links that lead elsewhere.
        if (!error && isInside(file, directory) && isRegularFile(file)) return file;
    }
    return std::nullopt;
}
