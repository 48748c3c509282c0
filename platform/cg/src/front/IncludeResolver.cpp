/*
 * Finds the file that an include names and loads its text, or returns nothing. A relative name is
 * tried beside the including file, then against the working directory; if both miss and it holds
 * backslashes, the search runs again with slashes. Every candidate goes through one reader, which
 * takes only regular files of bounded size.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Preprocessor.h"

namespace cgfx {

namespace {

// Larger files are not read as effect sources.
constexpr std::uintmax_t maxIncludedFileSize = 64u * 1024u * 1024u;

std::optional<IncludedFile> readRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxIncludedFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    IncludedFile file;
    file.path = path.string();
    file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The file may have grown since its size was queried, so the text actually read is checked
    // too.
    if (file.text.size() > maxIncludedFileSize) return std::nullopt;
    return file;
}

std::optional<IncludedFile> findFile(const std::string& including, const std::filesystem::path& name)
{
    if (name.is_absolute()) return readRegularFile(name);
    if (!including.empty()) {
        const std::filesystem::path directory = std::filesystem::path(including).parent_path();
        if (!directory.empty()) {
            if (auto file = readRegularFile(directory / name)) return file;
        }
    }
    return readRegularFile(name);
}

}  // namespace

std::optional<IncludedFile> resolveIncludeFromDisk(const std::string& including,
                                                   const std::string& name)
{
    // System calls end a path at the first NUL, so such a name could open a different, shorter
    // one.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    if (auto file = findFile(including, name)) return file;
    // Effects written on Windows separate directories with backslashes.
    if (name.find('\\') == std::string::npos) return std::nullopt;
    std::string slashed = name;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    return findFile(including, slashed);
}

}  // namespace cgfx
