// Finding included files on disk: beside the including file, in the -I
// directories, then in the current directory.
#include <filesystem>

#include "front/FileText.h"
#include "preprocess/Preprocessor.h"

namespace cgfx {

namespace {

// Larger files are not read as effect sources.
constexpr std::size_t maxIncludedFileSize = 64u * 1024u * 1024u;

// Gives nothing for a missing path, a directory or a failed read, so that the search can go on to
// its next candidate. The error_code overload keeps a failed file query from throwing.
std::optional<IncludedFile> readRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    IncludedFile file;
    file.path = path.string();
    if (!readFileText(file.path.c_str(), file.text, maxIncludedFileSize)) return std::nullopt;
    return file;
}

// An absolute name is tried alone. Any other name is tried in a fixed order and the first readable
// file wins: from "fx/a.cgfx", the name "b.h" is looked up as "fx/b.h", then under each directory
// in turn, then as "b.h" itself.
std::optional<IncludedFile> findFile(const std::string& including, const std::filesystem::path& name,
                                     const std::vector<std::string>& directories)
{
    if (name.is_absolute()) return readRegularFile(name);
    if (!including.empty()) {
        const std::filesystem::path directory = std::filesystem::path(including).parent_path();
        if (!directory.empty()) {
            if (auto file = readRegularFile(directory / name)) return file;
        }
    }
    for (const std::string& directory : directories)
        if (auto file = readRegularFile(std::filesystem::path(directory) / name)) return file;
    return readRegularFile(name);
}

std::optional<IncludedFile> resolve(const std::string& including, const std::string& name,
                                    const std::vector<std::string>& directories)
{
    // The path is later passed on as a C string, which would end at an embedded NUL and name
    // another file.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    // The name as written goes first, since a backslash can be an ordinary character of a file
    // name.
    if (auto file = findFile(including, name, directories)) return file;
    // Effects written on Windows separate directories with backslashes.
    if (name.find('\\') == std::string::npos) return std::nullopt;
    std::string slashed = name;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    return findFile(including, slashed, directories);
}

}  // namespace

std::optional<IncludedFile> resolveIncludeFromDisk(const std::string& including,
                                                   const std::string& name)
{
    static const std::vector<std::string> none;
    return resolve(including, name, none);
}

IncludeResolver includeResolverSearching(std::vector<std::string> directories)
{
    if (directories.empty()) return resolveIncludeFromDisk;
    // The closure owns the directory list, so the resolver may outlive the caller's vector.
    return [directories = std::move(directories)](const std::string& including, const std::string& name) {
        return resolve(including, name, directories);
    };
}

// Takes both "-Idir" and "-I dir" from a list ended by a null pointer: {"-Ia", "-I", "b"} gives
// "a" and "b". An "-I" at the very end is ignored.
std::vector<std::string> includeDirectoriesOf(const char* const* args)
{
    std::vector<std::string> directories;
    if (!args) return directories;
    for (const char* const* a = args; *a; ++a) {
        const std::string_view arg(*a);
        if (arg.substr(0, 2) != "-I") continue;
        if (arg.size() > 2) {
            directories.emplace_back(arg.substr(2));
        } else if (a[1]) {
            // Steps over the value as well, so that it is not itself read as an option.
            directories.emplace_back(*++a);
        }
    }
    return directories;
}

}  // namespace cgfx
