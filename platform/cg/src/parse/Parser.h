#pragma once

#include <array>
#include <vector>

#include "ast/Arena.h"
#include "ast/Ast.h"
#include "front/Diagnostics.h"
#include "front/Limits.h"
#include "parse/TokenView.h"

namespace cgfx {

struct ParseResult {
    Program program;
    std::vector<UserTypeDecl> userTypes;  // structs, interfaces, buffer blocks in order
};

// Once the checks are done, a compile that gave the parser a function arena
// drops it: every function declaration's pointer to its FunctionDecl is then
// null (the declarations stay, with their kind and token, which is the
// function's name).
void forgetFunctions(ParseResult& parsed);

// Told of each global function's body as soon as it is parsed. When it
// returns true, the body's nodes are not needed any more: the parser gives
// their memory back for the rest of the parse, and the function keeps an
// empty block for a body (one block shared by every dropped body). An
// effect is mostly function bodies, and nothing after the checks reads them.
// With a function arena of its own (setFunctionArena), the parser drops the
// function's declaration as well (declarationDropped): the listener keeps
// what it needs of it, and the program has no declaration for it.
//
// While the tokens stream in (TokenView::pullFrom), the tokens of a dropped
// body go too, but those the listener still refers to: it names them, and
// is told their new numbers.
class FunctionBodyListener {
public:
    virtual ~FunctionBodyListener() = default;
    virtual bool bodyParsed(const FunctionDecl& function) = 0;
    // The function whose body was just taken has no declaration in the
    // program either: it came after the first `position` of them.
    virtual void declarationDropped(int position) { (void)position; }
    // Appends the tokens of the body just accepted that it refers to.
    virtual void tokensReferred(std::vector<int>& kept) const { (void)kept; }
    virtual void tokensRenumbered(const TokenRenumbering& renumbering) { (void)renumbering; }
};

// Recursive-descent parser for effects: declarations, functions, structs,
// interfaces, buffer blocks, typedefs, techniques and passes. It knows type
// names as it goes (a name is a type once declared as one), which is what
// tells `(T)x` and `T x;` from expressions. Syntax errors go to the
// diagnostics; the parser resynchronises at the next `;` or `}` and goes on,
// so one compilation reports every independent error.
class Parser {
public:
    Parser(TokenView& tokens, Arena& arena, Diagnostics& diagnostics, LanguageLimits limits = kLanguageLimits);
    // Room in the tables that grow as the declarations are read, for an
    // input of about `tokens` tokens, so that they are not copied as they
    // double (the old copies' pages would stay touched).
    void reserveFor(std::size_t tokens);
    ParseResult parse();
    void setBodyListener(FunctionBodyListener* listener) { _bodyListener = listener; }
    // Puts the function declarations (each FunctionDecl with its parameters
    // and modifiers) in `arena` instead of the tree's: a compile that needs
    // them only for the checks drops them before it builds the reflection
    // (forgetFunctions), and those whose body the listener took as soon as
    // it has.
    void setFunctionArena(Arena* arena) { _functionArena = arena ? arena : &_arena; }

private:
    struct Abort {};        // unwinds out of a construct after a syntax error
    struct StopParsing {};  // too deep or too many errors: give up

    // Token access
    // _pos never passes the end of input, and lookahead is at most two.
    Lexeme lx(int offset = 0) const { return _tokens.ahead(_pos + offset); }
    Punct punctAt(int offset = 0) const { return _tokens.punctAhead(_pos + offset); }
    Keyword keywordAt(int offset = 0) const { return _tokens.keywordAhead(_pos + offset); }
    TokenKind kindAt(int offset = 0) const { return _tokens.kindAhead(_pos + offset); }
    bool atPunct(Punct p, int offset = 0) const { return _tokens.punctAhead(_pos + offset) == p; }
    bool atKeyword(Keyword k, int offset = 0) const { return _tokens.keywordAhead(_pos + offset) == k; }
    bool atWord(int offset = 0) const { return _tokens.kindAhead(_pos + offset) == TokenKind::Identifier; }
    bool atEnd() const { return _tokens.kindAhead(_pos) == TokenKind::EndOfInput; }
    int advance()
    {
        if (_pos + TokenView::kLookahead < _tokens.size() - 2) return _pos++;
        return advanceNearLast();
    }
    int advanceNearLast();  // pulls more tokens, or stays at the end of input
    bool accept(Punct p)
    {
        if (!atPunct(p)) return false;
        advance();
        return true;
    }
    int expect(Punct p, const char* what)
    {
        if (!atPunct(p)) [[unlikely]]
            expectFailed(p, what);
        return advance();
    }
    [[noreturn]] void expectFailed(Punct p, const char* what);
    int expectWord(const char* what);
    bool splitGreater();  // treats `>=`/`>>` as `>` followed by the rest
    [[noreturn]] void syntaxError(const char* expected);
    [[noreturn]] void syntaxErrorAfterPrevious(const char* expected);
    void countError();

