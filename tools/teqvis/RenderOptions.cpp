// The options of teqvis render as given, parsed from their texts.
#include "RenderOptions.h"

#include "NumberList.h"
#include "ToolFailure.h"

namespace {

constexpr int maxImageSide = 8192;

}  // namespace

ImageSize parseImageSize(const std::string& text)
{
    auto x = text.find_first_of("xX");
    auto side = [&](const std::string& field) {
        // At most five digits reach std::stoi, so it can neither throw nor overflow. A rejected
        // field becomes 0, which the range check below refuses: "256x256x" leaves "256x" as its
        // second field and fails, while "99999" parses and fails the upper limit.
        if (field.empty() || field.size() > 5 || field.find_first_not_of("0123456789") != std::string::npos) return 0;
        return std::stoi(field);
    };
    ImageSize size;
    // Without an x the size stays 0 x 0 and ends in the same error.
    if (x != std::string::npos) size = {side(text.substr(0, x)), side(text.substr(x + 1))};
    if (size.width < 1 || size.height < 1 || size.width > maxImageSide || size.height > maxImageSide)
        throw UserError("--size: '" + text + "' is not WxH with sides from 1 to " + std::to_string(maxImageSide));
    return size;
}

std::array<float, 4> parseBackground(const std::string& text)
{
    if (text.empty()) return {0.18f, 0.18f, 0.2f, 1.0f};
    auto numbers = parseNumberList(text);
    if (!numbers || numbers->size() < 3 || numbers->size() > 4)
        throw UserError("--background: '" + text + "' is not r,g,b[,a]");
    // Alpha starts at 1 and is overwritten only when a fourth number is given.
    std::array<float, 4> colour = {0, 0, 0, 1};
    for (std::size_t i = 0; i < numbers->size(); ++i) colour[i] = (*numbers)[i];
    return colour;
}
