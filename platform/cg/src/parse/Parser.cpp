// The parser's driver, token access, error recovery, types and declarations.
#include "parse/Parser.h"

#include <algorithm>
#include <string>

namespace cgfx {

Parser::Parser(TokenView& tokens, Arena& arena, Diagnostics& diagnostics, LanguageLimits limits)
    : _tokens(tokens), _arena(arena), _diagnostics(diagnostics), _limits(limits)
{
    _typeOf.assign(static_cast<std::size_t>(_tokens.nameCount()), nullptr);
}

void Parser::reserveFor(std::size_t tokens)
{
    // The token list keeps room for a name every eight tokens; a top-level
    // declaration takes at least three tokens (`int a;`), a structure five
    // (`struct S{};`). Room that is never filled costs address space only.
    _typeOf.reserve(tokens / 8);
    _decls.reserve(tokens / 3);
    _userTypes.reserve(tokens / 5);
}

Parser::NestingGuard::NestingGuard(Parser& p) : _p(p)
{
    if (++_p._nesting > _p._limits.maxNesting) {
        _p._diagnostics.error(_p._tokens.location(_p._pos), Diagnostics::TooDeep,
                              "construct nested too deeply (more than " +
                                  std::to_string(_p._limits.maxNesting) + " levels)");
        throw StopParsing{};
    }
}

// effect := { external-declaration } end-of-input
// A declaration with a syntax error is skipped to the next top-level `;` or
// `}`, and parsing goes on.
ParseResult Parser::parse()
{
    std::vector<Decl*>& decls = _decls;
    try {
        while (!atEnd()) {
            const Marks before = marks();
            try {
                parseExternalDeclaration(decls);
            } catch (const Abort&) {
                restore(before);
                skipToTopLevel();
            }
        }
    } catch (const StopParsing&) {
    }
    ParseResult result;
    result.program.decls = _arena.copy(decls);
    result.program.declCount = static_cast<int>(decls.size());
    std::vector<Decl*>().swap(_decls);
    result.userTypes = std::move(_userTypes);
    return result;
}

// ---------------------------------------------------------------- tokens

int Parser::advanceNearLast()
{
    if (_pos >= _tokens.size() - 1) return _pos;
    _tokens.need(_pos + 1);
    return _pos++;
}

void Parser::expectFailed(Punct p, const char* what)
{
    if (p == Punct::Semi) syntaxErrorAfterPrevious(what);
    syntaxError(what);
}

int Parser::expectWord(const char* what)
{
    if (!atWord()) syntaxError(what);
    return advance();
}

bool Parser::splitGreater()
{
    switch (_tokens.lex(_pos).punct) {
    case Punct::Greater: advance(); return true;
    case Punct::GreaterEq: _tokens.setPunct(_pos, Punct::Assign); return true;
    case Punct::Shr: _tokens.setPunct(_pos, Punct::Greater); return true;
    case Punct::ShrAssign: _tokens.setPunct(_pos, Punct::GreaterEq); return true;
    default: return false;
    }
}

void Parser::countError()
{
    if (++_errors >= _limits.maxSyntaxErrors) throw StopParsing{};
}

void Parser::syntaxError(const char* expected)
{
    if (atEnd()) {
        if (_eofReported) throw Abort{};
        _eofReported = true;
        _diagnostics.error(_tokens.location(_pos), Diagnostics::SyntaxError,
                           std::string("syntax error: unexpected end of file, expected ") + expected);
    } else {
        _diagnostics.error(_tokens.location(_pos), Diagnostics::SyntaxError,
                           "syntax error at token '" + std::string(_tokens.text(_pos)) +
                               "', expected " + expected);
    }
    countError();
    throw Abort{};
}

void Parser::syntaxErrorAfterPrevious(const char* expected)
{
    if (_pos > 0 && !atEnd() && _tokens.location(_pos - 1).line != _tokens.location(_pos).line) {
        _diagnostics.error(_tokens.location(_pos - 1), Diagnostics::SyntaxError,
                           std::string("syntax error: ") + expected + " missing after '" +
                               std::string(_tokens.text(_pos - 1)) + "'");
        countError();
        throw Abort{};
    }
    syntaxError(expected);
}

// -------------------------------------------------------------- recovery

void Parser::skipToTopLevel()
{
    while (!atEnd()) {
        const Lexeme& l = lx();
        advance();
        if (l.depth == 0 && (l.punct == Punct::Semi || l.punct == Punct::RBrace)) {
            if (l.punct == Punct::RBrace) accept(Punct::Semi);
            return;
        }
    }
}

void Parser::skipStatement(int depth)
{
    while (!atEnd()) {
        const Lexeme& l = lx();
        if (l.punct == Punct::RBrace && l.depth < depth) return;
        advance();
        if (l.punct == Punct::Semi && l.depth <= depth) return;
    }
}

// ----------------------------------------------------------------- types

bool Parser::isTypeName(int name) const
{
    if (name < 0) return false;
    if (static_cast<std::size_t>(name) < _typeOf.size() && _typeOf[static_cast<std::size_t>(name)]) return true;
    return _tokens.builtinType(name) != nullptr;
}

bool Parser::isTypeStart(int offset) const
{
    if (kindAt(offset) != TokenKind::Identifier) return false;
    const Lexeme& l = lx(offset);
    switch (l.keyword) {
    case Keyword::Bool: case Keyword::Char: case Keyword::Double: case Keyword::Fixed:
    case Keyword::Float: case Keyword::Half: case Keyword::Int: case Keyword::Long:
    case Keyword::Short: case Keyword::Signed: case Keyword::Unsigned: case Keyword::Void:
    case Keyword::String: case Keyword::Matrix: case Keyword::Vector: case Keyword::Sampler:
    case Keyword::Sampler1D: case Keyword::Sampler2D: case Keyword::Sampler3D:
    case Keyword::SamplerCUBE: case Keyword::SamplerRECT: case Keyword::Texture:
    case Keyword::Texture1D: case Keyword::Texture2D: case Keyword::Texture3D:
    case Keyword::TextureCUBE: case Keyword::TextureRECT: case Keyword::PixelShader:
    case Keyword::VertexShader:
        return true;
    case Keyword::None:
        return l.kind == TokenKind::Identifier && isTypeName(l.name);
    default:
        return false;
    }
}

const TypeSpec* Parser::makeUnresolvedType(int token)
{
    TypeSpec* spec = _arena.make<TypeSpec>();
    spec->token = token;
    spec->unresolved = true;
    return spec;
}

void Parser::declareType(int name, const TypeSpec* spec)
{
    if (name < 0) return;
    if (static_cast<std::size_t>(name) >= _typeOf.size()) _typeOf.resize(static_cast<std::size_t>(name) + 1, nullptr);
    // A global type stays to the end: only a scope's need undoing.
    if (!_typeScopes.empty()) _typeUndo.emplace_back(name, _typeOf[static_cast<std::size_t>(name)]);
    _typeOf[static_cast<std::size_t>(name)] = spec;
}

void Parser::popTypeScope()
{
    const std::size_t mark = _typeScopes.back();
    _typeScopes.pop_back();
    while (_typeUndo.size() > mark) {
        const auto [name, previous] = _typeUndo.back();
        _typeUndo.pop_back();
        _typeOf[static_cast<std::size_t>(name)] = previous;
    }
}

// type := keyword-type | signed-type | matrix-or-vector | named-type
const TypeSpec* Parser::parseType()
{
    const int start = _pos;
    switch (keywordAt()) {
    case Keyword::Signed:
    case Keyword::Unsigned: return builtinSpec(parseSignedType(), start);
    case Keyword::Matrix:
    case Keyword::Vector: return builtinSpec(parseMatrixOrVector(), start);
    case Keyword::None: return parseNamedType();
    default: return builtinSpec(parseKeywordType(), start);
    }
}

// keyword-type := 'bool' | 'double' | 'fixed' | 'float' | 'half'
//               | 'int' | 'char' | 'short' | 'long' | 'void' | 'string'
//               | 'texture' | 'texture1D' | ... | 'sampler' | 'sampler2D' | ...
//               | 'pixelshader' | 'vertexshader'
// (char, short and long are int; every texture keyword is one texture type)
TypeRef Parser::parseKeywordType()
{
    TypeRef t;
    switch (keywordAt()) {
    case Keyword::Bool: t.base = BaseType::Bool; break;
    case Keyword::Double: t.base = BaseType::Double; break;
    case Keyword::Fixed: t.base = BaseType::Fixed; break;
    case Keyword::Float: t.base = BaseType::Float; break;
    case Keyword::Half: t.base = BaseType::Half; break;
    case Keyword::Int: case Keyword::Char: case Keyword::Short: case Keyword::Long:
        t.base = BaseType::Int;
        break;
    case Keyword::Void: t.base = BaseType::Void; break;
    case Keyword::String: t.base = BaseType::String; break;
    case Keyword::Texture: case Keyword::Texture1D: case Keyword::Texture2D:
    case Keyword::Texture3D: case Keyword::TextureCUBE: case Keyword::TextureRECT:
        t.base = BaseType::Texture;
        break;
    case Keyword::Sampler: t.base = BaseType::Sampler; break;
    case Keyword::Sampler1D: t.base = BaseType::Sampler1D; break;
    case Keyword::Sampler2D: t.base = BaseType::Sampler2D; break;
    case Keyword::Sampler3D: t.base = BaseType::Sampler3D; break;
    case Keyword::SamplerCUBE: t.base = BaseType::SamplerCUBE; break;
    case Keyword::SamplerRECT: t.base = BaseType::SamplerRECT; break;
    case Keyword::PixelShader: t.base = BaseType::PixelShader; break;
    case Keyword::VertexShader: t.base = BaseType::VertexShader; break;
    default: syntaxError("a type");
    }
    advance();
    return t;
}

// signed-type := ( 'signed' | 'unsigned' ) [ 'int' | 'char' | 'short' | 'long' ]
TypeRef Parser::parseSignedType()
{
    TypeRef t;
    const bool isUnsigned = atKeyword(Keyword::Unsigned);
    advance();
    if (atKeyword(Keyword::Int) || atKeyword(Keyword::Char) || atKeyword(Keyword::Short) || atKeyword(Keyword::Long))
        advance();
    t.base = isUnsigned ? BaseType::UInt : BaseType::Int;
    return t;
}

// matrix-or-vector := 'matrix' [ '<' type ',' size ',' size '>' ]
//                   | 'vector' [ '<' type ',' size '>' ]
// size := integer-literal from 1 to 4
TypeRef Parser::parseMatrixOrVector()
{
    // Bare, `matrix` is float4x4 and `vector` float4.
    const bool isMatrix = atKeyword(Keyword::Matrix);
    advance();
    TypeRef t{BaseType::Float, static_cast<std::uint8_t>(isMatrix ? 4 : 0), 4, -1};
    if (!accept(Punct::Less)) return t;
    const TypeSpec* element = parseType();
    t.base = element->type.base;
    int sizes[2] = {4, 4};
    const int n = isMatrix ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        expect(Punct::Comma, "','");
        if (kindAt() != TokenKind::IntLiteral) syntaxError("a size");
        sizes[i] = std::atoi(std::string(_tokens.text(_pos)).c_str());
        advance();
        if (sizes[i] < 1 || sizes[i] > 4) syntaxError("a size from 1 to 4");
    }
    if (!splitGreater()) syntaxError("'>'");
    if (isMatrix) {
        t.rows = static_cast<std::uint8_t>(sizes[0]);
        t.cols = static_cast<std::uint8_t>(sizes[1]);
    } else {
        t.cols = static_cast<std::uint8_t>(sizes[0]);
    }
    return t;
}