    struct NestingGuard {
        explicit NestingGuard(Parser& p);
        ~NestingGuard() { --_p._nesting; }
        Parser& _p;
    };

    // Recovery
    void skipToTopLevel();
    void skipStatement(int depth);

    // Types
    bool isTypeName(int name) const;
    bool isTypeStart(int offset = 0) const;
    const TypeSpec* parseType();
    TypeRef parseKeywordType();
    TypeRef parseSignedType();
    TypeRef parseMatrixOrVector();
    const TypeSpec* parseNamedType();  // a declared type or a built-in name
    const TypeSpec* makeUnresolvedType(int token);
    void declareType(int name, const TypeSpec* spec);
    void pushTypeScope() { _typeScopes.push_back(_typeUndo.size()); }
    void popTypeScope();

    // Declarations
    void parseExternalDeclaration(std::vector<Decl*>& out);
    Decl* parseStruct(bool isInterface);
    const TypeSpec* parseUserTypeBody(StructDecl header, int start, StructDecl*& made);
    // The node of `header` with the members above `memberMark` of
    // _memberStack after it (popped).
    StructDecl* makeStruct(const StructDecl& header, std::size_t memberMark);
    const TypeSpec* declareUserType(StructDecl* s, int start, bool forward);
    const TypeSpec* forwardDeclared(const StructDecl* s) const;
    const TypeSpec* declaredStruct(const StructDecl* s);
    Decl* parseBufferBlock();
    Decl* parseTypedef();
    Decl* parseDeclarationOrFunction(bool global);
    // The same, into `out`; false when it declares nothing.
    bool parseDeclarationOrFunction(bool global, Decl& out);
    std::uint32_t parseQualifiers(std::vector<int>* modifiers);
    // Where a declaration begins, and how many of the nodes that outlive a
    // function's declaration (shared type nodes, user types) there were.
    struct DeclarationStart {
        int token;
        std::size_t sharedSpecs;
        std::size_t userTypes;
    };
    void parseFunctionRest(const DeclarationStart& begun, std::uint32_t qualifiers, const TypeSpec* type, int name,
                           const std::vector<int>& modifiers, Decl& out);
    // True when the listener took the body (it is dropped); `open` is then
    // its '{'.
    bool parseFunctionBody(FunctionDecl* f, int& open);
    int forgetFunctionTokens(int first, int name);
    VarDecl* parseDeclaratorsRest(std::uint32_t qualifiers, const TypeSpec* type, int firstName,
                                  bool allowInit);
    void parseDeclaratorTail(Declarator& d, bool allowInit);
    // The declarators above `mark` of _declaratorStack go after the node.
    VarDecl* makeVarDecl(std::uint32_t qualifiers, const TypeSpec* type, std::size_t mark);
    // Null when there is neither a dimension nor an annotation.
    static const DeclaratorExtras* makeExtras(Arena& arena, Expr** dims, int dimCount, Annotation* annotations,
                                              int annotationCount, Expr* init = nullptr);
    // A function node in the function arena, with the parameters above
    // `paramMark` of _paramStack (popped) and the modifiers after it.
    FunctionDecl* makeFunction(std::size_t paramMark, const std::vector<int>& modifiers);
    Expr** parseDims(int& count);
    SemanticSpec parseSemantic();
    void parseAnnotations(Annotation*& list, int& count);
    Expr* parseInitializer();
    int parseDeclaratorName();

    // Effect blocks
    Decl* parseTechnique();
    void parsePass(PassDecl& pass);
    void parseStateBlock(StateAssignment*& list, int& count);
    Expr* parseStateValue();

    // Statements
    Stmt* parseBlock();
    Stmt* parseStatement();
    // The statements that start with a keyword; `start` is their first token.
    Stmt* parseIf(int start);
    Stmt* parseFor(int start);
    Stmt* parseWhile(int start);
    Stmt* parseDoWhile(int start);
    Stmt* parseReturn(int start);
    Stmt* parseJump(int start);  // break, continue, discard
    Stmt* parseExpressionStatement(int start);
    Expr* parseCondition();      // '(' expression ')'
    void skipAttributes();
    Stmt* parseLocalDeclaration();
    bool startsDeclaration() const;
    Stmt* makeStmt(StmtKind kind, int token);
    Stmt* parseSwitchOrLabel();  // null when the statement is neither
    bool atPrecise(int offset = 0) const;

