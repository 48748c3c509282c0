#pragma once

#include <cstddef>
#include <cstdint>

namespace cgfx {

// The bounds of one compile, in two records: the preprocessor's, and that of
// the parser, the checks and the listing. The runtime README's limits table
// is checked against them by a test.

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

// Bounds past the preprocessor. The compile uses kLanguageLimits; a parser
// may be given smaller ones.
struct LanguageLimits {
    // Nested expressions, statements, blocks and brace lists: each level
    // recurses once on the machine stack.
    int maxNesting = 200;
    // Height of an expression tree: `1 + 1 + ...` nests nothing yet makes a
    // tree as tall as it is long, and the later passes walk it recursively.
    int maxTreeHeight = 1000;
    // Parsing stops after this many syntax errors.
    int maxSyntaxErrors = 500;
    // Past this many errors only the count grows; the listing ends with one
    // line saying how many were left out (a garbage input cannot make the
    // listing grow without bound).
    std::size_t maxListedErrors = 1000;
    // Elements of one array dimension, declared in an effect or created.
    int maxArraySize = 1 << 20;
};

inline constexpr LanguageLimits kLanguageLimits{};

}  // namespace cgfx
