#pragma once

// What the typing pass learns about the code one program reaches: the type
// of every expression, the symbol each name and call resolves to, and the
// functions, globals and interface calls the program needs. The syntax tree
// stays as the parser made it; all of this lives in side tables keyed by
// node.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/Ast.h"

namespace cgfx {

// A type with its array dimensions (outermost first; -1 for an unsized
// dimension). A struct or interface is a TypeRef with base User.
struct Ty {
    TypeRef ref;
    std::array<int, 3> dims{};
    int dimCount = 0;

    bool isArray() const { return dimCount > 0; }
    bool isVoid() const { return ref.base == BaseType::Void; }
    Ty element() const
    {
        Ty e = *this;
        if (e.dimCount == 0) return e;
        for (int i = 1; i < e.dimCount; ++i) e.dims[static_cast<std::size_t>(i - 1)] = e.dims[static_cast<std::size_t>(i)];
        --e.dimCount;
        return e;
    }
    bool operator==(const Ty& o) const
    {
        if (!(ref == o.ref) || dimCount != o.dimCount) return false;
        for (int i = 0; i < dimCount; ++i)
            if (dims[static_cast<std::size_t>(i)] != o.dims[static_cast<std::size_t>(i)]) return false;
        return true;
    }
};

inline Ty scalarTy(BaseType b) { return Ty{TypeRef{b, 0, 0, -1}}; }
inline Ty vectorTy(BaseType b, int n)
{
    return Ty{TypeRef{b, 0, static_cast<std::uint8_t>(n <= 1 ? 0 : n), -1}};
}

enum class SymbolKind : std::uint8_t {
    Local,        // a local variable
    Parameter,    // a parameter of a function (entry varyings included)
    Global,       // a global variable (uniform or static)
    Field,        // a member of the struct whose method is being typed
    EntryUniform, // a uniform parameter of the entry: a global of the shader
};

struct Symbol {
    SymbolKind kind = SymbolKind::Local;
    Ty type;
    int name = -1;                      // token of the declarator
    std::uint32_t qualifiers = 0;
    const Declarator* declarator = nullptr;
    const VarDecl* var = nullptr;       // Global, Local
    const ParamDecl* param = nullptr;   // Parameter, EntryUniform
    int owner = -1;                     // Field: the user type
    int id = 0;                         // order of creation
};

// A call of an interface method on an object whose implementation is
// known only from the specialisation: one target per connected element.
struct DispatchTarget {
    int element = 0;                     // array element, 0 for a single object
    int user = -1;                       // the connected struct
    const FunctionDecl* method = nullptr;
};
struct Dispatch {
    const Symbol* object = nullptr;      // the interface global
    const FunctionDecl* prototype = nullptr;  // the interface's declaration
    std::vector<DispatchTarget> targets;
};

enum class CallKind : std::uint8_t { None, User, Method, Intrinsic, Interface };

// The side-table entry of one expression node.
struct ExprInfo {
    Ty type;
    const Symbol* symbol = nullptr;      // Name: what it names
    CallKind call = CallKind::None;
    const FunctionDecl* function = nullptr;  // User, Method
    int intrinsic = -1;                  // Intrinsic: index in the built-in table
    int dispatch = -1;                   // Interface: index in TypedProgram::dispatches
    bool untypedInt = false;             // an integer literal (adopts the other side's type)
    bool glstate = false;                // a path under glstate (kept whole)
    int interfaceElement = -1;           // an element of a specialised interface array
};

struct TypedProgram {
    std::unordered_map<const Expr*, ExprInfo> exprs;
    std::unordered_map<const Declarator*, const Symbol*> declared;  // locals and parameters
    std::deque<Symbol> symbols;
    std::vector<const FunctionDecl*> functions;   // reached, entry first
    std::vector<const Symbol*> globals;           // reached, in first-use order
    std::vector<Dispatch> dispatches;
    std::vector<int> userTypes;                   // structs named by reached code
    std::vector<bool> methodWrites;               // per function index in `functions`: writes its object
    std::unordered_map<const FunctionDecl*, int> functionIndex;
    std::vector<const Symbol*> entryUniforms;     // in parameter order
    // Globals that code reads or writes (a compile argument that only names
    // a parameter does not count), and uniforms that code writes to.
    std::unordered_set<const Symbol*> usedInCode;
    std::unordered_set<const Symbol*> writtenUniforms;
    // Globals and entry uniforms in the order code first names them.
    std::vector<const Symbol*> useOrder;

    const ExprInfo& at(const Expr* e) const { return exprs.at(e); }
};

}  // namespace cgfx
