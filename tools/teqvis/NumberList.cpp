// The finite numbers of a text such as "30,20,3.5".
#include "NumberList.h"

#include <charconv>
#include <cmath>

// Splits the text at each separator and converts the fields in order, giving up at the first one
// that is not entirely a finite number. Empty text fails, and so does "1,2,", because the search
// after the last separator yields an empty field. Spaces are not skipped, so "1, 2" fails too.
std::optional<std::vector<float>> parseNumberList(const std::string& text, char separator)
{
    std::vector<float> numbers;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
        float value = 0.0f;
        auto [stop, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc() || stop != last || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        if (end == text.size()) return numbers;
        start = end + 1;
    }
}
