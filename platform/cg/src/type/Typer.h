#pragma once

#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "type/TypedProgram.h"

namespace cgfx {

// How the program is specialised, resolved to the effect's declarations:
// the size of each unsized global array, and for interface-typed globals
// the struct connected to each element (-1: nothing connected).
struct ResolvedSpecialisation {
    struct Global {
        std::string name;
        int size = -1;               // unsized arrays: the element count
        std::vector<int> elements;   // interface globals: user type per element
    };
    std::vector<Global> globals;
    const Global* find(std::string_view name) const
    {
        for (const Global& g : globals)
            if (g.name == name) return &g;
        return nullptr;
    }
};

// An entry parameter declared `AttribArray<T>` (one T per vertex of the
// input primitive or patch).
bool isAttribArrayParameter(const TokenView& tokens, const ParamDecl& p);

// The typing pass: walks the entry function and everything it reaches
// (functions, methods, globals and their initial values, the compile
// arguments), and records per node its type and what it resolves to.
// Overloads are resolved by the conversion ranks of the arguments; an
// interface method called on a specialised object resolves to the methods
// of the structs connected to it. Throws TranslateError.
class Typer {
public:
    Typer(const TokenView& tokens, const ParseResult& parsed, const ResolvedSpecialisation& specialisation);
    TypedProgram run(const FunctionDecl& entry, const Expr* const* compileArgs, int compileArgCount);

    // The type a declaration gives to one of its declarators.
    Ty declaredType(const TypeSpec* spec, const Declarator& d, bool global) const;
    bool isEntryUniform(const ParamDecl& p) const;
    bool isAttribArray(const ParamDecl& p) const;
    Ty parameterType(const ParamDecl& p) const;
    // A geometry or tessellation program's entry: its AttribArray
    // parameters hold this many vertices (0 for the other stages).
    void setGeometryVertices(int count) { _geometryVertices = count; }

private:
    // Scopes
    void bind(int token, const Symbol* s);
    void pushScope() { _marks.push_back(_undo.size()); }
    void popScope();
    const Symbol* lookup(int token) const;
    Symbol& makeSymbol(SymbolKind kind, const Ty& type, int name);
    const Symbol* globalSymbol(int nameId);

    // Declarations
    void collectGlobals();
    void reachFunction(const FunctionDecl* f);
    void typeFunction(const FunctionDecl* f, int index);
    void noteUserType(const Ty& t);
    Ty specType(const TypeSpec* spec) const;
    int evalDim(const Expr* e) const;
    const Symbol* fieldSymbol(int user, int nameId);
    const FunctionDecl* methodOf(int user, int nameId) const;

    // Statements and expressions
    void typeStmt(const Stmt* s);
    void typeLocal(const VarDecl* v);
    Ty typeExpr(const Expr* e);
    void typeInit(const Expr* init, const Ty& expected);
    Ty record(const Expr* e, ExprInfo info);
    Ty typeName(const Expr* e);
    Ty typeMember(const Expr* e);
    Ty typeIndex(const Expr* e);
    Ty typeCall(const Expr* e);
    Ty typeUserCall(const Expr* e, int nameId, int firstArg);
    Ty typeMethodCall(const Expr* e, const Ty& objectType, const Expr* object);
    Ty typeBuiltinCall(const Expr* e, int index);
    Ty typeConstructor(const Expr* e, const Ty& t, int firstArg);
    Ty typeBinary(const Expr* e);
    const FunctionDecl* resolveOverload(const std::vector<const FunctionDecl*>& candidates, const Expr* e,
                                        int firstArg);
    void noteWrite(const Expr* target);
    Ty glstateType(const Expr* e) const;

    [[noreturn]] void fail(int token, const std::string& message) const;
    std::string text(int token) const { return std::string(_tokens.text(token)); }
    int nameId(int token) const { return _tokens.lex(token).name; }

    const TokenView& _tokens;
    const ParseResult& _parsed;
    const ResolvedSpecialisation& _specialisation;
    TypedProgram _out;

    std::vector<const Symbol*> _bound;  // per name id: innermost symbol
    struct Undo {
        int name;
        const Symbol* previous;
    };
    std::vector<Undo> _undo;
    std::vector<std::size_t> _marks;

    struct GlobalDecl {
        const VarDecl* var;
        const Declarator* declarator;
        const Symbol* symbol = nullptr;
    };
    std::vector<std::vector<GlobalDecl>> _globalsByName;           // per name id
    std::vector<std::vector<const FunctionDecl*>> _functionsByName;  // per name id
    std::vector<const FunctionDecl*> _pending;
    std::vector<const Symbol*> _pendingInits;  // static globals whose initial value is still to type
    std::unordered_map<long long, const Symbol*> _fields;  // by user type and name id
    std::vector<bool> _userNoted;
    std::vector<std::pair<int, const FunctionDecl*>> _selfCalls;  // (caller index, sibling method)
    int _owner = -1;          // user type of the method being typed
    int _current = -1;        // index of the function being typed
    const FunctionDecl* _entry = nullptr;
    std::vector<bool> _writes;
    bool _inParameterPath = false;
    int _geometryVertices = 0;  // typing a compile argument that names a parameter
};

}  // namespace cgfx