// named-type := type-name | built-in-type-name | 'AttribArray' '<' type '>'
// A type name is a struct, interface or typedef declared before; a built-in
// name is float4, half3x3, bool2 and the like.
const TypeSpec* Parser::parseNamedType()
{
    const int start = _pos;
    const Lexeme& l = lx();
    if (l.kind != TokenKind::Identifier) syntaxError("a type");
    const int name = l.name;
    if (static_cast<std::size_t>(name) < _typeOf.size() && _typeOf[static_cast<std::size_t>(name)]) {
        advance();
        return _typeOf[static_cast<std::size_t>(name)];
    }
    const TypeRef* builtin = _tokens.builtinType(name);
    if (!builtin) syntaxError("a type");
    advance();
    if (builtin->base == BaseType::AttribArray) {
        // AttribArray<T>: the per-vertex inputs of a geometry or
        // tessellation program; the element type is what matters here.
        expect(Punct::Less, "'<'");
        const TypeSpec* element = parseType();
        if (!splitGreater()) syntaxError("'>'");
        return element;
    }
    return builtinSpec(*builtin, start);
}

const TypeSpec* Parser::builtinSpec(const TypeRef& type, int token)
{
    // A built-in type is the same wherever it is written: one node per type
    // serves every use (its token only ever names unresolved types).
    const auto base = static_cast<std::size_t>(type.base);
    const bool shared = type.user < 0 && base < kBuiltinBases && type.rows <= 4 && type.cols <= 4;
    const std::size_t slot = (base * 5 + type.rows) * 5 + type.cols;
    if (shared && _builtinSpecs[slot]) return _builtinSpecs[slot];
    TypeSpec* spec = _arena.make<TypeSpec>();
    spec->type = type;
    spec->token = token;
    if (shared) {
        _builtinSpecs[slot] = spec;
        ++_sharedSpecsMade;
    }
    return spec;
}

