// The listing of one compilation: every error in the order found, bounded in
// length.
#include "front/Diagnostics.h"
#include "front/Limits.h"

#include <cstdio>

namespace cgfx {

namespace {

// A listing line must stay one line whatever the message or file name holds.
std::string oneLine(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

}  // namespace

// Index 0 is taken by the empty name before any addFile() call, so the first real name gets 1.
Diagnostics::Diagnostics() : _files{std::string()} {}

int Diagnostics::addFile(const std::string& name)
{
    for (std::size_t i = 0; i < _files.size(); ++i) {
        if (_files[i] == name) return static_cast<int>(i);
    }
    // May move the stored names, so a reference from fileName() must not be held across the
    // registration of a new name.
    _files.push_back(name);
    return static_cast<int>(_files.size() - 1);
}

const std::string& Diagnostics::fileName(int index) const
{
    static const std::string none;
    // An index outside the list gives the empty static string, which outlives the call as the
    // returned reference requires.
    if (index < 0 || static_cast<std::size_t>(index) >= _files.size()) return none;
    return _files[static_cast<std::size_t>(index)];
}

void Diagnostics::error(const SourceLocation& where, int code, const std::string& message)
{
    // Once the list is full, an error leaves only its count, and the first of them its location
    // for the closing line.
    if (_errors.size() >= kLanguageLimits.maxListedErrors) {
        if (_unlisted == 0) _firstUnlisted = where;
        ++_unlisted;
        return;
    }
    _errors.push_back(Entry{where, code, message});
}

void Diagnostics::append(const Diagnostics& later)
{
    // Passing through error() applies the bound to both lists together: with room for 2 more and 5
    // to add, 2 are listed and 3 counted.
    for (const Entry& e : later._errors) error(e.where, e.code, e.message);
    if (later._unlisted == 0) return;
    // Zero here means that nothing was cut while adding, so the first error cut from `later` is
    // the first one cut overall.
    if (_unlisted == 0) _firstUnlisted = later._firstUnlisted;
    _unlisted += later._unlisted;
}

std::string Diagnostics::formatLocation(const SourceLocation& where) const
{
    char line[32];
    std::snprintf(line, sizeof line, "(%d)", where.line);
    return (where.file == 0 ? std::string() : oneLine(fileName(where.file))) + line;
}

std::string Diagnostics::listing() const
{
    std::string out;
    char code[24];
    for (const Entry& e : _errors) {
        std::snprintf(code, sizeof code, "C%04d", e.code);
        out += formatLocation(e.where);
        out += " : error ";
        out += code;
        out += ": ";
        out += oneLine(e.message);
        out += '\n';
    }
    if (_unlisted > 0) {
        std::snprintf(code, sizeof code, "C%04d", static_cast<int>(TooManyErrors));
        out += formatLocation(_firstUnlisted);
        out += " : error ";
        out += code;
        out += ": too many errors, " + std::to_string(_unlisted) + " more not listed\n";
    }
    return out;
}

}  // namespace cgfx
