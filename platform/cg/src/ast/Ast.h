#pragma once

#include <cstdint>

#include "ast/Type.h"

namespace cgfx {

// Syntax tree of one effect. Nodes live in the compilation's Arena and refer
// to tokens by index (names, literals and locations stay in the token list).

struct TypeSpec;
struct StateAssignment;
struct Annotation;
struct Stmt;

enum class ExprKind : std::uint8_t {
    IntLiteral,
    FloatLiteral,
    BoolLiteral,
    StringLiteral,   // one or more adjacent literals: tokens [token, token + count)
    Name,
    Unary,           // op: '-', '+', '!', '~', pre '++', pre '--'
    Postfix,         // op: post '++', post '--'
    Binary,
    Assign,          // op: '=', '+=', ...
    Ternary,
    Comma,
    Call,            // kids[0] callee (Name or Member), kids[1..] arguments
    Construct,       // type(args): float4(1, 2, 3, 4)
    Cast,            // (type) kids[0]
    Member,          // kids[0] . token
    Index,           // kids[0] [ kids[1] ]
    InitList,        // { kids }
    SamplerState,    // sampler_state { states }
    Compile,         // compile token(profile) [options] entry(kids)
    AngleName,       // <name> in a state value
    Scope,           // token :: aux  (S::member)
};

enum class Op : std::uint8_t {
    None,
    Add, Sub, Mul, Div, Mod,
    Shl, Shr, BitAnd, BitOr, BitXor,
    LogAnd, LogOr,
    Less, Greater, LessEq, GreaterEq, Equal, NotEqual,
    Neg, Plus, Not, BitNot, PreInc, PreDec, PostInc, PostDec,
    Assign, AddAssign, SubAssign, MulAssign, DivAssign, ModAssign,
    ShlAssign, ShrAssign, AndAssign, OrAssign, XorAssign,
};

struct Expr {
    ExprKind kind;
    Op op = Op::None;
    std::uint16_t depth = 1;      // height of the subtree, bounded by the parser
    int token = -1;               // main token (name, literal, operator, profile)
    int count = 0;                // kids; tokens of a StringLiteral; states of a SamplerState
    int aux = -1;                 // Compile: entry token; Scope: member token
    union {                       // by kind:
        double number = 0;        //   literals: the value
        const TypeSpec* type;     //   Construct, Cast
        StateAssignment* states;  //   SamplerState
        int options;              //   Compile: option string token or -1
    };

    // The `count` children are stored right after the node, in the same
    // arena allocation (Parser::makeExpr): no pointer to them, no second
    // allocation.
    Expr** kids() { return reinterpret_cast<Expr**>(this + 1); }
    Expr* const* kids() const { return reinterpret_cast<Expr* const*>(this + 1); }
};
// An effect makes about one expression node for every two tokens.
static_assert(sizeof(Expr) == 24 && sizeof(Expr) % alignof(Expr*) == 0);

enum Qualifier : std::uint32_t {
    QualConst = 1u << 0,
    QualStatic = 1u << 1,
    QualUniform = 1u << 2,
    QualExtern = 1u << 3,
    QualShared = 1u << 4,
    QualVolatile = 1u << 5,
    QualIn = 1u << 6,
    QualOut = 1u << 7,
    QualInline = 1u << 8,
    QualVarying = 1u << 9,
    QualPacked = 1u << 10,
    QualRowMajor = 1u << 11,
    QualColumnMajor = 1u << 12,
    QualRegister = 1u << 13,
    QualPrecise = 1u << 14,
};

// One per user type and typedef, and per use of a type nobody declared
// (the built-in types share theirs).
struct TypeSpec {
    TypeRef type;
    Expr** dims = nullptr; // typedef'd array dimensions (typedef float4 Rows[4])
    int token = -1;        // first token of the type, for messages
    int dimCount : 31 = 0;
    unsigned unresolved : 1 = 0;  // named a type nobody declared
};
static_assert(sizeof(TypeSpec) == 24);

struct Annotation {
    const TypeSpec* type;
    int name;                // token
    Expr* value;             // null when declared without a value
};

// `: SEMANTIC` as a token range, joined without spaces when reported.
struct SemanticSpec {
    int first = -1;
    int end = -1;  // one past the last token
    bool present() const { return first >= 0; }
};

// Array dimensions, annotations and initial value of a declarator: most
// declarators (struct members, parameters) have none of them, and hold no
// room for them.
struct DeclaratorExtras {
    Expr** dims = nullptr;    // a null entry is an unsized []
    Annotation* annotations = nullptr;
    Expr* init = nullptr;
    int dimCount = 0;
    int annotationCount = 0;
};

// An effect holds one declarator per parameter, member and global, all kept
// to the end of the compile: the rare parts stand apart (DeclaratorExtras).
struct Declarator {
    const DeclaratorExtras* extras = nullptr;  // null: no dimensions, annotations or initial value
    int name = -1;            // token
    SemanticSpec semantic;

