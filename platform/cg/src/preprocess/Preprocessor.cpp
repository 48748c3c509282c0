// The preprocessor: directives, conditionals, includes and #line over the
// lexer's tokens.
#include "preprocess/Preprocessor.h"

#include "front/MemoryAdvice.h"

#include <array>
#include <cstdint>
#include <limits>

#include "lex/Lexer.h"
#include "preprocess/ConditionalExpression.h"
#include "preprocess/IncludeStack.h"
#include "preprocess/MacroExpander.h"
#include "preprocess/MacroTable.h"

namespace cgfx {

namespace {

bool isPunctuator(const Token& token, const char* text)
{
    return token.kind == TokenKind::Punctuator && token.text == text;
}

// One #if / #ifdef / #ifndef group and its #elif / #else branches.
struct Conditional {
    // Where a missing #endif is reported.
    SourceLocation openedAt;
    // Whether the text around the group is kept. When it is not, no branch of the group may be.
    bool parentActive = true;
    bool active = false;    // the branch being read is kept
    bool anyTaken = false;  // some branch of the group was kept already
    bool seenElse = false;
};

}  // namespace

// One preprocessing run: the open files, with their directives handled, feed
// the macro expander; the expanded tokens are the output, one per pull().
class PreprocessRun final : public TokenSource {
public:
    // The expander refers to _macros and _budget and still uses them in its destructor, so both
    // must stay declared before it.
    PreprocessRun(Diagnostics& diagnostics, const IncludeResolver& resolver,
                  const PreprocessorLimits& limits, TextStore& texts)
        : _diagnostics(diagnostics), _resolver(resolver), _limits(limits),
          _expander(_macros, diagnostics, limits, _budget, texts), _files(texts)
    {
    }

    void start(std::string_view source, const std::string& sourcePath)
    {
        _files.pushView(sourcePath, source, _diagnostics);
        // The bound grows with the length of the source, so a long source without macros does not
        // run into a limit meant for expansion: 1000 bytes allow 1000 tokens more than the
        // configured number.
        _maxTokens = _limits.maxOutputTokens + source.size();
    }

    // Hands up to `count` output tokens to `sink`; the last of the run is
    // the EndOfInput token, after which there is none. False once it has
    // been handed.
    bool pull(TokenSink& sink, std::size_t count)
    {
        if (_ended) return false;
        // Counted in a local and written back to _count before each return. end() compares _count
        // with the bound, so the write must come before that call.
        std::size_t made = _count;
        while (count > 0) {
            // Tokens that the lexer read ahead and that need nothing of the
            // preprocessor or the expander go on as they are, many at a time.
            if (_expander.idle()) {
                if (_lexedPos == _lexedEnd && !_files.empty()) lexAhead();
                // Once the last, not plain token has been read, _lexedPos lies past _plainEnd, and
                // an unsigned difference would wrap round.
                const std::size_t plain = _plainEnd > _lexedPos ? _plainEnd - _lexedPos : 0;
                const std::size_t n = plain < count ? plain : count;
                // Plain tokens cannot change a conditional, so the whole run shares one state.
                // Skipped tokens count neither as output nor against the bound.
                if (n > 0 && !_active) {
                    _lexedPos += n;  // a skipped group
                    continue;
                }
                // A run that would cross the bound goes token by token instead, so the output
                // stops exactly there: with 98 made, a bound of 100 and 5 plain tokens, two more
                // go out and the next one ends the run.
                if (n > 0 && made + n <= _maxTokens) {
                    sink.takeRun(_lexed.data() + _lexedPos, n);
                    _lexedPos += n;
                    made += n;
                    count -= n;
                    continue;
                }
            }
            Token token;
            // At the true end the count is not raised, so end() does not take it for a crossed
            // bound.
            if (!_expander.next(*this, token) || ++made > _maxTokens) {
                _count = made;
                end(sink, token.location);
                return false;
            }
            sink.take(token);
            --count;
        }
        _count = made;
        return true;
    }

