#pragma once

#include <string>
#include <vector>

#include "front/FrontExport.h"
#include "lex/Token.h"

namespace cgfx {

// Every error found by one compilation, in the order found. The listing has
// one line per error: "(LINE) : error CNNNN: message", with the file name
// before the parenthesis when the error is in an included file.
class CGFX_FRONT_API Diagnostics {
public:
    Diagnostics();

    // Registers a source file name and returns its index (0 is the main
    // source, whose name is not printed). A name registered before gets its
    // old index back; "" is the main source.
    int addFile(const std::string& name);
    const std::string& fileName(int index) const;

    void error(const SourceLocation& where, int code, const std::string& message);
    bool hasErrors() const { return !_errors.empty(); }
    std::size_t errorCount() const { return _errors.size() + _unlisted; }
    std::string listing() const;
    // Lists the errors of `later` after these, as if they had come here
    // (the listing bound included). Their locations name files of this
    // listing: a compile lists the preprocessor's errors before those of the
    // stages that read its tokens while it runs.
    void append(const Diagnostics& later);

    // The listing codes: the one list of them. A code names one family of
    // messages, so that a client can tell the errors apart by code alone.
    // 10xx: lexer and preprocessor; 11xx: the form of the text; 12xx: names,
    // types, calls and states; 1999: the listing was cut.
    enum Code {
        UnterminatedComment = 1001,
        UnterminatedString = 1002,
        InvalidCharacter = 1003,
        MalformedNumber = 1004,
        PreprocessorDirective = 1010,
        IncludeNotFound = 1011,
        IncludeTooDeep = 1012,
        MacroRecursion = 1013,
        ExpansionTooLarge = 1014,
        ErrorDirective = 1015,
        ConditionalMismatch = 1016,
        MacroCall = 1017,
        ArgumentsTooLarge = 1018,
        IncludedTextTooLarge = 1019,
        LineNumberOutOfRange = 1020,
        SyntaxError = 1100,
        TooDeep = 1101,
        MemberInitializer = 1102,
        UndeclaredIdentifier = 1200,
        UndeclaredType = 1201,
        UndeclaredFunction = 1202,
        Redefinition = 1203,
        UnknownProfile = 1204,
        UnknownState = 1205,
        InvalidArraySize = 1206,
        ArgumentCount = 1207,
        StateIndex = 1208,
        UnknownTypeOrModifier = 1209,
        TooManyErrors = 1999,
    };

private:
    struct Entry {
        SourceLocation where;
        int code;
        std::string message;
    };
    std::string formatLocation(const SourceLocation& where) const;

    std::vector<std::string> _files;
    std::vector<Entry> _errors;
    std::size_t _unlisted = 0;
    SourceLocation _firstUnlisted;
};

}  // namespace cgfx
