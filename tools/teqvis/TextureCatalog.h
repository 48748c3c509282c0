#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The image files an effect can name: those in the effect's directory and
// in the search directories (-I). A name from the page is only ever looked
// up here; it is never joined to a directory without the check that the
// file it reaches lies inside that directory.
class TextureCatalog {
public:
    struct Entry {
        std::string name;             // as a texture parameter holds it
        std::filesystem::path file;   // where it is
    };

    // The directories in search order; those that do not exist are left out.
    explicit TextureCatalog(const std::vector<std::filesystem::path>& directories);

    // Every image file directly in the directories, by name; a name found
    // in two directories is the first one's.
    std::vector<Entry> list() const;

    // The file a texture name stands for: a relative name without ".."
    // that reaches an image file inside one of the directories. None for
    // anything else (absolute paths, escapes through ".." or symbolic
    // links, non-image files).
    std::optional<std::filesystem::path> resolve(const std::string& name) const;

    static bool isImageName(const std::filesystem::path& file);

private:
    std::vector<std::filesystem::path> _directories;  // canonical
};
