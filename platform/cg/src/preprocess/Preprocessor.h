#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/Diagnostics.h"
#include "front/FrontExport.h"
#include "front/Limits.h"
#include "front/TextStore.h"
#include "lex/Token.h"
#include "preprocess/TokenSink.h"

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

// Source text -> tokens -> preprocessed tokens: comments, line splicing,
// #define/#undef (object- and function-like, # and ##), conditionals with
// defined and integer expressions, #include, #line, #pragma, #error.
// Errors go to the diagnostics; the result always ends with an EndOfInput
// token.
class PreprocessRun;
class CGFX_FRONT_API Preprocessor {
public:
    Preprocessor(Diagnostics& diagnostics, IncludeResolver resolver = resolveIncludeFromDisk,
                 PreprocessorLimits limits = {});
    ~Preprocessor();
    Preprocessor(const Preprocessor&) = delete;
    Preprocessor& operator=(const Preprocessor&) = delete;
    // The tokens view `source` and texts that the preprocessor keeps (included
    // files, macro results): both must outlive them.
    std::vector<Token> run(std::string_view source, const std::string& sourcePath = "");
    // The same tokens, handed to `sink` as they are made.
    void run(std::string_view source, const std::string& sourcePath, TokenSink& sink);
    // The same tokens pulled a few at a time: start(), then pull() hands the
    // next `count` of them to `sink` (fewer at the end) until it has handed
    // the EndOfInput token, and returns false from then on. A run's errors
    // reach the diagnostics as its tokens are pulled.
    void start(std::string_view source, const std::string& sourcePath = "");
    bool pull(TokenSink& sink, std::size_t count);

private:
    std::unique_ptr<PreprocessRun> _run;
    TextStore _texts;
    Diagnostics& _diagnostics;
    IncludeResolver _resolver;
    PreprocessorLimits _limits;
};

}  // namespace cgfx
