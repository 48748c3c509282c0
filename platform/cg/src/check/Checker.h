#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ast/Ast.h"
#include "check/Catalogue.h"
#include "check/StateRegistry.h"
#include "front/Diagnostics.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"

namespace cgfx {

// Name checks over a parsed effect: undeclared identifiers, types and
// functions (the standard library included), argument counts of calls,
// redefinitions in one scope, profiles and modifiers, the entry functions
// of compile expressions, and — when the context has registered its states —
// the state names of passes and sampler_state blocks and the enumerants in
// their values. Globals and functions may be used before their declaration
// (real effects do); locals follow C scoping.
//
// As the parser's body listener, the checker walks each global function's
// body as soon as it is parsed, while the globals are not all known yet. The
// walk settles everything local and records, in order, its errors and the
// names and calls that are left to the globals; run() replays the record
// where the function comes, so the listing is the same as that of a walk over
// the whole tree, and the parser can drop the body.
//
// Undeclared names, types and bad calls inside a function body count only
// when the function can be reached from a compile expression, a state
// assignment or a global initialiser, directly or through calls: shipped
// effects keep helpers that nothing uses any more. The errors of the walk
// are therefore held, with the function they came from, until the call graph
// is complete, and then listed in the order found.
class Checker : public FunctionBodyListener {
public:
    Checker(const TokenView& tokens, const StateRegistry* states, Diagnostics& diagnostics);
    // Room in the tables that grow as the bodies are read, for an input of
    // about `tokens` tokens, so that they are not copied as they double.
    void reserveFor(std::size_t tokens);
    bool bodyParsed(const FunctionDecl& function) override;
    void declarationDropped(int position) override;
    void tokensReferred(std::vector<int>& kept) const override;
    void tokensRenumbered(const TokenRenumbering& renumbering) override;
    void run(const ParseResult& parsed);

private:
    enum class SymbolKind : std::uint8_t { None, Variable, Function, Parameter };
    struct Binding {
        SymbolKind kind = SymbolKind::None;
        // Of a function name declared once with fewer than 63 parameters
        // (most are): the arguments its declaration requires and takes, and
        // its uniform parameters. Other function names have a record.
        std::uint8_t required = 0;
        std::uint8_t params = 0;
        std::uint8_t uniforms = 0;
        int level = -1;  // scope level: 0 global
        // Of a function name: its record in _overloads if it has one (>= 0);
        // else -1, or -2 - i where global i is its definition.
        int function = -1;
    };
    static_assert(sizeof(Binding) == 12);
    enum class ValueContext : std::uint8_t { Code, PassState, SamplerState };

    // Globals, in source order: program declaration i is global i, and a
    // recorded function whose declaration the parser dropped is global
    // declCount + the index of its record.
    template <typename Visit>
    void eachGlobal(const Visit& visit) const;
    void collectGlobals();
    void declareGlobalVariable(int nameToken);
    void declareFunction(int global);
    // What declareFunction reads of a function declaration, from the node
    // or, once the parser has dropped it, from the body's record.
    struct Declared {
        int nameToken;
        int params;
        int required;
        int uniforms;
        bool defined;  // it has a body
    };
    Declared declared(int global) const;
    // The arguments a call must give (those before the last parameter
    // without a default value), and the uniform parameters.
    static void countParameters(const FunctionDecl& f, int& required, int& uniforms);
    void checkUserTypes();

    // Walk
    void checkDecl(const Decl* d, bool global);
    void checkVarDecl(const VarDecl* v, bool global);
    void checkFunction(const FunctionDecl* f);
    void checkStruct(const StructDecl* s);
    void checkTechnique(const TechniqueDecl* t);
    void checkAnnotations(const Annotation* list, int count);
    void checkStates(const StateAssignment* list, int count, ValueContext context);
    void checkType(const TypeSpec* type);
    void checkStmt(const Stmt* s);
    void checkExpr(const Expr* e, ValueContext context = ValueContext::Code);
    void checkName(const Expr* e, ValueContext context);
    void checkCall(const Expr* e, ValueContext context);
    void checkCompile(const Expr* e);
    const IntrinsicInfo* intrinsicOf(int name, int token);

    // Scopes
    void pushScope() { ++_level; _scopeMarks.push_back(_undo.size()); }
    void popScope();
    void declareLocal(int nameToken, SymbolKind kind);
    Binding& binding(int name);
    bool isMemberOfCurrentType(int name) const;

    void catchUpWithNames();
    void error(int token, int code, const std::string& message);
    void report(int token, int code, const std::string& message);