// ---------------------------------------------------------- declarations

// external-declaration := ';' | technique | struct-declaration | typedef
//                       | buffer-block | declaration-or-function
void Parser::parseExternalDeclaration(std::vector<Decl*>& out)
{
    if (accept(Punct::Semi)) return;
    Decl* d = nullptr;
    if (atKeyword(Keyword::Technique)) {
        d = parseTechnique();
    } else if (atKeyword(Keyword::Struct) || atKeyword(Keyword::Interface)) {
        d = parseStruct(atKeyword(Keyword::Interface));
    } else if (atKeyword(Keyword::Typedef)) {
        d = parseTypedef();
    } else if (atKeyword(Keyword::Uniform) && atWord(1) && keywordAt(1) == Keyword::None &&
               !isTypeName(lx(1).name) && atPunct(Punct::LBrace, 2)) {
        d = parseBufferBlock();
    } else {
        d = parseDeclarationOrFunction(true);
    }
    if (d) out.push_back(d);
}

// qualifiers := { qualifier | 'precise' | modifier }
// qualifier := 'const' | 'static' | 'uniform' | 'extern' | 'shared' | 'volatile'
//            | 'inline' | 'in' | 'out' | 'inout' | 'varying' | 'packed'
//            | 'row_major' | 'column_major'
// modifier := word   (a profile or program modifier: a word that is not a
//                     type and has another word after it; only where
//                     `modifiers` is given)
std::uint32_t Parser::parseQualifiers(std::vector<int>* modifiers)
{
    std::uint32_t q = 0;
    for (;;) {
        switch (keywordAt()) {
        case Keyword::Const: q |= QualConst; break;
        case Keyword::Static: q |= QualStatic; break;
        case Keyword::Uniform: q |= QualUniform; break;
        case Keyword::Extern: q |= QualExtern; break;
        case Keyword::Shared: q |= QualShared; break;
        case Keyword::Volatile: q |= QualVolatile; break;
        case Keyword::Inline: q |= QualInline; break;
        case Keyword::In: q |= QualIn; break;
        case Keyword::Out: q |= QualOut; break;
        case Keyword::Inout: q |= QualIn | QualOut; break;
        case Keyword::Varying: q |= QualVarying; break;
        case Keyword::Packed: q |= QualPacked; break;
        case Keyword::RowMajor: q |= QualRowMajor; break;
        case Keyword::ColumnMajor: q |= QualColumnMajor; break;
        case Keyword::None:
            if (atPrecise()) {
                q |= QualPrecise;
                break;
            }
            // Profile names and geometry/tessellation modifiers before a
            // function's return type: a word that is no type, followed by
            // another word.
            if (modifiers && atWord() && !isTypeName(lx().name) && atWord(1)) {
                modifiers->push_back(advance());
                continue;
            }
            return q;
        default:
            return q;
        }
        advance();
    }
}