    Expr* const* dims() const { return extras ? extras->dims : nullptr; }
    int dimCount() const { return extras ? extras->dimCount : 0; }
    const Annotation* annotations() const { return extras ? extras->annotations : nullptr; }
    int annotationCount() const { return extras ? extras->annotationCount : 0; }
    Expr* init() const { return extras ? extras->init : nullptr; }
};
static_assert(sizeof(Declarator) == 24);

// The declarators follow the node in the same arena allocation
// (Parser::makeVarDecl), as the children of an Expr do.
struct VarDecl {
    const TypeSpec* type = nullptr;
    std::uint32_t qualifiers = 0;
    int declaratorCount = 0;

    Declarator* declarators() { return reinterpret_cast<Declarator*>(this + 1); }
    const Declarator* declarators() const { return reinterpret_cast<const Declarator*>(this + 1); }
};
static_assert(sizeof(VarDecl) == 16 && sizeof(VarDecl) % alignof(Declarator) == 0);

// A parameter is a declarator with its own qualifiers and type: the
// qualifiers fill the room the declarator leaves at its end.
struct ParamDecl : Declarator {
    std::uint32_t qualifiers = 0;
    const TypeSpec* type = nullptr;

    Declarator& declarator() { return *this; }
    const Declarator& declarator() const { return *this; }
};
static_assert(sizeof(ParamDecl) == 32);

// The parameters follow the node in the same arena allocation, and the
// modifiers follow them (Parser::makeFunction).
struct FunctionDecl {
    const TypeSpec* returnType = nullptr;
    // Null for a prototype; an empty block once a FunctionBodyListener has
    // taken the statements.
    Stmt* body = nullptr;
    std::uint32_t qualifiers = 0;
    int name = -1;               // token
    int modifierCount = 0;
    int paramCount = 0;
    SemanticSpec semantic;
    int owner = -1;              // user type index for a member function

    const ParamDecl* params() const { return reinterpret_cast<const ParamDecl*>(this + 1); }
    // Tokens before the return type (profiles, primitive kinds).
    const int* modifiers() const { return reinterpret_cast<const int*>(params() + paramCount); }
};
static_assert(sizeof(FunctionDecl) == 48 && sizeof(FunctionDecl) % alignof(ParamDecl) == 0);

struct StateAssignment {
    int name = -1;          // token (an identifier or a keyword)
    Expr* index = nullptr;  // LightPosition[0]
    Expr* value = nullptr;
    int valueFirst = -1;    // token range of the value, for its text
    int valueEnd = -1;
};

struct PassDecl {
    int name = -1;  // token, -1 when unnamed
    int keyword = -1;
    Annotation* annotations = nullptr;
    int annotationCount = 0;
    StateAssignment* states = nullptr;
    int stateCount = 0;
};

struct TechniqueDecl {
    int name = -1;  // token, -1 when unnamed
    int keyword = -1;
    Annotation* annotations = nullptr;
    int annotationCount = 0;
    PassDecl* passes = nullptr;
    int passCount = 0;
};

struct Decl;
struct StructDecl;

enum class UserKind : std::uint8_t { Struct, Interface, Buffer };

enum class DeclKind : std::uint8_t { Var, Function, Struct, Typedef, Technique };

// One per global, function, struct member and local declaration statement.
// Only one of the declarators, the function and the technique is ever set,
// so they share their room: read var() or the one the kind names. A Struct
// or Typedef declaration is a TypeDecl, which holds the type's body too.
struct Decl {
    explicit Decl(DeclKind k) : kind(k) {}