    // The source of the expander's raw tokens: what is left of the read-ahead first, then the
    // lexer directly. Directives and file ends are dealt with on the way and never reach the
    // expander, even in the middle of a macro call's arguments.
    void next(Token& token) override
    {
        while (!_files.empty()) {
            // Fetched anew in each round, because handling a token can push an included file or
            // pop and destroy this frame.
            SourceFrame& frame = _files.top();
            if (_lexedPos < _lexedEnd) {
                token = _lexed[_lexedPos++];
            } else {
                frame.lexer->next(token);
                locate(frame, token);
            }
            // The quick way out for a kept token inside a line, which can be neither a directive
            // nor the end of a file.
            if (_active && !token.startOfLine && token.kind != TokenKind::EndOfInput) return;
            if (!consumedByPreprocessor(frame, token)) return;
        }
        // With all files closed, each further call gives the end again, as TokenSource requires.
        token = Token();
        token.location = _endOfMain;
    }

private:
    // Turns the lexer's physical position into the reported one. It must be applied once per
    // token, since a second call would add the offset again.
    static void locate(const SourceFrame& frame, Token& token)
    {
        token.location.file = frame.fileIndex;
        token.location.line += frame.lineOffset;  // #line keeps this below 2^31
    }

    // Fills the tokens read ahead from the file on top. The lexer stops
    // after a token that may change what follows (a directive's '#', the
    // end of the file, a word that may be a macro): only that last one is
    // not plain. No token after it is read, so that the lexer's errors
    // keep their place among the others.
    void lexAhead()
    {
        SourceFrame& frame = _files.top();
        bool stopped = false;
        const std::size_t n = frame.lexer->nextRun(_lexed.data(), _lexed.size(), _macros.nameFilter(), stopped);
        // Tokens come from the lexer with its own file index and physical lines. They need
        // correcting only after a #line has changed one of the two.
        if (frame.fileIndex != frame.lexer->file() || frame.lineOffset != 0) {
            for (std::size_t i = 0; i < n; ++i) locate(frame, _lexed[i]);
        }
        _lexedPos = 0;
        _lexedEnd = n;
        // If ten tokens were read and the tenth stopped the lexer, the first nine are plain and
        // _plainEnd is 9.
        _plainEnd = stopped ? n - 1 : n;
    }

    // Closes the output with a single EndOfInput token at the end of the main source, whether the
    // input ran out or the token bound was crossed. Only the second case is an error, reported at
    // the first token too many.
    [[gnu::noinline]] void end(TokenSink& sink, const SourceLocation& last)
    {
        if (_count > _maxTokens)
            _diagnostics.error(last, Diagnostics::ExpansionTooLarge,
                               "preprocessed source exceeds " + std::to_string(_maxTokens) + " tokens");
        Token end;
        end.kind = TokenKind::EndOfInput;
        end.startOfLine = true;
        end.location = _endOfMain;
        _ended = true;
        sink.take(end);
    }

    // The innermost group decides alone: a group's active flag is set only when its parent was
    // active, so the outer groups need no look.
    bool active() const { return _conditionals.empty() || _conditionals.back().active; }

    // The end of a file, a directive, or a token of a skipped group: handled
    // here and not passed on. Kept out of line so that next(), which runs for
    // every token, stays small.
    [[gnu::noinline]] bool consumedByPreprocessor(SourceFrame& frame, const Token& token)
    {
        // Tested before the skipping, since a file that ends inside a skipped group must still be
        // closed.
        if (token.kind == TokenKind::EndOfInput) {
            closeFile(token.location);
            return true;
        }
        // A "#" further along a line is an ordinary token and is passed on when the group is kept.
        if (token.startOfLine && isPunctuator(token, "#")) {
            directive(frame, token.location);
            return true;
        }
        return !_active;
    }

    void error(const SourceLocation& where, int code, const std::string& message)
    {
        _diagnostics.error(where, code, message);
    }

    // Called whenever the conditionals or the open files change.
    void updateLexerReporting()
    {
        // Skipped groups may hold text that does not form valid tokens, so the lexer stays silent
        // there. It still has to read them to find the directives.
        _active = active();
        if (!_files.empty()) _files.top().lexer->setReportErrors(_active);
    }

