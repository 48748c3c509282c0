// Completes an effect source for its light model: between each pair of marker
// comments it writes the declarations, argument lists and calls of the lights
// that the model lists, then leaves a copy of the result in "TEQTemp".
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <new>
#include <string_view>
#include <vector>

#include "CompileLog.h"
#include "FileNameParts.h"
#include "MarkedBlocks.h"
#include "SourceLineMap.h"
#include "TEQShaderEffect.h"

namespace {

constexpr std::size_t kFormatBufferSize = 1024;
// Every conversion of a pattern receives the light index; this many are
// passed.
constexpr int kLightIndexArguments = 16;

// True when every conversion of pattern is an integer one that consumes an
// int ("%d", "%x", "%5.2u", "%*d" ...) and all of them together consume no
// more than the arguments that are passed. Texts ("%s"), pointers, floats,
// "%n", length modifiers wider than int and positional arguments are refused.
bool hasOnlyIntegerConversions(const char* pattern)
{
    int arguments = 0;
    const char* p = pattern;
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (*p) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p)) ++p;
        if (*p == '*') {
            ++arguments;
            ++p;
        } else {
            while (isDigit(*p)) ++p;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++arguments;
                ++p;
            } else {
                while (isDigit(*p)) ++p;
            }
        }
        if (*p == 'h') {
            ++p;
            if (*p == 'h') ++p;
        }
        if (!*p || !std::strchr("diouxX", *p)) return false;
        ++p;
        if (++arguments > kLightIndexArguments) return false;
    }
    return true;
}

// Formats a client-replaceable pattern into out. The result is bounded to the
// buffer (longer results are cut); a null pattern, or one with a conversion
// that does not take an int, is refused: out is left unchanged and false
// returned.
bool formatLightText(TEQUnicodeString& out, const char* pattern, ...)
{
    if (!pattern || !hasOnlyIntegerConversions(pattern)) return false;
    char buffer[kFormatBufferSize];
    std::va_list arguments;
    va_start(arguments, pattern);
    int written = std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    if (written < 0) return false;
    out = buffer;
    return true;
}

void appendLightText(TEQUnicodeString& accumulator, const TEQUnicodeString& pattern, int light)
{
    TEQUnicodeString text;
    if (formatLightText(text, pattern.CastToCharPtr(), light, light, light, light, light, light,
                        light, light, light, light, light, light, light, light, light, light))
        accumulator += text;
}

struct BlockKind {
    const TEQUnicodeString* startMarker;
    const TEQUnicodeString* endMarker;
    TEQUnicodeString content;
};

bool contains(const TEQUnicodeString& text, const TEQUnicodeString& sub)
{
    return sub.GetLengthInChar() > 0 && text.SearchSubString(sub, 0, 1) >= 0;
}

// The replacement ends only when no marker is empty and the inserted text
// holds no marker (the search would otherwise find markers in what it has
// just written). A kind that breaks this is left unchanged; so is one whose
// text holds another kind's marker, which that kind would then take for its
// own block.
bool canReplace(const BlockKind& kind, const BlockKind* kinds, int kindCount)
{
    if (kind.startMarker->GetLengthInChar() == 0 || kind.endMarker->GetLengthInChar() == 0)
        return false;
    for (int k = 0; k < kindCount; ++k)
        if (contains(kind.content, *kinds[k].startMarker) ||
            contains(kind.content, *kinds[k].endMarker))
            return false;
    return true;
}

// "<TEQTemp>\<last component of the file name>", or "<TEQTemp>\teqsh" for an
// effect made from a buffer. A name whose only separator is its first
// character is taken whole.
void writeGeneratedCopy(const TEQString& fileName, const TEQUnicodeString& source)
{
    const TEQString name = fileName.IsEmpty() ? TEQString("teqsh") : lastComponentOf(fileName);
    writeIntoTempDirectory(name, source.CastToCharPtr(), source.GetLengthInChar());
}

}  // namespace

int TEQShaderEffect::generateShaderCode()
{
    if (_repl_fpargdecl.GetLengthInChar() == 0) initCodeGeneratorStrings();

    // In the order in which the kinds are replaced.
    BlockKind kinds[] = {
        {&_mark_fplight_s, &_mark_fplight_e, {}},   {&_mark_vplight_s, &_mark_vplight_e, {}},
        {&_mark_parms_s, &_mark_parms_e, {}},       {&_mark_fpargs_s, &_mark_fpargs_e, {}},
        {&_mark_vpargs_s, &_mark_vpargs_e, {}},     {&_mark_fpargdecl_s, &_mark_fpargdecl_e, {}},
        {&_mark_vpargdecl_s, &_mark_vpargdecl_e, {}},
    };
    constexpr int kindCount = sizeof kinds / sizeof kinds[0];

    // Two bits per light, light 0 lowest; the first code 0 ends the list.
    unsigned int model = _lightModel;
    for (int light = 0; light < kTEQMaxLights; ++light, model >>= 2) {
        unsigned int code = model & 3u;
        if (code == TEQ_LIGHT_NONE) break;
        int kind = static_cast<int>(code) - 1;
        appendLightText(kinds[0].content, _repl_fplight[kind], light);
        appendLightText(kinds[1].content, _repl_vplight[kind], light);
        appendLightText(kinds[2].content, _repl_parms, light);
        appendLightText(kinds[3].content, _repl_fpargs, light);
        appendLightText(kinds[4].content, _repl_vpargs, light);
        appendLightText(kinds[5].content, _repl_fpargdecl, light);
        appendLightText(kinds[6].content, _repl_vpargdecl, light);
    }

    auto view = [](const TEQUnicodeString& text) {
        return std::string_view(text.CastToCharPtr(), static_cast<std::size_t>(text.GetLengthInChar()));
    };
    std::vector<MarkerKind> replaced;
    for (const BlockKind& kind : kinds)
        if (canReplace(kind, kinds, kindCount))
            replaced.push_back({view(*kind.startMarker), view(*kind.endMarker), view(kind.content)});

    const std::string_view source = view(_source);
    delete _lineMap;
    _lineMap = nullptr;
    int pairs = 0;
    try {
        const FilledSource filled = fillMarkedBlocks(source, replaced);
        pairs = filled.pairs;
        if (!filled.blocks.empty()) {
            _lineMap = new SourceLineMap(source, replaced, filled);
            _source = TEQUnicodeString(filled.text.c_str());
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the source stays as the author wrote it (the
        // compile then reports what is missing).
        delete _lineMap;
        _lineMap = nullptr;
    }

    writeGeneratedCopy(_fileName, _source);
    return pairs;
}
