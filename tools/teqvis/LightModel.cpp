// The light model: two bits per light, from --light-model or --lights.
#include "LightModel.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "ToolFailure.h"

namespace light_model {

namespace {

// Matching is exact, with no trimming or case folding, so "point, spot" fails on " spot".
// TEQ_LIGHT_NONE doubles as the not-found answer.
int kindCode(const std::string& word)
{
    if (word == "point" || word == "pos") return TEQ_LIGHT_POINT;
    if (word == "spot") return TEQ_LIGHT_SPOT;
    if (word == "dir" || word == "directional") return TEQ_LIGHT_DIRECTIONAL;
    return TEQ_LIGHT_NONE;
}

}  // namespace

unsigned int fromList(const std::string& list)
{
    unsigned int model = 0;
    int count = 0;
    std::stringstream words(list);
    std::string word;
    // An empty list yields no words and leaves the model 0. An empty word between commas is
    // rejected as unknown, but a trailing comma adds no word.
    while (std::getline(words, word, ',')) {
        int code = kindCode(word);
        if (code == TEQ_LIGHT_NONE)
            throw UserError("--lights: unknown light kind '" + word + "' (use point, spot or dir)");
        if (count == kTEQMaxLights)
            throw UserError("--lights: at most " + std::to_string(kTEQMaxLights) + " lights");
        // Codes 1, 2 and 3 in that order pack as 1 + (2 << 2) + (3 << 4) = 57. A code must fit in
        // two bits or it would spill into the next light.
        model |= static_cast<unsigned int>(code) << (2 * count);
        ++count;
    }
    return model;
}

unsigned int fromNumber(const std::string& text)
{
    // strtoull accepts a minus sign and wraps the value around, so a leading sign is refused
    // beforehand.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        throw UserError("--light-model: '" + text + "' is not an unsigned number");
    // strtoull sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one. Base 0 also reads a leading 0 as octal: "010" gives 8.
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        throw UserError("--light-model: '" + text + "' is not a 32-bit unsigned number");
    return static_cast<unsigned int>(value);
}

std::vector<int> kinds(unsigned int model)
{
    std::vector<int> result;
    for (int i = 0; i < kTEQMaxLights; ++i) {
        int code = static_cast<int>((model >> (2 * i)) & 3u);
        // Bits set for lights after the first empty pair are ignored.
        if (code == TEQ_LIGHT_NONE) break;
        result.push_back(code);
    }
    return result;
}

const char* kindName(int kind)
{
    switch (kind) {
    case TEQ_LIGHT_POINT: return "point";
    case TEQ_LIGHT_SPOT: return "spot";
    case TEQ_LIGHT_DIRECTIONAL: return "directional";
    default: return "none";
    }
}

}  // namespace light_model
