// The shortest decimal text that reads back as the same float.
#include "FloatText.h"

#include <charconv>

std::string floatText(float value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "nan";
    return std::string(buffer, end);
}