bool Parser::atPrecise(int offset) const
{
    // `precise` qualifies what follows when a type or another qualifier
    // comes next; otherwise it is a name.
    if (_tokens.wordId(TokenView::Word::Precise) < 0) return false;
    if (!isWord(lx(offset).name, TokenView::Word::Precise) || lx(offset).keyword != Keyword::None) return false;
    const Lexeme& next = lx(offset + 1);
    if (next.kind != TokenKind::Identifier) return false;
    if (next.keyword != Keyword::None) return true;
    return isTypeName(next.name) || atWord(offset + 2);
}

// declarator-name := word   (reserved words too: a sampler called `texture`)
int Parser::parseDeclaratorName()
{
    // Reserved words are accepted as names (a sampler called `texture`).
    if (!atWord()) syntaxError("a name");
    return advance();
}

// declaration-or-function := qualifiers ( type | word ) ( ';' | declarator-name
//                            ( function-rest | declarators-rest ) )
// The word in place of a type is a type nobody declared (`Foo x;`), left to
// the checks. `uniform float4;` declares nothing.
Decl* Parser::parseDeclarationOrFunction(bool global)
{
    Decl d(DeclKind::Var);
    if (!parseDeclarationOrFunction(global, d)) return nullptr;
    // A function whose declaration went is no declaration of the program.
    if (d.kind == DeclKind::Function && !d.function) return nullptr;
    return _arena.make<Decl>(d);
}

bool Parser::parseDeclarationOrFunction(bool global, Decl& out)
{
    const int start = _pos;
    const DeclarationStart begun{start, _sharedSpecsMade, _userTypes.size()};
    std::vector<int> modifiers;
    const std::uint32_t qualifiers = parseQualifiers(global || _currentUser >= 0 ? &modifiers : nullptr);
    const TypeSpec* type = nullptr;
    if (isTypeStart()) {
        type = parseType();
    } else if (!modifiers.empty()) {
        // `Foo x;`: the last "modifier" was meant as a type nobody declared.
        type = makeUnresolvedType(modifiers.back());
        modifiers.pop_back();
    } else if (atWord() && keywordAt() == Keyword::None && atWord(1)) {
        type = makeUnresolvedType(advance());
    } else {
        syntaxError("a declaration");
    }
    if (atPunct(Punct::Semi) && modifiers.empty()) {
        // `uniform float4;` declares nothing, as in C.
        advance();
        return false;
    }
    const int name = parseDeclaratorName();
    if (atPunct(Punct::LParen)) {
        if (!global && _currentUser < 0) syntaxError("';' (no local functions)");
        parseFunctionRest(begun, qualifiers, type, name, modifiers, out);
        return true;
    }
    out = Decl(DeclKind::Var);
    out.token = start;
    out.variables = parseDeclaratorsRest(qualifiers, type, name, true);
    if (!modifiers.empty()) {
        // Modifiers only stand before functions.
        _diagnostics.error(_tokens.location(modifiers.front()), Diagnostics::UnknownTypeOrModifier,
                           "unknown type or modifier '" + std::string(_tokens.text(modifiers.front())) + "'");
    }
    return true;
}

// declarators-rest := declarator-tail { ',' declarator-name declarator-tail } ';'
VarDecl* Parser::parseDeclaratorsRest(std::uint32_t qualifiers, const TypeSpec* type, int firstName,
                                      bool allowInit)
{
    const std::size_t mark = _declaratorStack.size();
    Declarator d;
    d.name = firstName;
    parseDeclaratorTail(d, allowInit);
    _declaratorStack.push_back(d);
    while (accept(Punct::Comma)) {
        Declarator next;
        next.name = parseDeclaratorName();
        parseDeclaratorTail(next, allowInit);
        _declaratorStack.push_back(next);
    }
    expect(Punct::Semi, "';'");
    return makeVarDecl(qualifiers, type, mark);
}