    // Expressions
    Expr* parseExpression();
    Expr* parseAssignment();
    Expr* parseConditional();
    Expr* parseBinary(int minPrecedence);
    Expr* parseUnary();
    Expr* parsePostfix(Expr* e);
    Expr* parsePrimary();
    Expr* parseCompile();
    Expr* parseInitList();
    Expr* parseSamplerState();
    void parseArguments();  // pushes the arguments on _exprStack
    Expr* makeNodeFromStack(ExprKind kind, Op op, int token, std::size_t mark);
    // Sizes of the scratch stacks, restored where a syntax error is caught.
    struct Marks {
        std::size_t exprs, stmts, declarators, params, members;
    };
    Marks marks() const
    {
        return Marks{_exprStack.size(), _stmtStack.size(), _declaratorStack.size(), _paramStack.size(),
                     _memberStack.size()};
    }
    void restore(const Marks& m)
    {
        _exprStack.resize(m.exprs);
        _stmtStack.resize(m.stmts);
        _declaratorStack.resize(m.declarators);
        _paramStack.resize(m.params);
        _memberStack.erase(_memberStack.begin() + static_cast<std::ptrdiff_t>(m.members), _memberStack.end());
    }
    // Moves what a scratch stack holds above `mark` into the arena (null
    // when nothing) and pops it.
    template <typename T>
    T* popInto(std::vector<T>& stack, std::size_t mark, int& count) { return popInto(_arena, stack, mark, count); }
    template <typename T>
    static T* popInto(Arena& arena, std::vector<T>& stack, std::size_t mark, int& count)
    {
        const std::size_t n = stack.size() - mark;
        count = static_cast<int>(n);
        if (n == 0) return nullptr;
        T* out = static_cast<T*>(arena.allocate(sizeof(T) * n, alignof(T)));
        for (std::size_t i = 0; i < n; ++i) out[i] = stack[mark + i];
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
        return out;
    }
    // A node with room for `kidCount` children after it (count is set).
    Expr* makeExpr(ExprKind kind, int token, std::size_t kidCount = 0);
    Expr* makeNode(ExprKind kind, Op op, int token, std::initializer_list<Expr*> kids);
    void setDepth(Expr* e);
    double parseNumber(int token, bool& isFloat);
    double numberOf(int token, bool& isFloat);  // parseNumber, once per literal text
    const TypeSpec* builtinSpec(const TypeRef& type, int token);

    TokenView& _tokens;
    Arena& _arena;
    Arena* _functionArena = &_arena;
    Diagnostics& _diagnostics;
    LanguageLimits _limits;
    int _pos = 0;
    int _nesting = 0;
    int _errors = 0;
    bool _eofReported = false;
    bool _noAngles = false;  // inside an annotation value: `<`, `>` end it

    // Type names in scope: per name id, the type it stands for.
    std::vector<const TypeSpec*> _typeOf;
    std::vector<std::pair<int, const TypeSpec*>> _typeUndo;
    std::vector<std::size_t> _typeScopes;

    // Scratch stacks for the children of nodes being built: one growing
    // buffer instead of a vector per node.
    std::vector<Expr*> _exprStack;
    std::vector<Stmt*> _stmtStack;
    std::vector<Declarator> _declaratorStack;
    std::vector<ParamDecl> _paramStack;
    std::vector<Decl> _memberStack;  // of user type bodies

    // The shared node of each built-in type, by base, rows and columns.
    static constexpr std::size_t kBuiltinBases = 32;
    std::array<const TypeSpec*, kBuiltinBases * 5 * 5> _builtinSpecs{};
    struct KnownNumber {
        double value = 0;
        enum : std::uint8_t { Unknown, Int, Float } state = Unknown;
    };
    std::vector<KnownNumber> _numbers;  // per name id of a literal
    std::size_t _sharedSpecsMade = 0;
    std::vector<UserTypeDecl> _userTypes;
    std::vector<Decl*> _decls;  // the top-level declarations, in order
    int _currentUser = -1;  // user type whose body is being parsed
    // Words with a meaning only where they stand (they stay usable as names).
    bool isWord(int name, TokenView::Word word) const
    {
        const int id = _tokens.wordId(word);
        return id >= 0 && name == id;
    }
    int _switchDepth = 0;  // switch bodies being parsed: where labels belong
    FunctionBodyListener* _bodyListener = nullptr;
    int _openBodies = 0;    // function bodies being parsed
    std::vector<int> _keptTokens;  // forgetFunctionTokens()'s, kept for the next function
    Stmt* _droppedBody = nullptr;  // the body of every function whose body went
};

}  // namespace cgfx