    DeclKind kind;
    int token = -1;  // first token, for messages
    union {
        VarDecl* variables = nullptr;  // Var, Typedef, and the declarators after a struct body
        FunctionDecl* function;        // Function
        TechniqueDecl* technique;      // Technique
    };

    // The declarators; null for a function or a technique.
    VarDecl* var() const { return kind == DeclKind::Function || kind == DeclKind::Technique ? nullptr : variables; }
    // The body of a Struct, or of a Typedef that declares one; null otherwise.
    StructDecl* structure() const;
};
static_assert(sizeof(Decl) == 16);

struct TypeDecl : Decl {
    explicit TypeDecl(DeclKind k) : Decl(k) {}
    StructDecl* body = nullptr;  // Struct (declarators may follow: struct S {..} s;), Typedef of a struct body
};

inline StructDecl* Decl::structure() const
{
    return kind == DeclKind::Struct || kind == DeclKind::Typedef ? static_cast<const TypeDecl*>(this)->body : nullptr;
}

// The Var and Function declarations of the members follow the node, in
// order, in the same arena allocation (Parser::makeStruct).
struct alignas(Decl) StructDecl {
    UserKind kind = UserKind::Struct;
    int name = -1;          // token; -1 for an anonymous struct
    int parent = -1;        // token of the implemented interface, or -1
    int user = -1;          // index of the user type
    int memberCount = 0;

    Decl* member(int i) { return reinterpret_cast<Decl*>(this + 1) + i; }
    const Decl* member(int i) const { return reinterpret_cast<const Decl*>(this + 1) + i; }
};
static_assert(sizeof(StructDecl) == 24 && sizeof(StructDecl) % alignof(Decl) == 0);

// A switch is written as in C, and kept that way: `switch (expr) body`, where
// body is the Block as written. The labels are statements of that block in
// their place: Case (expr: the label's value) and Default, each followed by
// the statements up to the next label, so fall-through and `break` read as in
// C. A back end walks the block in order and opens a case at each label.
enum class StmtKind : std::uint8_t {
    Empty, Block, Expr, Decl, If, For, While, Do, Return, Break, Continue, Discard,
    Switch,   // expr: the selector; body: the Block holding the labels
    Case,     // expr: the label value (a constant expression)
    Default,
};

struct Stmt {
    StmtKind kind;
    int token = -1;
    int count = 0;             // Block
    Expr* expr = nullptr;      // Expr, Return value, loop/if condition
    Stmt* body = nullptr;      // If then, loops
    Stmt* init = nullptr;      // For
    union {                    // by kind:
        Stmt** list = nullptr; //   Block
        Decl* decl;            //   Decl: a local variable, typedef or struct
        Stmt* elseBody;        //   If
        Expr* step;            //   For
    };
};
static_assert(sizeof(Stmt) <= 48);

// A struct, interface or uniform buffer block declared in the effect.
struct UserTypeDecl {
    StructDecl* decl;
    int name;             // token, -1 for an anonymous struct named by typedef
    UserKind kind;
    bool local = false;   // declared inside a function body
    bool forward = false; // declared (`struct S;`) but not defined yet
};
static_assert(sizeof(UserTypeDecl) == 16);

struct Program {
    Decl** decls = nullptr;
    int declCount = 0;
};

}  // namespace cgfx
