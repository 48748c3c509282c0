// Expressions with C precedence, constructors, casts, swizzles, brace lists,
// sampler_state blocks and compile expressions.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "parse/Parser.h"

namespace cgfx {
namespace {

// Most float literals are short decimals (0.5, 1.0f, 2.h): with at most 15
// digits and no exponent, digits / 10^k is exact to the last bit, the same
// value from_chars gives. False when the slow path must decide.
bool parseShortDecimal(const char* first, const char* last, double& value)
{
    // Indexed by the number of fraction digits. The limit of 15 digits keeps the index within
    // these 16 entries.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool seenDot = false;
    const char* p = first;
    for (; p != last; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too. Fifteen digits stay below 2^53, so the mantissa
            // converts to double without rounding, and the one division below is the only step
            // that rounds.
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (seenDot) ++fractionDigits;
        } else if (c == '.' && !seenDot) {
            seenDot = true;
        } else {
            // A suffix ends the number: for 1.25f the loop stops at the f with mantissa 125 and
            // two fraction digits, giving 125 / 100 = 1.25.
            break;
        }
    }
    if (digits == 0) return false;
    // An exponent or a second dot means the digits read so far are not the whole number, so the
    // caller has to convert the text.
    if (p != last && (*p == 'e' || *p == 'E' || *p == '.')) return false;
    value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    return true;
}

// A higher precedence binds tighter. The levels run from 1 for '||' to 10 for '*', and parseBinary
// compares them and adds 1 to them, so they must stay consecutive in meaning: equal numbers group
// from the left.
struct BinaryOp {
    int precedence;  // 0: not a binary operator
    Op op;
};

// With noAngles set, the operators written with '<' or '>' report precedence 0. parseBinary then
// stops in front of them, which leaves the '>' that closes an annotation to the annotation's own
// parser.
BinaryOp binaryOf(Punct p, bool noAngles)
{
    switch (p) {
    case Punct::PipePipe: return {1, Op::LogOr};
    case Punct::AmpAmp: return {2, Op::LogAnd};
    case Punct::Pipe: return {3, Op::BitOr};
    case Punct::Caret: return {4, Op::BitXor};
    case Punct::Amp: return {5, Op::BitAnd};
    case Punct::EqEq: return {6, Op::Equal};
    case Punct::NotEq: return {6, Op::NotEqual};
    case Punct::Less: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{7, Op::Less};
    case Punct::Greater: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{7, Op::Greater};
    case Punct::LessEq: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{7, Op::LessEq};
    case Punct::GreaterEq: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{7, Op::GreaterEq};
    case Punct::Shl: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{8, Op::Shl};
    case Punct::Shr: return noAngles ? BinaryOp{0, Op::None} : BinaryOp{8, Op::Shr};
    case Punct::Plus: return {9, Op::Add};
    case Punct::Minus: return {9, Op::Sub};
    case Punct::Star: return {10, Op::Mul};
    case Punct::Slash: return {10, Op::Div};
    case Punct::Percent: return {10, Op::Mod};
    default: return {0, Op::None};
    }
}

// Op::None tells parseAssignment that the expression ends here. '==' is not in the list because
// parseBinary has already taken it as a comparison.
Op assignmentOf(Punct p)
{
    switch (p) {
    case Punct::Assign: return Op::Assign;
    case Punct::PlusAssign: return Op::AddAssign;
    case Punct::MinusAssign: return Op::SubAssign;
    case Punct::StarAssign: return Op::MulAssign;
    case Punct::SlashAssign: return Op::DivAssign;
    case Punct::PercentAssign: return Op::ModAssign;
    case Punct::ShlAssign: return Op::ShlAssign;
    case Punct::ShrAssign: return Op::ShrAssign;
    case Punct::AmpAssign: return Op::AndAssign;
    case Punct::PipeAssign: return Op::OrAssign;
    case Punct::CaretAssign: return Op::XorAssign;
    default: return Op::None;
    }
}

// Keywords that parsePrimary refuses as a name. The list is deliberately not every keyword: words
// such as `texture` or `shared` fall to the default and can still stand as a Name in an
// expression.
bool isStatementWord(Keyword k)
{
    switch (k) {
    case Keyword::Break: case Keyword::Continue: case Keyword::Discard: case Keyword::Do:
    case Keyword::Else: case Keyword::For: case Keyword::If: case Keyword::Return:
    case Keyword::While: case Keyword::Struct: case Keyword::Interface: case Keyword::Typedef:
    case Keyword::Const: case Keyword::Static: case Keyword::Uniform: case Keyword::Extern:
    case Keyword::In: case Keyword::Out: case Keyword::Inout: case Keyword::Technique:
    case Keyword::Pass:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The node and its kid pointers share one arena block, with room for kidCount pointers behind the
// Expr. The slots are not filled here, so a caller that asks for kids must store them before
// setDepth reads them.
Expr* Parser::makeExpr(ExprKind kind, int token, std::size_t kidCount)
{
    void* memory = _arena.allocate(sizeof(Expr) + kidCount * sizeof(Expr*), alignof(Expr));
    Expr* e = new (memory) Expr{};
    e->kind = kind;
    e->token = token;
    e->count = static_cast<int>(kidCount);
    return e;
}

// A node is one level higher than its highest kid; null kids are skipped. NestingGuard alone would
// not bound this: `a + a + a + ...` is built by the loop in parseBinary without deeper recursion,
// yet each operator adds a level to the tree. The kids must have their own depth before this is
// called.
void Parser::setDepth(Expr* e)
{
    int height = 0;
    for (int i = 0; i < e->count; ++i)
        if (e->kids()[i] && e->kids()[i]->depth > height) height = e->kids()[i]->depth;
    if (height + 1 > _limits.maxTreeHeight) {
        _diagnostics.error(_tokens.location(e->token), Diagnostics::TooDeep,
                           "expression too complex (nested more than " + std::to_string(_limits.maxTreeHeight) +
                               " levels)");
        throw StopParsing{};
    }
    e->depth = static_cast<std::uint16_t>(height + 1);
}

// For nodes whose kid count is known beforehand. The order of the list is the order of the kids,
// such as left before right.
Expr* Parser::makeNode(ExprKind kind, Op op, int token, std::initializer_list<Expr*> kids)
{
    Expr* e = makeExpr(kind, token, kids.size());
    e->op = op;
    int i = 0;
    for (Expr* k : kids) e->kids()[i++] = k;
    setDepth(e);
    return e;
}

// Builds a node from everything on _exprStack above mark, then cuts the stack back to mark. Lists
// can nest on the one stack because an inner list removes its entries before the outer one goes
// on. For `f(a, g(b))` the stack holds f and a, then g and b above them; the inner call replaces
// the latter two, and the outer node gets three kids: f, a and the inner call.
Expr* Parser::makeNodeFromStack(ExprKind kind, Op op, int token, std::size_t mark)
{
    const std::size_t n = _exprStack.size() - mark;
    Expr* e = makeExpr(kind, token, n);
    e->op = op;
    for (std::size_t i = 0; i < n; ++i) e->kids()[i] = _exprStack[mark + i];
    _exprStack.resize(mark);
    setDepth(e);
    return e;
}

// expression := assignment { ',' assignment }
Expr* Parser::parseExpression()
{
    Expr* e = parseAssignment();
    if (!atPunct(Punct::Comma)) return e;
    // The first operand is pushed only once a comma is seen, so a plain expression does not touch
    // the stack. `a, b, c` becomes one flat node with three kids, and its token is the first
    // comma.
    const std::size_t mark = _exprStack.size();
    _exprStack.push_back(e);
    const int token = _pos;
    while (accept(Punct::Comma)) _exprStack.push_back(parseAssignment());
    return makeNodeFromStack(ExprKind::Comma, Op::None, token, mark);
}

// assignment := conditional [ assignment-operator ( brace-list | assignment ) ]
// assignment-operator := '=' | '+=' | '-=' | '*=' | '/=' | '%=' | '<<=' | '>>='
//                      | '&=' | '|=' | '^='
Expr* Parser::parseAssignment()
{
    // Brackets, arguments and brace lists all come back through here, so this guard bounds the
    // recursion they cause.
    NestingGuard guard(*this);
    // A lone word or number before ',', ';', ')', ']' or '}' (arguments,
    // initializers, returns): no operator can follow it, and the levels of
    // precedence below would only hand back what parsePrimary makes.
    const TokenKind kind = kindAt();
    if (kind == TokenKind::Identifier || kind == TokenKind::IntLiteral || kind == TokenKind::FloatLiteral) {
        switch (punctAt(1)) {
        case Punct::Comma:
        case Punct::Semi:
        case Punct::RParen:
        case Punct::RBracket:
        case Punct::RBrace:
            return parsePrimary();
        default:
            break;
        }
    }
    Expr* left = parseConditional();
    const Op op = assignmentOf(punctAt());
    if (op == Op::None) return left;
    const int token = advance();
    // The right side calls this method again, so `a = b = c` groups as `a = (b = c)`. A brace list
    // is accepted directly after an assignment operator, as in `a = {1, 2}`.
    Expr* right = atPunct(Punct::LBrace) ? parseInitList() : parseAssignment();
    return makeNode(ExprKind::Assign, op, token, {left, right});
}

// conditional := binary [ '?' assignment ':' conditional ]
Expr* Parser::parseConditional()
{
    // Level 1 is the loosest, so this takes in every binary operator.
    Expr* condition = parseBinary(1);
    if (!atPunct(Punct::Question)) return condition;
    // Guarded only once there is a '?', since the false branch below recurses straight into this
    // method without passing parseAssignment.
    NestingGuard guard(*this);
    const int token = advance();
    Expr* whenTrue = parseAssignment();
    expect(Punct::Colon, "':'");
    // A conditional rather than an assignment: `a ? b : c ? d : e` nests to the right, while in `a
    // ? b : c = d` the '=' is left to parseAssignment, which takes the whole conditional as its
    // left side.
    Expr* whenFalse = parseConditional();
    return makeNode(ExprKind::Ternary, Op::None, token, {condition, whenTrue, whenFalse});
}

// binary := unary { binary-operator binary }, by precedence climbing, from
// the loosest: '||', '&&', '|', '^', '&', '==' '!=', '<' '>' '<=' '>=',
// '<<' '>>', '+' '-', '*' '/' '%' (left-associative). In annotations the
// comparisons and shifts are not operators.
Expr* Parser::parseBinary(int minPrecedence)
{
    Expr* left = parseUnary();
    for (;;) {
        const BinaryOp b = binaryOf(punctAt(), _noAngles);
        // An operator looser than the minimum belongs to a caller further up, which finds it still
        // unread.
        if (b.precedence == 0 || b.precedence < minPrecedence) return left;
        const int token = advance();
        // One level tighter makes equal operators group from the left. In `a - b - c` the right
        // side is parsed with minimum 10 and returns b at the second '-', so the loop builds `(a -
        // b)` and then `(a - b) - c`. In `a + b * c` the '*' has level 10 and stays with b.
        Expr* right = parseBinary(b.precedence + 1);
        left = makeNode(ExprKind::Binary, b.op, token, {left, right});
    }
}

// unary := ( '-' | '+' | '!' | '~' | '++' | '--' ) unary
//        | '(' type ')' unary
//        | postfix
Expr* Parser::parseUnary()
{
    Op op = Op::None;
    switch (punctAt()) {
    case Punct::Minus: op = Op::Neg; break;
    case Punct::Plus: op = Op::Plus; break;
    case Punct::Not: op = Op::Not; break;
    case Punct::Tilde: op = Op::BitNot; break;
    case Punct::PlusPlus: op = Op::PreInc; break;
    case Punct::MinusMinus: op = Op::PreDec; break;
    default: break;
    }
    if (op != Op::None) {
        NestingGuard guard(*this);
        const int token = advance();
        // The operand is unary, not binary: `-a * b` is `(-a) * b`, while `-a[0]` negates the
        // element because the postfix part is read first.
        Expr* operand = parseUnary();
        return makeNode(ExprKind::Unary, op, token, {operand});
    }
    // A type word directly followed by '(' is a constructor in parentheses, such as `(float3(1, 2,
    // 3))`, so it is not tried as a cast.
    if (atPunct(Punct::LParen) && isTypeStart(1) && !(atWord(1) && atPunct(Punct::LParen, 2))) {
        // (T) x: a cast, unless what follows the type is not a ')'.
        const int save = _pos;
        advance();
        const TypeSpec* type = parseType();
        if (atPunct(Punct::RParen)) {
            NestingGuard guard(*this);
            advance();
            // A cast binds like the other prefix operators: `(float)a + b` casts only a.
            Expr* operand = parseUnary();
            Expr* e = makeNode(ExprKind::Cast, Op::None, save, {operand});
            e->type = type;
            return e;
        }
        // Not a cast after all: go back to the '(' and let parsePrimary read it as a parenthesised
        // expression.
        _pos = save;
    }
    return parsePostfix(parsePrimary());
}

// postfix := primary { '[' expression ']' | '.' word | arguments | '++' | '--'
//                     | '::' word }
// Only a name, a member or a scoped name can be called.
Expr* Parser::parsePostfix(Expr* e)
{
    for (;;) {
        switch (punctAt()) {
        case Punct::LBracket: {
            const int token = advance();
            // Inside the brackets a '>' cannot close an annotation, so comparisons are allowed
            // until the ']'.
            const bool saved = _noAngles;
            _noAngles = false;
            Expr* index = parseExpression();
            _noAngles = saved;
            expect(Punct::RBracket, "']'");
            e = makeNode(ExprKind::Index, Op::None, token, {e, index});
            break;
        }
        case Punct::Dot: {
            advance();
            const int member = expectWord("a member name");
            e = makeNode(ExprKind::Member, Op::None, member, {e});
            break;
        }
        case Punct::LParen: {
            if (e->kind != ExprKind::Name && e->kind != ExprKind::Member && e->kind != ExprKind::Scope)
                syntaxError("an operator");
            const std::size_t mark = _exprStack.size();
            // The callee goes on the stack first, so kid 0 of a Call is what is called and the
            // arguments start at kid 1. A Construct or Compile node holds arguments only.
            _exprStack.push_back(e);
            parseArguments();
            e = makeNodeFromStack(ExprKind::Call, Op::None, e->token, mark);
            break;
        }
        case Punct::PlusPlus:
        case Punct::MinusMinus: {
            const Op op = atPunct(Punct::PlusPlus) ? Op::PostInc : Op::PostDec;
            e = makeNode(ExprKind::Postfix, op, advance(), {e});
            break;
        }
        case Punct::ColonColon: {
            if (e->kind != ExprKind::Name) return e;
            advance();
            // The name node is turned into a Scope in place: token stays the left word and aux is
            // the token of the right one. As its kind is no longer Name, a second '::' ends the
            // postfix loop.
            e->kind = ExprKind::Scope;
            e->aux = expectWord("a member name");
            break;
        }
        default:
            return e;
        }
    }
}

// arguments := '(' [ argument { ',' argument } ] ')'
// argument := ( brace-list | assignment ) [ ':' semantic ]
void Parser::parseArguments()
{
    // Leaves the arguments on _exprStack instead of returning them. The caller must note the stack
    // size beforehand and collect them with makeNodeFromStack afterwards.
    expect(Punct::LParen, "'('");
    const bool saved = _noAngles;
    _noAngles = false;
    if (!atPunct(Punct::RParen)) {
        do {
            Expr* arg = atPunct(Punct::LBrace) ? parseInitList() : parseAssignment();
            // Pushed only when complete, because a nested call or list uses the same stack while
            // the argument is being parsed.
            _exprStack.push_back(arg);
            // emitVertex(position : POSITION, ...): arguments of geometry
            // programs may carry a semantic.
            if (atPunct(Punct::Colon) && atWord(1)) {
                // The colon of a conditional does not get here, since parseConditional has
                // consumed it. The semantic is read past and not attached to the argument.
                advance();
                parseSemantic();
            }
        } while (accept(Punct::Comma));
    }
    _noAngles = saved;
    expect(Punct::RParen, "')'");
}

// The value of an integer or floating-point literal: decimal, octal and
// hexadecimal integers; a decimal integer with a float suffix is a float.
double Parser::parseNumber(int token, bool& isFloat)
{
    const std::string_view text = _tokens.text(token);
    const char* first = text.data();
    const char* last = first + text.size();
    isFloat = _tokens.lex(token).kind == TokenKind::FloatLiteral;
    // Hexadecimal must be ruled out before looking at suffixes: the f in 0x1f is a digit, and the
    // value is 31.
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!isFloat && !hex) {
        // A decimal integer with a float suffix is a float: 1f, 2h, 3x.
        const char suffix = text.empty() ? '\0' : text.back();
        isFloat = suffix == 'f' || suffix == 'F' || suffix == 'h' || suffix == 'H' || suffix == 'x' ||
                  suffix == 'X' || suffix == 'd' || suffix == 'D';
    }
    if (isFloat) {
        double value = 0;
        if (parseShortDecimal(first, last, value)) return value;
        // Reached for exponents and for more than 15 digits. from_chars stops at a suffix by
        // itself and does not depend on the locale.
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (result.ec == std::errc()) return value;
        return std::strtod(std::string(text).c_str(), nullptr);  // out of range: strtod saturates
    }
    unsigned long long value = 0;
    // A leading zero followed by more characters selects octal, so 017 is 15, while a single 0 is
    // read as decimal.
    const int base = hex ? 16 : (text.size() > 1 && text[0] == '0' ? 8 : 10);
    // from_chars does not accept a 0x prefix, so the two characters are stepped over.
    const auto result = std::from_chars(first + (hex ? 2 : 0), last, value, base);
    if (result.ec == std::errc()) return static_cast<double>(value);
    // Too large for 64 bits: strtoull returns its maximum. It needs a terminated string, hence the
    // copy.
    return static_cast<double>(std::strtoull(std::string(text).c_str(), nullptr, 0));
}

double Parser::numberOf(int token, bool& isFloat)
{
    // Literals are interned: effects repeat the same few (0, 1.0, 0.5), and
    // each text is converted once.
    const auto id = static_cast<std::size_t>(_tokens.lex(token).name);
    // The interned id is the index, so the table grows to the highest id seen and may hold entries
    // that stay Unknown.
    if (id >= _numbers.size()) _numbers.resize(id + 1);
    KnownNumber& known = _numbers[id];
    if (known.state == KnownNumber::Unknown) {
        bool parsedFloat = false;
        known.value = parseNumber(token, parsedFloat);
        // The state records the kind as well as the fact that the value is known. That works
        // because equal text gives an equal kind: `1f` is a float wherever it appears.
        known.state = parsedFloat ? KnownNumber::Float : KnownNumber::Int;
    }
    isFloat = known.state == KnownNumber::Float;
    return known.value;
}

// primary := number | string { string } | '(' expression ')' | brace-list
//          | 'true' | 'false' | compile | sampler-state
//          | type arguments   (a constructor: float3(1, 2, 3))
//          | word
Expr* Parser::parsePrimary()
{
    const Lexeme& l = lx();
    switch (l.kind) {
    case TokenKind::IntLiteral:
    case TokenKind::FloatLiteral: {
        bool isFloat = false;
        const double value = numberOf(_pos, isFloat);
        Expr* e = makeExpr(isFloat ? ExprKind::FloatLiteral : ExprKind::IntLiteral, advance());
        e->number = value;
        return e;
    }
    case TokenKind::StringLiteral: {
        Expr* e = makeExpr(ExprKind::StringLiteral, _pos);
        while (kindAt() == TokenKind::StringLiteral) {
            advance();
            // For a string, count is the number of adjacent literals, starting at token, and no
            // kid slots exist. Code that walks kids by count must look at the kind first.
            ++e->count;
        }
        return e;
    }
    case TokenKind::Punctuator:
        if (atPunct(Punct::LParen)) {
            advance();
            const bool saved = _noAngles;
            _noAngles = false;
            // Parentheses leave no node of their own; the grouping shows only in the shape of the
            // tree. `(a, b)` gives the Comma node itself.
            Expr* e = parseExpression();
            _noAngles = saved;
            expect(Punct::RParen, "')'");
            return e;
        }
        if (atPunct(Punct::LBrace)) return parseInitList();
        // There is no break here, so this relies on syntaxError leaving by an exception.
        syntaxError("an expression");
    case TokenKind::Identifier:
        break;
    default:
        syntaxError("an expression");
    }
    switch (l.keyword) {
    case Keyword::True:
    case Keyword::False: {
        Expr* e = makeExpr(ExprKind::BoolLiteral, _pos);
        e->number = l.keyword == Keyword::True ? 1 : 0;
        advance();
        return e;
    }
    case Keyword::Compile: return parseCompile();
    case Keyword::SamplerStateKw: return parseSamplerState();
    default: break;
    }
    // A type word counts as a constructor only when '(' or '<' follows, as in `vector<float,
    // 3>(...)`. `signed` and `unsigned` are exempt because another type word may come between, as
    // in `unsigned int(x)`. Other type words go on to be a plain Name.
    if (isTypeStart() && (atPunct(Punct::LParen, 1) || atPunct(Punct::Less, 1) || l.keyword == Keyword::Signed ||
                          l.keyword == Keyword::Unsigned)) {
        const int token = _pos;
        const TypeSpec* type = parseType();
        // Taken after the type is parsed, so only the arguments become kids; the type is stored on
        // the node.
        const std::size_t mark = _exprStack.size();
        parseArguments();
        Expr* e = makeNodeFromStack(ExprKind::Construct, Op::None, token, mark);
        e->type = type;
        return e;
    }
    if (isStatementWord(l.keyword)) syntaxError("an expression");
    return makeExpr(ExprKind::Name, advance());
}

// compile := 'compile' word [ string { string } ] word arguments
// (the profile, its options, the entry function and its uniform arguments)
Expr* Parser::parseCompile()
{
    advance();  // compile
    const int profile = expectWord("a profile");
    // -1 means there is no options string, since 0 is a possible token index.
    int options = -1;
    if (kindAt() == TokenKind::StringLiteral) {
        // Only the first string's token is kept; the strings after it follow it directly in the
        // token stream.
        options = advance();
        while (kindAt() == TokenKind::StringLiteral) advance();
    }
    const int entry = expectWord("an entry function");
    const std::size_t mark = _exprStack.size();
    parseArguments();
    // The node's token is the profile, and the entry function is reachable only through aux.
    Expr* e = makeNodeFromStack(ExprKind::Compile, Op::None, profile, mark);
    e->aux = entry;
    e->options = options;
    return e;
}

// brace-list := '{' [ item { ',' item } [ ',' ] ] '}'
// item := brace-list | assignment
Expr* Parser::parseInitList()
{
    NestingGuard guard(*this);
    const int token = expect(Punct::LBrace, "'{'");
    const bool saved = _noAngles;
    _noAngles = false;
    const std::size_t mark = _exprStack.size();
    while (!atPunct(Punct::RBrace)) {
        Expr* item = atPunct(Punct::LBrace) ? parseInitList() : parseAssignment();
        _exprStack.push_back(item);
        // After a comma the loop tests for '}' again, which is what permits a trailing comma: `{1,
        // 2,}` has two items, and `{}` has none.
        if (!accept(Punct::Comma)) break;
    }
    _noAngles = saved;
    expect(Punct::RBrace, "'}'");
    return makeNodeFromStack(ExprKind::InitList, Op::None, token, mark);
}

// sampler-state := 'sampler_state' state-block
Expr* Parser::parseSamplerState()
{
    Expr* e = makeExpr(ExprKind::SamplerState, advance());
    // parseStateBlock fills states and count on the node directly. Here count is the number of
    // state assignments, not of kids, as makeExpr reserved no kid slots.
    parseStateBlock(e->states, e->count);
    return e;
}

}  // namespace cgfx
