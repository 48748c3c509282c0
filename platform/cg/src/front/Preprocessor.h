#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostics.h"
#include "FrontExport.h"
#include "TextStore.h"
#include "Token.h"
#include "TokenSink.h"

namespace cgfx {

// Finds the text of an included file. `including` is the path of the file
// that holds the #include ("" for the effect source given as text);
// `name` is the text between the quotes or angle brackets. Returns the
// resolved path and its contents, or nothing when it cannot be found.
struct IncludedFile {
    std::string path;
    std::string text;
};
using IncludeResolver =
    std::function<std::optional<IncludedFile>(const std::string& including, const std::string& name)>;

// Default resolver: relative to the including file's directory, then the
// current directory.
CGFX_FRONT_API std::optional<IncludedFile> resolveIncludeFromDisk(const std::string& including,
                                                   const std::string& name);

// The same search with `directories` (the compile's -I arguments) tried
// after the including file's directory and before the current directory.
// A file found there is named by the directory joined with the name.
CGFX_FRONT_API IncludeResolver includeResolverSearching(std::vector<std::string> directories);

// The include directories named by compile arguments: "-I<dir>", or "-I"
// followed by "<dir>" as the next argument. Other arguments are left to
// others; `args` is null or ends with a null entry.
CGFX_FRONT_API std::vector<std::string> includeDirectoriesOf(const char* const* args);

struct PreprocessorLimits {
    int maxIncludeDepth = 64;
    int maxMacroDepth = 256;
    // Macro calls nested inside the arguments of macro calls: each level
    // pre-scans its argument on the machine stack (about 1.5 KB a level).
    int maxArgumentNesting = 64;
    // Preprocessed tokens of one run: this many, plus one for every byte of
    // source and included text (a token takes at least a byte), so that only
    // macro expansion, bounded on its own, can reach it.
    std::size_t maxOutputTokens = 16u * 1024u * 1024u;
    // Tokens that macro expansion may produce in one run, pre-scanned
    // arguments included (bounds exponential definitions).
    std::size_t maxExpandedTokens = 4u * 1024u * 1024u;
    // Argument tokens held at once by macro calls in progress (nested calls
    // in arguments included): about 32 bytes a token.
    std::size_t maxHeldArgumentTokens = 1u << 20;
    // Text of all included files together, in bytes (the same file included
    // twice counts twice).
    std::size_t maxIncludedBytes = 4u * 1024u * 1024u;
    // #line takes line numbers up to this (what follows in the file is
    // counted on from there without overflowing).
    std::int64_t maxLineNumber = 1000000000;
    // #include directives followed in one run (a file that includes itself
    // twice would otherwise open 2^depth files).
    int maxIncludeCount = 4096;
};

// Source text -> tokens -> preprocessed tokens: comments, line splicing,
// #define/#undef (object- and function-like, # and ##), conditionals with
// defined and integer expressions, #include, #line, #pragma, #error.
// Errors go to the diagnostics; the result always ends with an EndOfInput
// token.
class CGFX_FRONT_API Preprocessor {
public:
    Preprocessor(Diagnostics& diagnostics, IncludeResolver resolver = resolveIncludeFromDisk,
                 PreprocessorLimits limits = {});
    // The tokens view `source` and texts that the preprocessor keeps (included
    // files, macro results): both must outlive them.
    std::vector<Token> run(std::string_view source, const std::string& sourcePath = "");
    // The same tokens, handed to `sink` as they are made.
    void run(std::string_view source, const std::string& sourcePath, TokenSink& sink);

private:
    TextStore _texts;
    Diagnostics& _diagnostics;
    IncludeResolver _resolver;
    PreprocessorLimits _limits;
};

}  // namespace cgfx