    // Reachability of global functions, by name id (overloads go together).
    struct HeldError {
        int token;
        int code;
        int owner;  // name id of the global function walked, -1 outside one
        std::string message;
    };
    std::vector<HeldError> _held;
    std::vector<std::pair<int, int>> _calls;  // (caller, callee) name ids; caller -1: a root
    int _owner = -1;                          // the global function being walked
    void noteUse(int callee);
    void listHeldErrors();
    std::vector<bool> reachableFunctions() const;

    // glstate: a predefined structure unless the effect declares the name.
    bool isGlState(int token) const;
    int _glStateName = -1;  // name id of "glstate", -1 while no token read carries it
    void checkGlStatePath(const Expr* outer, ValueContext context);
    std::string text(int token) const;

    // Body walks ahead of the globals
    enum class EventKind : std::uint8_t { Error, Name, Call, GlStateMember };
    struct Event {
        EventKind kind;
        ValueContext context = ValueContext::Code;
        int token;
        int value;         // Error: code; Call: argument count
        int message = -1;  // Error: index in _eventMessages
    };
    // The events of a body run from its begin to the next body's (the
    // events of a body that failed to record are taken back). The parser
    // may drop the declaration of a recorded function: the record keeps
    // what the checks read of it.
    struct RecordedBody {
        int nameToken;        // of the function: increases in parse order
        std::uint32_t begin;  // its first event (fewer events than tokens)
        int shape;            // its modifiers and parameter types in _shapes; -1: a type is unresolved
        // The number of program declarations before it once the parser
        // dropped its declaration; -1 while it is one of them.
        int position = -1;
        std::uint8_t required;  // arguments a call must give
        std::uint8_t params;    // fewer than 63 (a function with more is not recorded)
        std::uint8_t uniforms;  // uniform parameters
    };
    static_assert(sizeof(RecordedBody) == 20);
    std::size_t eventsEnd(const RecordedBody& body) const;
    void record(EventKind kind, int token, int value, ValueContext context = ValueContext::Code);
    void replay(const RecordedBody& body);
    const RecordedBody* recordedBody(int nameToken) const;
    void resolveName(int token, ValueContext context);
    void resolveCall(int token, int argCount);
    bool _recording = false;
    bool _recordingFailed = false;  // the body needs the whole tree: it is walked again in run()
    std::vector<Event> _events;
    std::vector<std::string> _eventMessages;  // of the Error events, in order
    std::vector<RecordedBody> _recordedBodies;

    const TokenView& _tokens;
    const ParseResult* _parsed = nullptr;
    const StateRegistry* _states;
    Diagnostics& _diagnostics;

    std::vector<Binding> _bindings;  // per name id
    struct Undo {
        int name;
        Binding previous;
    };
    std::vector<Undo> _undo;
    std::vector<std::size_t> _scopeMarks;
    int _level = 0;

    // What the overloads of one function name accept, gathered as they are
    // declared so that a call is checked in constant time. Only names
    // declared more than once (or with 63 parameters or more) have one.
    struct Overloads {
        std::uint64_t arities = 0;  // bit n: some overload takes n arguments (n < 63)
        // The global of the first definition with a body (-1: none yet); its
        // signature is only worked out once a second definition of the name
        // comes (overloads are rare).
        int firstBody = -1;
        int manyFrom = -1;          // some overload takes this many or more (>= 63)
        int mostUniforms : 31 = 0;  // uniform parameters of the widest overload
        unsigned firstSignatureKept : 1 = 0;
    };
    static_assert(sizeof(Overloads) == 24);
    std::vector<Overloads> _overloads;
    // The record of function name `b`, made from what `b` holds on its
    // first use.
    Overloads& overloadsOf(Binding& b);
    bool takes(const Binding& function, int argCount) const;
    int mostUniforms(const Binding& function) const;
    std::unordered_set<std::string> _signatures;  // of defined functions whose name has overloads
    void checkRedefinition(int global, Overloads& o);
    // The signature of function definition `global`.
    std::string signature(int global) const;
    // The modifiers and parameter types of recorded functions, each distinct
    // one kept once (an effect's functions share a few): the part of a
    // signature after the name.
    int shapeOf(const FunctionDecl& f);
    std::unordered_map<std::string, int> _shapeIds;
    std::vector<const std::string*> _shapes;
    std::string _shapeKey;  // scratch
    std::vector<std::uint32_t> _shapeWords, _lastShapeWords;
    int _lastShape = -1;
    // Member names (fields, methods, inherited methods) per user type, as
    // sorted name ids: those of type i are _memberIds[_memberStart[i] ..
    // _memberStart[i + 1]), so that an effect of many small structs holds
    // one list rather than a vector or a hash set per type.
    std::vector<int> _memberIds;
    std::vector<std::uint32_t> _memberStart;
    int _currentType = -1;
    std::vector<const IntrinsicInfo*> _intrinsics;  // per name id, filled on first call
};

}  // namespace cgfx