    // Ends the file on top and returns to the one that included it. Groups opened in the file are
    // reported and closed with it: if it was entered with two open and ends with three, one is
    // reported, and the including file finds its own two again.
    void closeFile(const SourceLocation& end)
    {
        SourceFrame& frame = _files.top();
        while (_conditionals.size() > frame.conditionalBase) {
            error(_conditionals.back().openedAt, Diagnostics::ConditionalMismatch,
                  "#if without #endif");
            _conditionals.pop_back();
        }
        // Remembered before the pop, as the final token is placed here.
        if (_files.depth() == 1) _endOfMain = end;
        _files.pop();
        updateLexerReporting();
    }

    // The rest of the directive's line, as tokens with reported locations.
    std::vector<Token> readLine(SourceFrame& frame)
    {
        std::vector<Token> tokens;
        // Read straight from the lexer, so names come unexpanded. #define, #undef, #ifdef and
        // "defined" need the names as written.
        while (!frame.lexer->atEndOfLine()) {
            Token token = frame.lexer->next();
            token.location.file = frame.fileIndex;
            token.location.line += frame.lineOffset;  // #line keeps this below 2^31
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

    void skipLine(SourceFrame& frame)
    {
        while (!frame.lexer->atEndOfLine()) frame.lexer->next();
    }

    // Called with the "#" already read. That token ends the read-ahead, so the lexer stands right
    // behind it and can be read directly.
    void directive(SourceFrame& frame, const SourceLocation& where)
    {
        Lexer& lexer = *frame.lexer;
        if (lexer.atEndOfLine()) return;  // the null directive
        Token name = lexer.next();
        // Conditionals come before the test for skipping, because nested groups inside skipped
        // text must still be matched with their #endif.
        if (name.kind == TokenKind::Identifier && conditionalDirective(frame, name.text, where))
            return;
        if (!active()) {
            skipLine(frame);
            return;
        }
        if (name.kind == TokenKind::IntLiteral) {
            // "# 12 "file"", the line marker form of #line.
            std::vector<Token> operands{name};
            std::vector<Token> rest = readLine(frame);
            operands.insert(operands.end(), rest.begin(), rest.end());
            lineDirective(frame, std::move(operands), where);
            return;
        }
        const std::string_view word = name.text;
        if (name.kind != TokenKind::Identifier) {
            error(where, Diagnostics::PreprocessorDirective,
                  "invalid preprocessor directive '#" + Lexer::spelling(name) + "'");
            skipLine(frame);
        } else if (word == "define") {
            defineDirective(frame, where);
        } else if (word == "undef") {
            undefDirective(frame, where);
        } else if (word == "include") {
            includeDirective(frame, where);
        } else if (word == "line") {
            lineDirective(frame, readLine(frame), where);
        } else if (word == "error") {
            // Recorded as an error with the raw text of the line. The run itself goes on.
            error(where, Diagnostics::ErrorDirective, "#error " + lexer.readRestOfLine());
        } else if (word == "pragma" || word == "warning") {
            // Accepted and dropped without a message or any output.
            skipLine(frame);
        } else {
            error(where, Diagnostics::PreprocessorDirective,
                  "unknown preprocessor directive '#" + std::string(word) + "'");
            skipLine(frame);
        }
    }

    // Handles #if, #ifdef, #ifndef, #elif, #else and #endif (read even in
    // skipped groups); false for any other directive.
    bool conditionalDirective(SourceFrame& frame, std::string_view word,
                              const SourceLocation& where)
    {
        if (word == "if" || word == "ifdef" || word == "ifndef") {
            Conditional group;
            group.openedAt = where;
            group.parentActive = active();
            if (group.parentActive) {
                // The comparison turns the answer round for #ifndef: an undefined name gives false
                // == false, so the group is kept.
                group.active = word == "if" ? evaluate(frame, where)
                                            : definedOperand(frame, word, where) == (word == "ifdef");
                group.anyTaken = group.active;
            } else {
                skipLine(frame);
                // In skipped text the condition is not evaluated and cannot report errors. Marking
                // a branch as taken keeps later #elif and #else branches out as well.
                group.anyTaken = true;
            }
            _conditionals.push_back(group);
        } else if (word == "elif" || word == "else") {
            // Only groups opened in this file count, so an included file cannot continue or close
            // an #if of the file that includes it.
            if (_conditionals.size() <= frame.conditionalBase) {
                error(where, Diagnostics::ConditionalMismatch, "#" + std::string(word) + " without #if");
                skipLine(frame);
                return true;
            }
            Conditional& group = _conditionals.back();
            // The misplaced branch is reported and then skipped: once #else has been handled,
            // anyTaken is set in every case.
            if (group.seenElse) {
                error(where, Diagnostics::ConditionalMismatch, "#" + std::string(word) + " after #else");
            }
            if (word == "else") {
                group.seenElse = true;
                group.active = group.parentActive && !group.anyTaken;
                skipLine(frame);
            } else if (group.anyTaken) {
                // The condition is not evaluated once a branch was kept, so a faulty expression in
                // a later #elif goes unreported.
                group.active = false;
                skipLine(frame);
            } else {
                group.active = evaluate(frame, where);
            }
            group.anyTaken = group.anyTaken || group.active;
        } else if (word == "endif") {
            if (_conditionals.size() <= frame.conditionalBase) {
                error(where, Diagnostics::ConditionalMismatch, "#endif without #if");
            } else {
                _conditionals.pop_back();
            }
            skipLine(frame);
        } else {
            return false;
        }
        updateLexerReporting();
        return true;
    }

    // A missing name is reported and counts as not defined, so #ifndef then keeps its group.
    // Tokens after the name are ignored.
    bool definedOperand(SourceFrame& frame, std::string_view word, const SourceLocation& where)
    {
        std::vector<Token> operands = readLine(frame);
        if (operands.empty() || operands[0].kind != TokenKind::Identifier) {
            error(where, Diagnostics::PreprocessorDirective, "#" + std::string(word) + " expects a macro name");
            return false;
        }
        return _macros.isDefined(operands[0].text);
    }

    // Works in two steps: "defined" is answered first, then the rest is macro-expanded and
    // evaluated. The other order would expand the name being asked about. With A defined and B as
    // 3, defined(A) && B becomes 1 && 3, which is true.
    bool evaluate(SourceFrame& frame, const SourceLocation& where)
    {
        std::vector<Token> operands = readLine(frame);
        std::vector<Token> replaced;
        replaced.reserve(operands.size());
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (operands[i].kind != TokenKind::Identifier || operands[i].text != "defined") {
                replaced.push_back(std::move(operands[i]));
                continue;
            }
            const bool parenthesised = i + 1 < operands.size() && isPunctuator(operands[i + 1], "(");
            // The name is two tokens on in defined(A) and one token on in defined A.
            const std::size_t nameAt = i + (parenthesised ? 2 : 1);
            if (nameAt >= operands.size() || operands[nameAt].kind != TokenKind::Identifier ||
                (parenthesised &&
                 (nameAt + 1 >= operands.size() || !isPunctuator(operands[nameAt + 1], ")")))) {
                error(where, Diagnostics::PreprocessorDirective, "'defined' expects a macro name");
                return false;
            }
            // A copy of the "defined" token keeps its location and spacing. The kind, text and
            // hash that belonged to the identifier are replaced.
            Token value = operands[i];
            value.kind = TokenKind::IntLiteral;
            value.text = _macros.isDefined(operands[nameAt].text) ? "1" : "0";
            value.hash = 0;
            replaced.push_back(std::move(value));
            // Leaves i on the last token of the operand, and the loop steps past it: for
            // defined(A) at 0 the name is at 2 and i becomes 3.
            i = nameAt + (parenthesised ? 1 : 0);
        }
        const std::optional<std::int64_t> value =
            evaluateConditional(_expander.expandList(std::move(replaced)), where, _diagnostics);
        // An expression that cannot be evaluated counts as 0, so its branch is skipped.
        return value.value_or(0) != 0;
    }

    void defineDirective(SourceFrame& frame, const SourceLocation& where)
    {
        Lexer& lexer = *frame.lexer;
        Macro macro;
        macro.definedAt = where;
        if (lexer.atEndOfLine()) {
            error(where, Diagnostics::PreprocessorDirective, "#define expects a macro name");
            return;
        }
        Token name = lexer.next();
        if (name.kind != TokenKind::Identifier) {
            error(where, Diagnostics::PreprocessorDirective, "#define expects a macro name");
            skipLine(frame);
            return;
        }
        macro.name = name.text;
        std::vector<Token> body = readLine(frame);
        std::size_t bodyStart = 0;
        // Only a "(" that touches the name opens a parameter list: #define F(x) is function-like,
        // while #define F (x) is an object-like macro with the body (x).
        if (!body.empty() && isPunctuator(body[0], "(") && !body[0].spaceBefore) {
            macro.functionLike = true;
            if (!readParameters(body, bodyStart, macro.parameters)) {
                error(where, Diagnostics::PreprocessorDirective,
                      "malformed parameter list of macro '" + macro.name + "'");
                return;
            }
        }
        macro.body.assign(std::make_move_iterator(body.begin() + static_cast<std::ptrdiff_t>(bodyStart)),
                          std::make_move_iterator(body.end()));
        // The table is changed only after all checks, so a malformed definition leaves an earlier
        // one of the same name in force.
        if (!checkBody(macro, where)) return;
        _macros.define(std::move(macro));
    }

    // Expects the "(" at index 0 and leaves pos at the first body token: 5 for (a, b) and 2 for
    // (). Repeated names are refused, since a body token must stand for one parameter.
    static bool readParameters(const std::vector<Token>& line, std::size_t& pos,
                               std::vector<std::string>& parameters)
    {
        pos = 1;
        if (pos < line.size() && isPunctuator(line[pos], ")")) {
            ++pos;
            return true;
        }
        for (;;) {
            if (pos >= line.size() || line[pos].kind != TokenKind::Identifier) return false;
            for (const std::string& seen : parameters) {
                if (seen == line[pos].text) return false;
            }
            parameters.emplace_back(line[pos].text);
            ++pos;
            if (pos < line.size() && isPunctuator(line[pos], ")")) {
                ++pos;
                return true;
            }
            if (pos >= line.size() || !isPunctuator(line[pos], ",")) return false;
            ++pos;
        }
    }

    // Fills parameterIndex, which substitute() reads in step with the body, and refuses bodies it
    // could not handle. Without parameters all entries stay -1.
    bool checkBody(Macro& macro, const SourceLocation& where)
    {
        const std::vector<Token>& body = macro.body;
        macro.parameterIndex.assign(body.size(), -1);
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i].kind != TokenKind::Identifier) continue;
            for (std::size_t p = 0; p < macro.parameters.size(); ++p) {
                if (macro.parameters[p] == body[i].text) macro.parameterIndex[i] = static_cast<int>(p);
            }
        }
        // This gives every ## an operand on both sides when substitute() pastes.
        if (!body.empty() && (isPunctuator(body.front(), "##") || isPunctuator(body.back(), "##"))) {
            error(where, Diagnostics::PreprocessorDirective,
                  "'##' cannot begin or end the body of macro '" + macro.name + "'");
            return false;
        }
        // Object-like macros may hold "#" freely, because it does not stringify there.
        if (macro.functionLike) {
            for (std::size_t i = 0; i < body.size(); ++i) {
                if (isPunctuator(body[i], "#") &&
                    (i + 1 >= body.size() || macro.parameterIndex[i + 1] < 0)) {
                    error(where, Diagnostics::PreprocessorDirective,
                          "'#' is not followed by a parameter of macro '" + macro.name + "'");
                    return false;
                }
            }
        }
        for (Token& token : macro.body) token.startOfLine = false;
        return true;
    }

    void undefDirective(SourceFrame& frame, const SourceLocation& where)
    {
        std::vector<Token> operands = readLine(frame);
        if (operands.empty() || operands[0].kind != TokenKind::Identifier) {
            error(where, Diagnostics::PreprocessorDirective, "#undef expects a macro name");
            return;
        }
        // A name that is not a macro is silently accepted.
        _macros.undefine(operands[0].text);
    }

    // The file name of an #include: "name", <name>, or macros giving either.
    bool includeName(SourceFrame& frame, const SourceLocation& where, std::string& name)
    {
        bool closed = false;
        // Must be tried before any token of the line is read, because the characters between < and
        // > are a file name and not tokens.
        if (frame.lexer->readAngleHeaderName(name, closed)) {
            skipLine(frame);
            if (!closed) error(where, Diagnostics::PreprocessorDirective, "#include: missing '>'");
            return closed;
        }
        std::vector<Token> operands = readLine(frame);
        // A quoted name is used as it stands. Anything else may be a macro that gives a name in
        // either form.
        if (!operands.empty() && operands[0].kind != TokenKind::StringLiteral)
            operands = _expander.expandList(std::move(operands));
        if (!operands.empty() && operands[0].kind == TokenKind::StringLiteral) {
            name = operands[0].text;
            return true;
        }
        // The angle form made by macros arrives as tokens, so the name is put together from their
        // spellings: < dir / file > written without spaces gives dir/file. If no ">" follows, the
        // loop ends in the error below.
        if (!operands.empty() && isPunctuator(operands[0], "<")) {
            name.clear();
            for (std::size_t i = 1; i < operands.size(); ++i) {
                if (isPunctuator(operands[i], ">")) return true;
                if (i > 1 && operands[i].spaceBefore) name += ' ';
                name += Lexer::spelling(operands[i]);
            }
        }
        error(where, Diagnostics::PreprocessorDirective, "#include expects \"file\" or <file>");
        return false;
    }

    void includeDirective(SourceFrame& frame, const SourceLocation& where)
    {
        std::string name;
        if (!includeName(frame, where, name)) return;
        if (_includesRefused) return;
        // The depth includes the main source. With a limit of 2, the main source may include a
        // file and that one another, but the third level is refused.
        if (_files.depth() > _limits.maxIncludeDepth) {
            error(where, Diagnostics::IncludeTooDeep,
                  "#include nested more than " + std::to_string(_limits.maxIncludeDepth) +
                      " deep (\"" + name + "\")");
            return;
        }
        if (_includeCount >= _limits.maxIncludeCount) {
            error(where, Diagnostics::IncludeTooDeep,
                  "more than " + std::to_string(_limits.maxIncludeCount) + " files included");
            return;
        }
        // Counted before the lookup, so files that are not found use up the limit too. This count
        // also stops files that include each other many times at a small depth.
        ++_includeCount;
        std::optional<IncludedFile> file =
            _resolver ? _resolver(frame.path, name) : std::optional<IncludedFile>();
        if (!file) {
            error(where, Diagnostics::IncludeNotFound, "cannot open include file \"" + name + "\"");
            return;
        }
        // The total adds up over the whole run, and a file included twice counts twice.
        _includedBytes += file->text.size();
        if (_includedBytes > _limits.maxIncludedBytes) {
            error(where, Diagnostics::IncludedTextTooLarge,
                  "included files exceed " + std::to_string(_limits.maxIncludedBytes) + " bytes in all (\"" + name +
                      "\")");
            _includesRefused = true;  // no further file is read, and that is said once
            return;
        }
        // Included text raises the output bound in the same way as the main source.
        _maxTokens += file->text.size();
        // The path is registered before it is moved into the frame. The number of groups open now
        // becomes the base that the new file may not close below.
        const int index = _diagnostics.addFile(file->path);
        _files.push(std::move(file->path), std::move(file->text), index, _conditionals.size(),
                    _diagnostics);
    }

    // Sets how the following lines are reported. The operands may come from macros, and nothing
    // changes unless all of them are valid.
    void lineDirective(SourceFrame& frame, std::vector<Token> operands, const SourceLocation& where)
    {
        if (!operands.empty() && operands[0].kind != TokenKind::IntLiteral)
            operands = _expander.expandList(std::move(operands));
        std::int64_t number = 0;
        bool valid = !operands.empty() && operands[0].kind == TokenKind::IntLiteral;
        if (valid) {
            // Digits are read one by one as decimal, so 010 means ten, and a literal with a prefix
            // or suffix letter is refused.
            for (const char c : operands[0].text) {
                if (c < '0' || c > '9') {
                    valid = false;
                    break;
                }
                if (number <= _limits.maxLineNumber) number = number * 10 + (c - '0');  // no further once too large
            }
        }
        if (!valid || (operands.size() > 1 && operands[1].kind != TokenKind::StringLiteral)) {
            error(where, Diagnostics::PreprocessorDirective, "#line expects a line number and an optional file name");
            return;
        }
        if (number > _limits.maxLineNumber) {
            // The lines after it are numbered on from there: a larger value
            // would overflow the line count of a long file.
            error(where, Diagnostics::LineNumberOutOfRange,
                  "#line number " + std::string(operands[0].text) + " is above " +
                      std::to_string(_limits.maxLineNumber));
            return;
        }
        const int nextPhysicalLine = frame.lexer->line() + 1;
        frame.lineOffset = static_cast<int>(number - nextPhysicalLine);
        if (operands.size() > 1) {
            // Changes only the reported file. The frame's path stays, so includes are still looked
            // up beside the real file.
            frame.fileIndex = _diagnostics.addFile(std::string(operands[1].text));
        }
    }

    Diagnostics& _diagnostics;
    const IncludeResolver& _resolver;
    const PreprocessorLimits& _limits;
    MacroTable _macros;
    ExpansionBudget _budget;
    MacroExpander _expander;
    IncludeStack _files;
    std::vector<Conditional> _conditionals;
    int _includeCount = 0;
    std::size_t _includedBytes = 0;
    bool _includesRefused = false;
    std::size_t _maxTokens = 0;  // grows with every included file
    std::size_t _count = 0;      // tokens given out
    bool _ended = false;
    bool _active = true;  // active(), kept for the per-token test
    SourceLocation _endOfMain;
    // Tokens of the file on top, read ahead: [_lexedPos, _lexedEnd) are
    // still to come, those before _plainEnd plain.
    std::array<Token, 64> _lexed;
    std::size_t _lexedPos = 0;
    std::size_t _lexedEnd = 0;
    std::size_t _plainEnd = 0;
};

