// Where each line of a completed source comes from: the author's file and
// line, or the light code written into a marker block.
#include "SourceLineMap.h"

#include <algorithm>
#include <charconv>

namespace {

int newlines(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool hasLineDirective(std::string_view source)
{
    for (std::size_t at = source.find("line"); at != std::string_view::npos; at = source.find("line", at + 1)) {
        std::size_t p = at;
        while (p > 0 && (source[p - 1] == ' ' || source[p - 1] == '\t')) --p;
        if (p == 0 || source[p - 1] != '#') continue;
        --p;
        while (p > 0 && (source[p - 1] == ' ' || source[p - 1] == '\t')) --p;
        if (p == 0 || source[p - 1] == '\n') return true;
    }
    return false;
}

}  // namespace

SourceLineMap::SourceLineMap(std::string_view source, std::span<const MarkerKind> kinds, const FilledSource& filled)
    : _hasLineDirective(hasLineDirective(source))
{
    for (const MarkerKind& k : kinds) {
        std::string_view name = k.start;
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
        _names.emplace_back(name);
    }
    int completedLine = 1;
    int authorLine = 1;
    bool atLineStart = true;
    // A run of text at the current place of the completed source: it opens a
    // segment when a line begins inside it. `line` is the author's line of
    // the run's first character (author text) or of the start marker.
    auto addRun = [&](std::string_view text, int line, int kind) {
        if (text.empty()) return;
        const std::size_t firstBreak = text.find('\n');
        const bool opensLine = atLineStart || (firstBreak != std::string_view::npos && firstBreak + 1 < text.size());
        if (opensLine) {
            const bool later = !atLineStart;  // the run's first line began before it
            _segments.push_back(Segment{later ? completedLine + 1 : completedLine,
                                        kind < 0 && later ? line + 1 : line, kind});
        }
        completedLine += newlines(text);
        atLineStart = text.back() == '\n';
    };
    std::size_t copied = 0;
    for (const FilledBlock& b : filled.blocks) {
        const std::string_view author = source.substr(copied, b.from - copied);
        addRun(author, authorLine, -1);
        authorLine += newlines(author);
        // A start marker that ends its line stands on the line before the block.
        const int markerLine = b.from > 0 && source[b.from - 1] == '\n' ? authorLine - 1 : authorLine;
        addRun(kinds[static_cast<std::size_t>(b.kind)].content, markerLine, b.kind);
        authorLine += newlines(source.substr(b.from, b.to - b.from));
        copied = b.to;
    }
    addRun(source.substr(copied), authorLine, -1);
}

SourceLineMap::Place SourceLineMap::place(int completedLine) const
{
    auto it = std::upper_bound(_segments.begin(), _segments.end(), completedLine,
                               [](int line, const Segment& s) { return line < s.completedLine; });
    if (it == _segments.begin()) return Place{completedLine, -1, 0};
    --it;
    if (it->kind < 0) return Place{it->authorLine + (completedLine - it->completedLine), -1, 0};
    return Place{it->authorLine, it->kind, completedLine - it->completedLine + 1};
}

std::string SourceLineMap::translate(std::string_view listing, std::string_view authorFile) const
{
    std::string out;
    out.reserve(listing.size() + 64);
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        int number = 0;
        const char* digits = line.data() + 1;
        const auto [after, error] = line.size() > 2 && line[0] == '('
                                        ? std::from_chars(digits, line.data() + line.size(), number)
                                        : std::from_chars_result{digits, std::errc::invalid_argument};
        if (error != std::errc() || after == digits || after >= line.data() + line.size() || *after != ')' ||
            _hasLineDirective) {
            out.append(line);
            out += '\n';
            continue;
        }
        std::string_view rest = line.substr(static_cast<std::size_t>(after + 1 - line.data()));
        const Place p = place(number);
        out.append(authorFile);
        out += '(';
        out += std::to_string(p.line);
        out += ')';
        if (p.kind >= 0) {
            // "(N) : error CNNNN: message": the block goes before the message.
            const std::size_t code = rest.find(": ", 2);
            const std::size_t message = code == std::string_view::npos ? rest.size() : code + 2;
            out.append(rest.substr(0, message));
            out += "in the light code generated after " + _names[static_cast<std::size_t>(p.kind)] + " (its line " +
                   std::to_string(p.lineInBlock) + "): ";
            out.append(rest.substr(message));
        } else {
            out.append(rest);
        }
        out += '\n';
    }
    return out;
}