VarDecl* Parser::makeVarDecl(std::uint32_t qualifiers, const TypeSpec* type, std::size_t mark)
{
    const std::size_t n = _declaratorStack.size() - mark;
    auto* v = new (_arena.allocate(sizeof(VarDecl) + sizeof(Declarator) * n, alignof(VarDecl))) VarDecl;
    v->qualifiers = qualifiers;
    v->type = type;
    v->declaratorCount = static_cast<int>(n);
    Declarator* out = v->declarators();
    for (std::size_t i = 0; i < n; ++i) new (out + i) Declarator(_declaratorStack[mark + i]);
    _declaratorStack.resize(mark);
    return v;
}

const DeclaratorExtras* Parser::makeExtras(Arena& arena, Expr** dims, int dimCount, Annotation* annotations,
                                           int annotationCount, Expr* init)
{
    if (dimCount == 0 && annotationCount == 0 && !init) return nullptr;
    return arena.make<DeclaratorExtras>(dims, annotations, init, dimCount, annotationCount);
}

FunctionDecl* Parser::makeFunction(std::size_t paramMark, const std::vector<int>& modifiers)
{
    const std::size_t params = _paramStack.size() - paramMark;
    const std::size_t size = sizeof(FunctionDecl) + sizeof(ParamDecl) * params + sizeof(int) * modifiers.size();
    auto* f = new (_functionArena->allocate(size, alignof(FunctionDecl))) FunctionDecl;
    f->paramCount = static_cast<int>(params);
    f->modifierCount = static_cast<int>(modifiers.size());
    auto* p = const_cast<ParamDecl*>(f->params());
    for (std::size_t i = 0; i < params; ++i) new (p + i) ParamDecl(_paramStack[paramMark + i]);
    _paramStack.resize(paramMark);
    std::copy(modifiers.begin(), modifiers.end(), const_cast<int*>(f->modifiers()));
    return f;
}

// declarator-tail := dims [ ':' semantic ] [ annotations ] [ ':' semantic ]
//                    [ '=' initializer ]
// (the second semantic: some files write the annotations first)
void Parser::parseDeclaratorTail(Declarator& d, bool allowInit)
{
    int dimCount = 0;
    Expr** dims = parseDims(dimCount);
    if (accept(Punct::Colon)) d.semantic = parseSemantic();
    Annotation* annotations = nullptr;
    int annotationCount = 0;
    if (atPunct(Punct::Less)) parseAnnotations(annotations, annotationCount);
    // Some files write the annotations before the semantic.
    if (!d.semantic.present() && accept(Punct::Colon)) d.semantic = parseSemantic();
    Expr* init = allowInit && accept(Punct::Assign) ? parseInitializer() : nullptr;
    d.extras = makeExtras(_arena, dims, dimCount, annotations, annotationCount, init);
}

// dims := { '[' [ expression ] ']' }
Expr** Parser::parseDims(int& count)
{
    std::vector<Expr*> dims;
    while (accept(Punct::LBracket)) {
        if (accept(Punct::RBracket)) {
            dims.push_back(nullptr);
            continue;
        }
        const bool saved = _noAngles;
        _noAngles = false;
        dims.push_back(parseExpression());
        _noAngles = saved;
        expect(Punct::RBracket, "']'");
    }
    count = static_cast<int>(dims.size());
    return _arena.copy(dims);
}

// semantic := 'register' '(' ... ')'
//           | word { '[' ... ']' | '.' word }
SemanticSpec Parser::parseSemantic()
{
    SemanticSpec s;
    s.first = _pos;
    if (atKeyword(Keyword::Register)) {
        advance();
        expect(Punct::LParen, "'('");
        while (!atPunct(Punct::RParen)) {
            if (atEnd() || atPunct(Punct::Semi)) syntaxError("')'");
            advance();
        }
        advance();
        s.end = _pos;
        return s;
    }
    expectWord("a semantic");
    for (;;) {
        if (atPunct(Punct::LBracket)) {
            advance();
            while (!atPunct(Punct::RBracket)) {
                if (atEnd() || atPunct(Punct::Semi)) syntaxError("']'");
                advance();
            }
            advance();
        } else if (atPunct(Punct::Dot) && atWord(1)) {
            advance();
            advance();  // interpolation modifier: TEXCOORD0.FLAT
        } else {
            break;
        }
    }
    s.end = _pos;
    return s;
}