Preprocessor::Preprocessor(Diagnostics& diagnostics, IncludeResolver resolver,
                           PreprocessorLimits limits)
    : _diagnostics(diagnostics), _resolver(std::move(resolver)), _limits(limits)
{
}

Preprocessor::~Preprocessor() = default;

// Each start makes a new run with an empty macro table and fresh budgets, replacing one still in
// progress. The source must stay in place while tokens are pulled, since it is viewed and not
// copied.
void Preprocessor::start(std::string_view source, const std::string& sourcePath)
{
    _run = std::make_unique<PreprocessRun>(_diagnostics, _resolver, _limits, _texts);
    _run->start(source, sourcePath);
}

// Gives false before the first start as well as after the end of a run.
bool Preprocessor::pull(TokenSink& sink, std::size_t count) { return _run && _run->pull(sink, count); }

void Preprocessor::run(std::string_view source, const std::string& sourcePath, TokenSink& sink)
{
    start(source, sourcePath);
    // A single call normally reaches the end, as no run has that many tokens. The loop covers a
    // pull that stops at its count.
    while (pull(sink, std::numeric_limits<std::size_t>::max())) {
    }
    _run.reset();
}

namespace {

class TokenCollector : public TokenSink {
public:
    explicit TokenCollector(std::size_t expected)
    {
        // Untouched capacity costs no memory; a reallocation near the end
        // would copy every token.
        tokens.reserve(expected);
        // Called after the reserve, when the buffer has its address and size, and before any token
        // is written to it.
        adviseLargeBuffer(tokens.data(), tokens.capacity() * sizeof(Token));
    }
    void take(const Token& token) override { tokens.push_back(token); }
    void takeRun(const Token* run, std::size_t count) override { tokens.insert(tokens.end(), run, run + count); }
    std::vector<Token> tokens;
};

}  // namespace

std::vector<Token> Preprocessor::run(std::string_view source, const std::string& sourcePath)
{
    // Guesses one token for every two bytes: 1000 bytes reserve 516 tokens. A denser source or
    // large expansions only make the vector grow.
    TokenCollector collector(source.size() / 2 + 16);
    run(source, sourcePath, collector);
    // The move is needed because a member of a local object is not moved implicitly on return, and
    // every token would be copied.
    return std::move(collector.tokens);
}

}  // namespace cgfx
