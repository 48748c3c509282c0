#pragma once

#include <map>
#include <string>
#include <vector>

#include "front/Lexer.h"
#include "front/Preprocessor.h"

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
};

inline PreprocessResult preprocess(const std::string& source,
                                   std::map<std::string, std::string> files = {},
                                   cgfx::PreprocessorLimits limits = {})
{
    cgfx::Diagnostics diagnostics;
    cgfx::Preprocessor preprocessor(diagnostics, memoryFiles(std::move(files)), limits);
    PreprocessResult result;
    result.tokens = preprocessor.run(source);
    result.text = joinSpellings(result.tokens);
    result.listing = diagnostics.listing();
    return result;
}