// annotations := '<' { type declarator-name [ '=' ( brace-list | conditional ) ] ';' } '>'
// Inside, `<` and `>` are no operators: the first `>` ends the list.
void Parser::parseAnnotations(Annotation*& list, int& count)
{
    expect(Punct::Less, "'<'");
    std::vector<Annotation> items;
    while (!splitGreater()) {
        const TypeSpec* type = parseType();
        Annotation a{type, parseDeclaratorName(), nullptr};
        if (accept(Punct::Assign)) {
            const bool saved = _noAngles;
            _noAngles = true;
            a.value = atPunct(Punct::LBrace) ? parseInitList() : parseConditional();
            _noAngles = saved;
        }
        expect(Punct::Semi, "';'");
        items.push_back(a);
    }
    list = _arena.copy(items);
    count = static_cast<int>(items.size());
}

// initializer := sampler-state | brace-list | assignment
Expr* Parser::parseInitializer()
{
    if (atKeyword(Keyword::SamplerStateKw)) return parseSamplerState();
    if (atPunct(Punct::LBrace)) return parseInitList();
    return parseAssignment();
}

// function-rest := '(' [ 'void' | parameter { ',' parameter } ] ')' [ ':' semantic ]
//                  ( ';' | function-body )
// parameter := qualifiers ( type | word ) declarator-name dims [ ':' semantic ]
//              [ '=' assignment ]
void Parser::parseFunctionRest(const DeclarationStart& begun, std::uint32_t qualifiers, const TypeSpec* type,
                               int name, const std::vector<int>& modifiers, Decl& out)
{
    expect(Punct::LParen, "'('");
    const std::size_t mark = _paramStack.size();
    const Arena::Mark functionMark = _functionArena->mark();
    if (atKeyword(Keyword::Void) && atPunct(Punct::RParen, 1)) advance();
    if (!atPunct(Punct::RParen)) {
        do {
            ParamDecl p;
            p.qualifiers = parseQualifiers(nullptr);
            if (isTypeStart()) {
                p.type = parseType();
            } else if (atWord() && keywordAt() == Keyword::None && atWord(1)) {
                p.type = makeUnresolvedType(advance());
            } else {
                syntaxError("a parameter type");
            }
            p.declarator().name = parseDeclaratorName();
            int dimCount = 0;
            Expr** dims = parseDims(dimCount);
            if (accept(Punct::Colon)) p.declarator().semantic = parseSemantic();
            Expr* init = accept(Punct::Assign) ? parseAssignment() : nullptr;
            p.declarator().extras = makeExtras(*_functionArena, dims, dimCount, nullptr, 0, init);
            _paramStack.push_back(p);
        } while (accept(Punct::Comma));
    }
    expect(Punct::RParen, "')'");
    SemanticSpec semantic;
    if (accept(Punct::Colon)) semantic = parseSemantic();
    FunctionDecl* f = makeFunction(mark, modifiers);
    f->qualifiers = qualifiers;
    f->returnType = type;
    f->name = name;
    f->owner = _currentUser;
    f->semantic = semantic;
    out = Decl(DeclKind::Function);
    out.token = name;
    out.function = f;
    if (accept(Punct::Semi)) return;
    if (!atPunct(Punct::LBrace)) syntaxError("'{' or ';'");
    int open = -1;
    if (!parseFunctionBody(f, open)) return;
    // The listener took what it needs of the declaration too: in an arena
    // of its own, the node and its parameters are the last things made, and
    // go with the body; so do the tokens before the body, but for the name,
    // unless a node that stays refers to one (a shared type node).
    const bool dropped = _functionArena != &_arena && _userTypes.size() == begun.userTypes;
    if (dropped) {
        _functionArena->rewind(functionMark);
        out.function = nullptr;
        _bodyListener->declarationDropped(static_cast<int>(_decls.size()));
    }
    if (!_tokens.streaming()) return;
    if (dropped && _sharedSpecsMade == begun.sharedSpecs)
        out.token = forgetFunctionTokens(std::max(begun.token, 1), out.token);  // the list's first token stays
    else
        forgetFunctionTokens(open + 1, -1);
}

// function-body := block
bool Parser::parseFunctionBody(FunctionDecl* f, int& open)
{
    const Arena::Mark mark = _arena.mark();
    const std::size_t specsBefore = _sharedSpecsMade;
    const std::size_t typesBefore = _userTypes.size();
    const int bodyToken = _pos;
    ++_openBodies;
    struct Close {
        int& open;
        ~Close() { --open; }
    } close{_openBodies};
    f->body = parseBlock();
    // Only a global function's body can go, and only when it made nothing
    // that outlives it (a shared type node, a local struct).
    const bool global = _openBodies == 1 && _currentUser < 0;
    if (!_bodyListener || !global || _sharedSpecsMade != specsBefore || _userTypes.size() != typesBefore)
        return false;
    if (!_bodyListener->bodyParsed(*f)) return false;
    _arena.rewind(mark);
    // Every dropped body is the same empty block, made after the first
    // rewind so that later ones keep it.
    if (!_droppedBody) _droppedBody = makeStmt(StmtKind::Block, bodyToken);
    f->body = _droppedBody;
    open = bodyToken;
    return true;
}

