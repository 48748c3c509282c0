#pragma once

// While the writer assembles a shader from its parts, a GLSL line written
// for a Cg construct starts with a mark that names the construct's token;
// the marks are taken out of the finished text and become the line's
// origin. The mark uses a control character that GLSL text never holds.

#include <string>
#include <string_view>
#include <vector>

namespace cgfx {

// The mark for a line written for `token` (nothing for a token below 0).
std::string originMark(int token);

// Puts the mark of `token` before every line of `text` that has none.
std::string markLines(std::string_view text, int token);

// `marked` without its marks; tokens[k] is the token of line k + 1, or -1
// for a line that had no mark.
std::string takeOrigins(std::string_view marked, std::vector<int>& tokens);

}  // namespace cgfx
