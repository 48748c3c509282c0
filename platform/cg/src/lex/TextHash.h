#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cgfx {

inline std::uint32_t loadWord32(const char* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The hash of a token's text, made by the lexer as it reads a name and used
// by the token list to intern it. Four bytes at a time, the last word
// overlapping the one before it when the length is no multiple of four; the
// length is part of the hash, so texts that share their words still differ.
inline std::uint32_t textHash(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = (n + 1) * kMultiplier;
    if (n >= 4) {
        // Most names take one or two words: those without the loop.
        h = (h ^ loadWord32(p)) * kMultiplier;
        if (n <= 8) {
            if (n > 4) h = (h ^ loadWord32(p + n - 4)) * kMultiplier;
        } else {
            std::size_t i = 4;
            for (; i + 4 <= n; i += 4) h = (h ^ loadWord32(p + i)) * kMultiplier;
            if (i < n) h = (h ^ loadWord32(p + n - 4)) * kMultiplier;
        }
    } else if (n > 0) {
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[k])); };
        h = (h ^ (byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16)) * kMultiplier;
    }
    return static_cast<std::uint32_t>(h >> 32);
}

// The bit of a 64-bit filter that a name of this hash sets: a name whose
// bit is clear in the filter of a set of names is not among them.
inline unsigned nameFilterIndex(std::uint32_t hash) { return hash >> 26; }
inline std::uint64_t nameFilterBit(std::uint32_t hash) { return std::uint64_t{1} << nameFilterIndex(hash); }

}  // namespace cgfx
