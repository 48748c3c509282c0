#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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

}  // namespace cgfx
