#pragma once

#include <filesystem>
#include <vector>

// The files an effect is made of, the effect file and those its #include
// "..." lines name (found beside the including file, then in the search
// directories), with their modification times, to tell when one changed.
class SourceWatch {
public:
    SourceWatch() = default;
    SourceWatch(const std::filesystem::path& effect, const std::vector<std::filesystem::path>& searchDirectories);

    // Whether a file was changed, created or removed since the watch was made.
    bool changed() const;
    const std::vector<std::filesystem::path>& files() const { return _files; }

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
    };
    static Stamp stampOf(const std::filesystem::path& file);
    void addWithIncludes(const std::filesystem::path& file, int depth);

    std::vector<std::filesystem::path> _searchDirectories;
    std::vector<std::filesystem::path> _files;
    std::vector<Stamp> _stamps;
};
