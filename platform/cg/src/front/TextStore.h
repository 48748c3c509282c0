#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "front/FrontExport.h"

namespace cgfx {

// Owns the texts that tokens of one compilation view but that are not part
// of the caller's source: included files, sources with their line ends
// cleaned, string literals with escapes decoded, results of # and ##. Texts
// never move once stored, so views into them stay valid as long as the store.
class CGFX_FRONT_API TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // Takes a whole text (a file), returning a view of it.
    std::string_view keep(std::string text);
    // Copies a short text into the store.
    std::string_view copy(std::string_view text);

private:
    std::vector<std::unique_ptr<std::string>> _texts;
    std::vector<std::unique_ptr<char[]>> _blocks;
    char* _free = nullptr;
    std::size_t _left = 0;
};

}  // namespace cgfx
