// Rewriting the GLSL places of compile logs as Cg places.
#include "gl/InfoLogListing.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace cgfx {
namespace {

// Reads the pieces of a log line from left to right.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}

    // Moves past `s` only when the text continues with it; on a mismatch the position stays.
    // substr cuts a range that runs over the end, so a short remainder simply compares unequal.
    bool literal(std::string_view s)
    {
        if (_text.substr(_at, s.size()) != s) return false;
        _at += s.size();
        return true;
    }
    // Needs at least one digit; without one, neither `out` nor the position changes.
    bool number(int& out)
    {
        std::size_t k = _at;
        long value = 0;
        // The limit is tested before a digit is added, so the value reaches 999999999 at most and
        // fits an int. A tenth significant digit stays unread, and the literal a caller expects
        // next then fails to match.
        while (k < _text.size() && std::isdigit(static_cast<unsigned char>(_text[k])) && value < 100000000)
            value = value * 10 + (_text[k++] - '0');
        if (k == _at) return false;
        _at = k;
        out = static_cast<int>(value);
        return true;
    }
    std::string_view rest() const { return _text.substr(_at); }

private:
    std::string_view _text;
    std::size_t _at = 0;
};

// "0:12(5): error: ..."
std::optional<GlslLogLine> mesaForm(std::string_view text)
{
    Cursor c(text);
    int source = 0, line = 0, column = 0;
    if (c.number(source) && c.literal(":") && c.number(line) && c.literal("(") && c.number(column) && c.literal("): "))
        return GlslLogLine{line, std::string(c.rest())};
    return std::nullopt;
}

// "0(12) : error C0000: ..."
std::optional<GlslLogLine> parenthesisForm(std::string_view text)
{
    Cursor c(text);
    int source = 0, line = 0;
    if (c.number(source) && c.literal("(") && c.number(line) && c.literal(") : "))
        return GlslLogLine{line, std::string(c.rest())};
    return std::nullopt;
}

// "ERROR: 0:12: ..." (and WARNING:)
std::optional<GlslLogLine> severityFirstForm(std::string_view text)
{
    for (const std::string_view severity : {std::string_view("ERROR"), std::string_view("WARNING")}) {
        // Each severity starts with a fresh cursor, because a failed chain may already have moved
        // the old one.
        Cursor c(text);
        int source = 0, line = 0;
        if (c.literal(severity) && c.literal(": ") && c.number(source) && c.literal(":") && c.number(line) && c.literal(": ")) {
            std::string message(severity);
            // Lower case brings this form in line with the others: "ERROR: 0:12: x" becomes
            // "error: x".
            std::transform(message.begin(), message.end(), message.begin(),
                           [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
            return GlslLogLine{line, message + ": " + std::string(c.rest())};
        }
    }
    return std::nullopt;
}

// The views point into `text`, which must outlive them. Empty lines are kept so that index n - 1
// remains line n, but a final newline adds no line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        // find returns npos on a last line without a newline; min turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The Cg line of GLSL line `line`, or null for code the back end adds.
const CgLine* originOf(int line, const TranslatedProgram& program)
{
    if (line < 1 || static_cast<std::size_t>(line) > program.lineOrigins.size()) return nullptr;
    const CgLine& origin = program.lineOrigins[static_cast<std::size_t>(line - 1)];
    if (origin.file < 0 || static_cast<std::size_t>(origin.file) >= program.sourceFiles.size()) return nullptr;
    return &origin;
}

// "file(line) : message [GLSL line n]", or the effect alone for an added line.
std::string listingLine(const GlslLogLine& entry, const TranslatedProgram& program)
{
    const std::string glslLine = "GLSL line " + std::to_string(entry.line);
    if (const CgLine* origin = originOf(entry.line, program))
        return program.sourceFiles[static_cast<std::size_t>(origin->file)] + "(" + std::to_string(origin->line) +
               ") : " + entry.message + " [" + glslLine + "]";
    // The first source file stands for the effect; when its name is empty, the " : " prefix goes
    // too.
    const std::string effect = program.sourceFiles.empty() ? std::string() : program.sourceFiles.front();
    return (effect.empty() ? "" : effect + " : ") + entry.message + " [" + glslLine + ", no Cg line: code the back end adds]";
}

}  // namespace

// The forms cannot be confused: after the first number one has ":" and another "(", and the third
// starts with a word.
std::optional<GlslLogLine> parseGlslLogLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto entry = mesaForm(line)) return entry;
    if (auto entry = parenthesisForm(line)) return entry;
    return severityFirstForm(line);
}

std::string listingOfCompileLog(std::string_view log, const TranslatedProgram& program)
{
    const std::vector<std::string_view> glsl = splitLines(program.glsl);
    std::string out;
    for (const std::string_view line : splitLines(log)) {
        const std::optional<GlslLogLine> entry = parseGlslLogLine(line);
        if (!entry) {
            out.append(line);
            out += '\n';
            continue;
        }
        out += listingLine(*entry, program) + "\n";
        // The log may name a line outside the GLSL, such as 0; the message is then listed without
        // the code under it.
        if (entry->line >= 1 && static_cast<std::size_t>(entry->line) <= glsl.size())
            out += "    | " + std::string(glsl[static_cast<std::size_t>(entry->line - 1)]) + "\n";
    }
    return out;
}

}  // namespace cgfx
