// Line marks: "\x1f<token>\x1f" at the start of a line.
#include "emit/LineOrigins.h"

#include <algorithm>
#include <utility>

namespace cgfx {
namespace {

constexpr char kMark = '\x1f';

// The token of the mark at the start of `line`, with its length; -1 and 0
// when the line has none.
std::pair<int, std::size_t> readMark(std::string_view line)
{
    if (line.empty() || line[0] != kMark) return {-1, 0};
    const std::size_t close = line.find(kMark, 1);
    // A mark that never closes counts as none, with length 0, so takeOrigins leaves such a line
    // whole.
    if (close == std::string_view::npos) return {-1, 0};
    int token = 0;
    // Takes the characters as decimal digits unchecked, relying on originMark's format:
    // "\x1f42\x1f" gives token 42 and length 4.
    for (std::size_t i = 1; i < close; ++i) token = token * 10 + (line[i] - '0');
    return {token, close + 1};
}

}  // namespace

std::string originMark(int token)
{
    if (token < 0) return {};
    return kMark + std::to_string(token) + kMark;
}

std::string markLines(std::string_view text, int token)
{
    const std::string mark = originMark(token);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack a newline: find then gives npos, and min cuts it to the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        // A line marked earlier keeps its token, so the text of an inner construct must be marked
        // before the text around it.
        if (readMark(line).first < 0) out += mark;
        out.append(line);
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

std::string takeOrigins(std::string_view marked, std::vector<int>& tokens)
{
    tokens.clear();
    std::string out;
    out.reserve(marked.size());
    for (std::size_t at = 0; at < marked.size();) {
        const std::size_t end = std::min(marked.find('\n', at), marked.size());
        const std::string_view line = marked.substr(at, end - at);
        const auto [token, length] = readMark(line);
        tokens.push_back(token);
        out.append(line.substr(length));
        if (end < marked.size()) out += '\n';
        // Steps past the newline, so "a\n" yields one token, with no second one for an empty last
        // line.
        at = end + 1;
    }
    return out;
}

}  // namespace cgfx
