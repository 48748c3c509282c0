// The errors of a compile listing, each where the author wrote it.
#include "CompileErrors.h"

#include <cctype>
#include <sstream>

namespace {

// "name(12) : error C0000: ..." -> name, 12, "error C0000: ...".
bool parseLine(const std::string& line, CompileError& error)
{
    // Only the first parenthesis is tried: "a(b).cgfx(12) : error" fails the digit check at b, and
    // the caller keeps the line whole.
    auto open = line.find('(');
    if (open == std::string::npos) return false;
    auto close = line.find(')', open);
    if (close == std::string::npos || close == open + 1) return false;
    for (auto i = open + 1; i < close; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    // At most 8 digits pass, as in "(12345678)", where close - open is 9; std::stoi below
    // therefore stays in range.
    if (close - open > 9) return false;
    error.file = line.substr(0, open);
    error.line = std::stoi(line.substr(open + 1, close - open - 1));
    std::string rest = line.substr(close + 1);
    auto start = rest.find_first_not_of(" :");
    error.message = start == std::string::npos ? "" : rest.substr(start);
    return true;
}

}  // namespace

std::vector<CompileError> parseCompileErrors(const std::string& listing)
{
    std::vector<CompileError> errors;
    std::stringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // getline stops at the line feed, so a listing with CRLF ends would leave the carriage
        // return in the message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        CompileError error;
        if (!parseLine(line, error)) error = {"", 0, line};
        errors.push_back(std::move(error));
    }
    return errors;
}
