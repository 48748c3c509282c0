/*
 * Runs source text through the preprocessor and gathers the tokens, their joined spellings and the
 * error listing into one result for tests to compare. Tests with in-memory includes enter through
 * preprocess, which wraps its map in a resolver and passes on to preprocessWith; that one takes
 * any resolver and an optional path. Token texts are views, so the result also owns what they
 * point into.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lex/Lexer.h"
#include "preprocess/Preprocessor.h"

// The tokens as text: spellings joined by one space, EndOfInput left out.
inline std::string joinSpellings(const std::vector<cgfx::Token>& tokens)
{
    std::string out;
    for (const cgfx::Token& token : tokens) {
        if (token.kind == cgfx::TokenKind::EndOfInput) break;
        if (!out.empty()) out += ' ';
        out += cgfx::Lexer::spelling(token);
    }
    return out;
}

// Included files served from memory, by the name written in the #include.
inline cgfx::IncludeResolver memoryFiles(std::map<std::string, std::string> files)
{
    // The map moves into the closure, so the resolver stays usable after this call returns.
    return [files = std::move(files)](const std::string&, const std::string& name)
               -> std::optional<cgfx::IncludedFile> {
        auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        return cgfx::IncludedFile{found->first, found->second};
    };
}

struct PreprocessResult {
    std::string text;
    std::string listing;
    std::vector<cgfx::Token> tokens;
    // What the token texts view: the source and the preprocessor's own texts.
    std::shared_ptr<const std::string> source;
    std::shared_ptr<cgfx::Diagnostics> diagnostics;
    // Declared last and so destroyed first, before the diagnostics it was built on.
    std::shared_ptr<cgfx::Preprocessor> preprocessor;
};

inline PreprocessResult preprocessWith(cgfx::IncludeResolver resolver, std::string source,
                                   cgfx::PreprocessorLimits limits = {}, const std::string& path = "")
{
    PreprocessResult result;
    // Held on the heap so that the characters keep their address when the result is moved; a short
    // string's would not.
    result.source = std::make_shared<const std::string>(std::move(source));
    result.diagnostics = std::make_shared<cgfx::Diagnostics>();
    result.preprocessor = std::make_shared<cgfx::Preprocessor>(*result.diagnostics, std::move(resolver), limits);
    result.tokens = result.preprocessor->run(*result.source, path);
    result.text = joinSpellings(result.tokens);
    result.listing = result.diagnostics->listing();
    return result;
}

inline PreprocessResult preprocess(const std::string& source,
                                   std::map<std::string, std::string> files = {},
                                   cgfx::PreprocessorLimits limits = {})
{
    return preprocessWith(memoryFiles(std::move(files)), source, limits);
}