// The tokens of the function just parsed from `first` to its closing brace,
// but `name` (-1: none) and those the listener refers to; the brace stays,
// for messages about what comes after. Returns the new number of `name`.
int Parser::forgetFunctionTokens(int first, int name)
{
    const int close = _pos - 1;
    if (close <= first || _tokens.lex(close).punct != Punct::RBrace) return name;
    std::vector<int>& kept = _keptTokens;
    kept.clear();
    if (name >= 0) kept.push_back(name);
    _bodyListener->tokensReferred(kept);
    std::erase_if(kept, [&](int token) { return token < first || token >= close; });
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    const TokenRenumbering renumbering = _tokens.forget(first, close, kept);
    _bodyListener->tokensRenumbered(renumbering);
    _pos -= renumbering.shift;
    return name >= 0 ? renumbering(name) : name;
}

const TypeSpec* Parser::forwardDeclared(const StructDecl* s) const
{
    if (s->name < 0) return nullptr;
    const int name = _tokens.lex(s->name).name;
    if (static_cast<std::size_t>(name) >= _typeOf.size()) return nullptr;
    const TypeSpec* spec = _typeOf[static_cast<std::size_t>(name)];
    if (!spec || spec->type.base != BaseType::User || spec->type.user < 0) return nullptr;
    return _userTypes[static_cast<std::size_t>(spec->type.user)].forward ? spec : nullptr;
}

const TypeSpec* Parser::declareUserType(StructDecl* s, int start, bool forward)
{
    if (const TypeSpec* declared = forwardDeclared(s)) {
        // The definition completes an earlier `struct S;`.
        UserTypeDecl& u = _userTypes[static_cast<std::size_t>(declared->type.user)];
        s->user = declared->type.user;
        u.decl = s;
        u.forward = forward;
        return declared;
    }
    s->user = static_cast<int>(_userTypes.size());
    const bool local = _tokens.lex(start).depth > 0 && _currentUser < 0;
    UserTypeDecl u{s, s->name, s->kind, local};
    u.forward = forward;
    _userTypes.push_back(u);
    TypeSpec* spec = _arena.make<TypeSpec>();
    spec->type = TypeRef{BaseType::User, 0, 0, s->user};
    spec->token = s->name >= 0 ? s->name : start;
    if (s->name >= 0) declareType(_tokens.lex(s->name).name, spec);
    return spec;
}

// user-type-body := '{' { ';' | declaration-or-function } '}'
// (member functions belong to the struct or interface)
// The node is made once the members are known: until then the user type's
// entry points to `header`, and on a syntax error that leaves the body, to a
// node without members.
const TypeSpec* Parser::parseUserTypeBody(StructDecl header, int start, StructDecl*& made)
{
    const TypeSpec* spec = declareUserType(&header, start, false);
    const std::size_t mark = _memberStack.size();
    const int savedUser = _currentUser;
    try {
        expect(Punct::LBrace, "'{'");
        const int depth = lx().depth;
        _currentUser = header.user;
        while (!atPunct(Punct::RBrace)) {
            if (atEnd()) syntaxError("'}'");
            const Marks before = marks();
            try {
                if (accept(Punct::Semi)) continue;
                Decl member(DeclKind::Var);
                if (parseDeclarationOrFunction(false, member)) _memberStack.push_back(member);
            } catch (const Abort&) {
                restore(before);
                skipStatement(depth);
            }
        }
    } catch (...) {
        _currentUser = savedUser;
        _memberStack.erase(_memberStack.begin() + static_cast<std::ptrdiff_t>(mark), _memberStack.end());
        _userTypes[static_cast<std::size_t>(header.user)].decl = makeStruct(header, mark);
        throw;
    }
    _currentUser = savedUser;
    advance();
    made = makeStruct(header, mark);
    _userTypes[static_cast<std::size_t>(header.user)].decl = made;
    return spec;
}

StructDecl* Parser::makeStruct(const StructDecl& header, std::size_t memberMark)
{
    const std::size_t n = _memberStack.size() - memberMark;
    auto* s = new (_arena.allocate(sizeof(StructDecl) + sizeof(Decl) * n, alignof(StructDecl))) StructDecl(header);
    s->memberCount = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) new (s->member(static_cast<int>(i))) Decl(_memberStack[memberMark + i]);
    _memberStack.erase(_memberStack.begin() + static_cast<std::ptrdiff_t>(memberMark), _memberStack.end());
    return s;
}

const TypeSpec* Parser::declaredStruct(const StructDecl* s)
{
    // `struct S x;`: C-style reference to a struct declared before.
    if (s->name < 0) syntaxError("'{'");
    const int name = _tokens.lex(s->name).name;
    if (static_cast<std::size_t>(name) >= _typeOf.size() || !_typeOf[static_cast<std::size_t>(name)])
        syntaxError("'{'");
    return _typeOf[static_cast<std::size_t>(name)];
}

