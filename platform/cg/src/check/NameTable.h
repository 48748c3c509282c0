#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cgfx {

// Constant tables of names, sorted at compile time and searched by halves:
// nothing is built when the first effect is compiled. An entry is a name or
// a struct with a `name` member.

// ASCII comparison without regard to letter case, as state names are matched.
constexpr int compareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct ExactOrder {
    constexpr bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

struct CaseBlindOrder {
    constexpr bool operator()(std::string_view a, std::string_view b) const { return compareIgnoringCase(a, b) < 0; }
};

constexpr std::string_view nameOf(std::string_view name) { return name; }

template <typename Entry>
constexpr std::string_view nameOf(const Entry& entry)
{
    return entry.name;
}

template <typename Order = ExactOrder, typename Entry, std::size_t N>
constexpr std::array<Entry, N> sortedByName(std::array<Entry, N> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return Order{}(nameOf(a), nameOf(b)); });
    return entries;
}

// The entry of that name in a table sorted by sortedByName with the same
// order, or null.
template <typename Order = ExactOrder, typename Entry, std::size_t N>
constexpr const Entry* findByName(const std::array<Entry, N>& table, std::string_view name)
{
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const Entry& entry, std::string_view n) { return Order{}(nameOf(entry), n); });
    return it != table.end() && !Order{}(name, nameOf(*it)) ? &*it : nullptr;
}

// A constant bit set over the length and the first and last letters of a
// table's names. A word it turns away is not in the table: an effect's own
// names (functions, structs, variables) mostly miss every table, and are
// turned away without a search. `Fold` ignores letter case.
template <bool Fold = false>
class NameFilter {
public:
    template <typename Entry, std::size_t N>
    constexpr explicit NameFilter(const std::array<Entry, N>& table)
    {
        for (const Entry& entry : table) {
            const std::size_t s = slot(nameOf(entry));
            _bits[s / 64] |= std::uint64_t{1} << (s % 64);
        }
    }
    constexpr bool mayHold(std::string_view name) const
    {
        if (name.empty()) return false;
        const std::size_t s = slot(name);
        return (_bits[s / 64] >> (s % 64)) & 1;
    }

private:
    static constexpr unsigned char letter(char c)
    {
        return Fold && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    }
    static constexpr std::size_t slot(std::string_view name)
    {
        const std::size_t h = name.size() * 131u + letter(name.front()) * 31u + letter(name.back());
        return h % kBits;
    }
    static constexpr std::size_t kBits = 1024;
    std::array<std::uint64_t, kBits / 64> _bits{};
};

}  // namespace cgfx
