// The texts that tokens of one compilation view besides the caller's source.
#include "front/TextStore.h"

#include <cstring>

namespace cgfx {

namespace {

// Made texts are few and short (a stringified argument, a pasted name); a
// small block keeps the memory a compilation touches small.
constexpr std::size_t kBlockSize = 4096;

}  // namespace

std::string_view TextStore::keep(std::string text)
{
    _texts.push_back(std::make_unique<std::string>(std::move(text)));
    return *_texts.back();
}

std::string_view TextStore::copy(std::string_view text)
{
    if (text.empty()) return {};
    if (text.size() > kBlockSize / 4) return keep(std::string(text));
    if (text.size() > _left) {
        _blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        _free = _blocks.back().get();
        _left = kBlockSize;
    }
    char* out = _free;
    std::memcpy(out, text.data(), text.size());
    _free += text.size();
    _left -= text.size();
    return {out, text.size()};
}

}  // namespace cgfx
