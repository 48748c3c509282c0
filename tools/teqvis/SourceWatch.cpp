// The files an effect is made of, watched for changes by the editor.
#include "SourceWatch.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The name of an `#include "name"` line, empty for any other line.
std::string includedName(const std::string& line)
{
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '#') return "";
    auto word = line.find_first_not_of(" \t", start + 1);
    // Spaces around the # are accepted, so `  # include "a.h"` yields a.h. An #include <a.h> has
    // no quote and yields nothing.
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return "";
    auto open = line.find('"', word + 7);
    if (open == std::string::npos) return "";
    auto close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

}  // namespace

SourceWatch::SourceWatch(const fs::path& effect, const std::vector<fs::path>& searchDirectories)
    : _searchDirectories(searchDirectories)
{
    addWithIncludes(effect, 0);
}

SourceWatch::Stamp SourceWatch::stampOf(const fs::path& file)
{
    std::error_code error;
    Stamp stamp;
    stamp.time = fs::last_write_time(file, error);
    // A file that cannot be read keeps the default stamp, so one that is missing both times
    // compares equal and is no change.
    if (error) return stamp;
    stamp.size = fs::file_size(file, error);
    stamp.exists = !error;
    return stamp;
}

void SourceWatch::addWithIncludes(const fs::path& file, int depth)
{
    // The search of _files ends include cycles and keeps a shared header from being listed twice;
    // the depth limit bounds long chains.
    if (depth > 16 || std::find(_files.begin(), _files.end(), file) != _files.end()) return;
    _files.push_back(file);
    // Stamped before its lines are read, so a write during the scan shows up later as a change.
    // _files and _stamps grow together and share their indexes.
    _stamps.push_back(stampOf(file));
    std::ifstream input(file);
    std::string line;
    while (std::getline(input, line)) {
        std::string name = includedName(line);
        if (name.empty()) continue;
        // The including file's own directory comes first and the first regular file wins. A name
        // found nowhere is not watched.
        std::vector<fs::path> candidates = {file.parent_path() / name};
        for (const fs::path& directory : _searchDirectories) candidates.push_back(directory / name);
        std::error_code error;
        for (const fs::path& candidate : candidates)
            if (fs::is_regular_file(candidate, error)) {
                addWithIncludes(fs::weakly_canonical(candidate, error), depth + 1);
                break;
            }
    }
}

bool SourceWatch::changed() const
{
    for (std::size_t i = 0; i < _files.size(); ++i) {
        Stamp now = stampOf(_files[i]);
        const Stamp& then = _stamps[i];
        // Times are compared for inequality, so restoring an older copy counts too. The stamps are
        // not refreshed here; a new SourceWatch is needed to accept the new state and pick up new
        // includes.
        if (now.exists != then.exists || now.time != then.time || now.size != then.size) return true;
    }
    return false;
}