// struct-declaration := ( 'struct' | 'interface' ) [ word ] [ ':' word ]
//                       ( ';' | user-type-body ( declarator-name declarators-rest | ';' )
//                       | declarator-name declarators-rest )
// `struct S;` declares S ahead of its body; `struct S x;` uses an S
// declared before.
Decl* Parser::parseStruct(bool isInterface)
{
    const int start = advance();  // struct / interface
    StructDecl header;
    header.kind = isInterface ? UserKind::Interface : UserKind::Struct;
    if (atWord() && !atPunct(Punct::LBrace)) header.name = advance();
    if (accept(Punct::Colon)) header.parent = expectWord("an interface name");
    if (atPunct(Punct::Semi) && header.name >= 0) {
        // struct S;  a declaration ahead of the definition
        advance();
        const int name = _tokens.lex(header.name).name;
        if (!isTypeName(name)) declareUserType(_arena.make<StructDecl>(header), start, true);
        return nullptr;
    }
    if (!atPunct(Punct::LBrace)) {
        const TypeSpec* existing = declaredStruct(&header);
        Decl* d = _arena.make<Decl>(DeclKind::Var);
        d->token = start;
        d->variables = parseDeclaratorsRest(0, existing, parseDeclaratorName(), true);
        return d;
    }
    StructDecl* s = nullptr;
    const TypeSpec* spec = parseUserTypeBody(header, start, s);
    TypeDecl* d = _arena.make<TypeDecl>(DeclKind::Struct);
    d->token = start;
    d->body = s;
    if (atWord())
        d->variables = parseDeclaratorsRest(0, spec, parseDeclaratorName(), true);
    else
        expect(Punct::Semi, "';'");
    return d;
}

// buffer-block := 'uniform' word user-type-body [ declarator-name declarators-rest | ';' ]
Decl* Parser::parseBufferBlock()
{
    const int start = advance();  // uniform
    StructDecl header;
    header.kind = UserKind::Buffer;
    header.name = advance();
    StructDecl* s = nullptr;
    const TypeSpec* spec = parseUserTypeBody(header, start, s);
    TypeDecl* d = _arena.make<TypeDecl>(DeclKind::Struct);
    d->token = start;
    d->body = s;
    if (atWord())
        d->variables = parseDeclaratorsRest(QualUniform, spec, parseDeclaratorName(), true);
    else
        expect(Punct::Semi, "';'");
    return d;
}

// typedef := 'typedef' qualifiers ( ( 'struct' | 'interface' ) [ word ]
//            [ user-type-body ] | type ) typedef-name { ',' typedef-name } ';'
// typedef-name := declarator-name dims
Decl* Parser::parseTypedef()
{
    const int start = advance();  // typedef
    parseQualifiers(nullptr);
    const TypeSpec* type = nullptr;
    TypeDecl* d = _arena.make<TypeDecl>(DeclKind::Typedef);
    d->token = start;
    if (atKeyword(Keyword::Struct) || atKeyword(Keyword::Interface)) {
        // typedef struct [Tag] { ... } Name;
        const bool isInterface = atKeyword(Keyword::Interface);
        const int structStart = advance();
        StructDecl header;
        header.kind = isInterface ? UserKind::Interface : UserKind::Struct;
        if (atWord() && !atPunct(Punct::LBrace)) header.name = advance();
        if (!atPunct(Punct::LBrace))
            type = declaredStruct(&header);
        else
            type = parseUserTypeBody(header, structStart, d->body);
    } else {
        type = parseType();
    }
    const std::size_t mark = _declaratorStack.size();
    do {
        Declarator n;
        n.name = parseDeclaratorName();
        int dimCount = 0;
        Expr** dims = parseDims(dimCount);
        n.extras = makeExtras(_arena, dims, dimCount, nullptr, 0);
        const TypeSpec* named = type;
        if (dimCount > 0) {
            // typedef Rows Big[2]: the new dimensions go outside those of Rows.
            TypeSpec* withDims = _arena.make<TypeSpec>(*type);
            withDims->dimCount = dimCount + type->dimCount;
            withDims->dims = static_cast<Expr**>(
                _arena.allocate(sizeof(Expr*) * static_cast<std::size_t>(withDims->dimCount), alignof(Expr*)));
            for (int i = 0; i < dimCount; ++i) withDims->dims[i] = dims[i];
            for (int i = 0; i < type->dimCount; ++i) withDims->dims[dimCount + i] = type->dims[i];
            named = withDims;
        }
        if (d->body && d->body->name < 0 && d->body->user >= 0)
            _userTypes[static_cast<std::size_t>(d->body->user)].name = n.name;
        declareType(_tokens.lex(n.name).name, named);
        _declaratorStack.push_back(n);
    } while (accept(Punct::Comma));
    expect(Punct::Semi, "';'");
    d->variables = makeVarDecl(0, type, mark);
    return d;
}

void forgetFunctions(ParseResult& parsed)
{
    const auto forget = [](Decl* d) {
        if (d->kind == DeclKind::Function) d->function = nullptr;
    };
    for (int i = 0; i < parsed.program.declCount; ++i) forget(parsed.program.decls[i]);
    // Member functions, of global and local types alike (functions are
    // declared nowhere else).
    for (const UserTypeDecl& u : parsed.userTypes)
        if (u.decl)
            for (int i = 0; i < u.decl->memberCount; ++i) forget(u.decl->member(i));
}

}  // namespace cgfx
