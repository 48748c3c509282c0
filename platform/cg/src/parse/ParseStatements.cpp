// Function bodies: blocks, statements, local declarations.
#include "parse/Parser.h"

namespace cgfx {

Stmt* Parser::makeStmt(StmtKind kind, int token)
{
    Stmt* s = _arena.make<Stmt>();
    s->kind = kind;
    s->token = token;
    return s;
}

// block := '{' { statement } '}'
// A statement with a syntax error is skipped to the next `;` or `}` of the
// block's level, and parsing goes on.
Stmt* Parser::parseBlock()
{
    NestingGuard guard(*this);
    Stmt* block = makeStmt(StmtKind::Block, expect(Punct::LBrace, "'{'"));
    const int depth = lx().depth;
    pushTypeScope();
    struct Pop {
        Parser& p;
        ~Pop() { p.popTypeScope(); }
    } pop{*this};
    const std::size_t mark = _stmtStack.size();
    while (!atPunct(Punct::RBrace)) {
        if (atEnd()) syntaxError("'}'");
        const Marks before = marks();
        try {
            Stmt* s = parseStatement();
            _stmtStack.push_back(s);
        } catch (const Abort&) {
            restore(before);
            skipStatement(depth);
        }
    }
    advance();
    const std::size_t n = _stmtStack.size() - mark;
    block->count = static_cast<int>(n);
    if (n > 0) {
        block->list = static_cast<Stmt**>(_arena.allocate(sizeof(Stmt*) * n, alignof(Stmt*)));
        for (std::size_t i = 0; i < n; ++i) block->list[i] = _stmtStack[mark + i];
    }
    _stmtStack.resize(mark);
    return block;
}

bool Parser::startsDeclaration() const
{
    switch (keywordAt()) {
    case Keyword::Const: case Keyword::Static: case Keyword::Uniform: case Keyword::In:
    case Keyword::Out: case Keyword::Inout: case Keyword::Extern: case Keyword::Shared:
    case Keyword::Volatile: case Keyword::Packed: case Keyword::RowMajor:
    case Keyword::ColumnMajor: case Keyword::Varying: case Keyword::Struct:
    case Keyword::Typedef: case Keyword::Interface:
        return true;
    default:
        break;
    }
    if (atPrecise()) return true;
    if (isTypeStart()) {
        if (atWord(1)) return true;
        const Keyword k = keywordAt();
        if ((k == Keyword::Matrix || k == Keyword::Vector) && atPunct(Punct::Less, 1)) return true;
        if (k == Keyword::Signed || k == Keyword::Unsigned) return true;
        return atWord() && k == Keyword::None && _tokens.builtinType(lx().name) &&
               _tokens.builtinType(lx().name)->base == BaseType::AttribArray;
    }
    // `Foo x;` with Foo undeclared
    return atWord() && keywordAt() == Keyword::None && atWord(1) && keywordAt(1) == Keyword::None;
}

// local-declaration := struct-declaration | typedef | declaration-or-function
// (a local function is a syntax error)
Stmt* Parser::parseLocalDeclaration()
{
    const int start = _pos;
    Decl* d = nullptr;
    if (atKeyword(Keyword::Struct) || atKeyword(Keyword::Interface))
        d = parseStruct(atKeyword(Keyword::Interface));
    else if (atKeyword(Keyword::Typedef))
        d = parseTypedef();
    else
        d = parseDeclarationOrFunction(false);
    if (!d) return makeStmt(StmtKind::Empty, start);  // struct S;
    Stmt* s = makeStmt(StmtKind::Decl, start);
    s->decl = d;
    return s;
}

void Parser::skipAttributes()
{
    // [precise], [unroll], [loop(8)] before a statement or declaration.
    while (atPunct(Punct::LBracket) && atWord(1) && (atPunct(Punct::RBracket, 2) || atPunct(Punct::LParen, 2))) {
        while (!atPunct(Punct::RBracket)) {
            if (atEnd() || atPunct(Punct::Semi)) syntaxError("']'");
            advance();
        }
        advance();
    }
}

// statement := attributes ( block | ';' | if | for | while | do-while
//              | return | jump | switch | case-label | default-label
//              | local-declaration | expression-statement )
// attributes := { '[' word [ '(' ... ')' ] ']' }
Stmt* Parser::parseStatement()
{
    NestingGuard guard(*this);
    skipAttributes();
    const int start = _pos;
    if (atPunct(Punct::LBrace)) return parseBlock();
    if (accept(Punct::Semi)) return makeStmt(StmtKind::Empty, start);
    switch (keywordAt()) {
    case Keyword::If: return parseIf(start);
    case Keyword::For: return parseFor(start);
    case Keyword::While: return parseWhile(start);
    case Keyword::Do: return parseDoWhile(start);
    case Keyword::Return: return parseReturn(start);
    case Keyword::Break:
    case Keyword::Continue:
    case Keyword::Discard: return parseJump(start);
    default: break;
    }
    if (Stmt* s = parseSwitchOrLabel()) return s;
    if (startsDeclaration()) return parseLocalDeclaration();
    return parseExpressionStatement(start);
}

// condition := '(' expression ')'
Expr* Parser::parseCondition()
{
    expect(Punct::LParen, "'('");
    Expr* e = parseExpression();
    expect(Punct::RParen, "')'");
    return e;
}

// if := 'if' condition statement [ 'else' statement ]
Stmt* Parser::parseIf(int start)
{
    advance();
    Stmt* s = makeStmt(StmtKind::If, start);
    s->elseBody = nullptr;
    s->expr = parseCondition();
    s->body = parseStatement();
    if (atKeyword(Keyword::Else)) {
        advance();
        s->elseBody = parseStatement();
    }
    return s;
}

// for := 'for' '(' ( ';' | local-declaration | expression-statement ) [ expression ] ';'
//        [ expression ] ')' statement
Stmt* Parser::parseFor(int start)
{
    advance();
    Stmt* s = makeStmt(StmtKind::For, start);
    s->step = nullptr;
    expect(Punct::LParen, "'('");
    // Types declared in the header are seen by the body and no further.
    pushTypeScope();
    struct Pop {
        Parser& p;
        ~Pop() { p.popTypeScope(); }
    } pop{*this};
    if (!accept(Punct::Semi)) s->init = startsDeclaration() ? parseLocalDeclaration() : parseExpressionStatement(_pos);
    if (!atPunct(Punct::Semi)) s->expr = parseExpression();
    expect(Punct::Semi, "';'");
    if (!atPunct(Punct::RParen)) s->step = parseExpression();
    expect(Punct::RParen, "')'");
    s->body = parseStatement();
    return s;
}

// expression-statement := expression ';'
Stmt* Parser::parseExpressionStatement(int start)
{
    Stmt* s = makeStmt(StmtKind::Expr, start);
    s->expr = parseExpression();
    expect(Punct::Semi, "';'");
    return s;
}

// while := 'while' condition statement
Stmt* Parser::parseWhile(int start)
{
    advance();
    Stmt* s = makeStmt(StmtKind::While, start);
    s->expr = parseCondition();
    s->body = parseStatement();
    return s;
}

// do-while := 'do' statement 'while' condition ';'
Stmt* Parser::parseDoWhile(int start)
{
    advance();
    Stmt* s = makeStmt(StmtKind::Do, start);
    s->body = parseStatement();
    if (!atKeyword(Keyword::While)) syntaxError("'while'");
    advance();
    s->expr = parseCondition();
    expect(Punct::Semi, "';'");
    return s;
}

// return := 'return' [ expression ] ';'
Stmt* Parser::parseReturn(int start)
{
    advance();
    Stmt* s = makeStmt(StmtKind::Return, start);
    if (!atPunct(Punct::Semi)) s->expr = parseExpression();
    expect(Punct::Semi, "';'");
    return s;
}

// jump := ( 'break' | 'continue' | 'discard' ) ';'
Stmt* Parser::parseJump(int start)
{
    const Keyword k = keywordAt();
    advance();
    expect(Punct::Semi, "';'");
    return makeStmt(k == Keyword::Break ? StmtKind::Break
                                        : (k == Keyword::Continue ? StmtKind::Continue : StmtKind::Discard),
                    start);
}

// switch := 'switch' condition block
// case-label := 'case' conditional ':'       (inside a switch only)
// default-label := 'default' ':'             (inside a switch only)
Stmt* Parser::parseSwitchOrLabel()
{
    // `switch`, `case` and `default` are words here, not keywords, so that
    // effects keep using them as names (an annotation called `default`).
    if (kindAt() != TokenKind::Identifier || keywordAt() != Keyword::None) return nullptr;
    const int word = lx().name;
    const int start = _pos;
    if (isWord(word, TokenView::Word::Switch) && atPunct(Punct::LParen, 1)) {
        advance();
        Stmt* s = makeStmt(StmtKind::Switch, start);
        s->expr = parseCondition();
        if (!atPunct(Punct::LBrace)) syntaxError("'{'");
        ++_switchDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{_switchDepth};
        s->body = parseBlock();
        return s;
    }
    if (_switchDepth == 0) return nullptr;
    if (isWord(word, TokenView::Word::Case) && !atPunct(Punct::Colon, 1)) {
        advance();
        Stmt* s = makeStmt(StmtKind::Case, start);
        s->expr = parseConditional();
        expect(Punct::Colon, "':'");
        return s;
    }
    if (isWord(word, TokenView::Word::Default) && atPunct(Punct::Colon, 1)) {
        advance();
        advance();
        return makeStmt(StmtKind::Default, start);
    }
    return nullptr;
}

}  // namespace cgfx
