#pragma once

#include <string>
#include <vector>

#include "Token.h"

namespace cgfx {

// Every error found by one compilation, in the order found. The listing has
// one line per error: "(LINE) : error CNNNN: message", with the file name
// before the parenthesis when the error is in an included file.
class Diagnostics {
public:
    // Registers a source file name and returns its index (0 is the main
    // source, whose name is not printed).
    int addFile(const std::string& name);
    const std::string& fileName(int index) const;

    void error(const SourceLocation& where, int code, const std::string& message);
    bool hasErrors() const { return !_errors.empty(); }
    std::size_t errorCount() const { return _errors.size(); }
    std::string listing() const;

    // Error codes of ours, grouped by stage.
    enum Code {
        UnterminatedComment = 1001,
        UnterminatedString = 1002,
        InvalidCharacter = 1003,
        PreprocessorDirective = 1010,
        IncludeNotFound = 1011,
        IncludeTooDeep = 1012,
        MacroRecursion = 1013,
        ExpansionTooLarge = 1014,
        ErrorDirective = 1015,
        ConditionalMismatch = 1016,
        SyntaxError = 1100,
        TooDeep = 1101,
        UndeclaredIdentifier = 1200,
        UndeclaredType = 1201,
        UndeclaredFunction = 1202,
        Redefinition = 1203,
        UnknownProfile = 1204,
        UnknownState = 1205,
    };

private:
    struct Entry {
        SourceLocation where;
        int code;
        std::string message;
    };
    std::vector<std::string> _files;
    std::vector<Entry> _errors;
};

}  // namespace cgfx
