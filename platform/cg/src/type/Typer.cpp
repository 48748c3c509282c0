// Typing a program for translation: every expression's type, overloads
// resolved, the program specialised.
#include "type/Typer.h"

#include <algorithm>

#include "check/Catalogue.h"
#include "type/Builtins.h"
#include "type/Conversions.h"
#include "type/Glstate.h"
#include "type/Swizzle.h"
#include "type/TypeError.h"

namespace cgfx {

// Types the entry function and the functions it reaches, and resolves their names and calls into a
// TypedProgram keyed by syntax node. run indexes the globals, types the compile arguments, then
// drains two queues: function bodies and initial values of static globals. Typing an expression
// may queue more of both through reachFunction and globalSymbol. Expressions are typed from the
// leaves up, so a parent reads its operands' entries from _out.exprs. Names of open scopes live in
// _bound, with _undo to restore them. The first error ends the work by throwing TranslateError.
Typer::Typer(const TokenView& tokens, const ParseResult& parsed, const ResolvedSpecialisation& specialisation)
    : _tokens(tokens), _parsed(parsed), _specialisation(specialisation)
{
    const auto names = static_cast<std::size_t>(_tokens.nameCount());
    _bound.resize(names);
    _globalsByName.resize(names);
    _functionsByName.resize(names);
    _userNoted.resize(_parsed.userTypes.size());
}

// Does not return: the cases of typeExpr that end in it would otherwise run on into the next case.
void Typer::fail(int token, const std::string& message) const { throw TranslateError{token, message}; }

// ------------------------------------------------------------------ scopes

void Typer::bind(int token, const Symbol* s)
{
    const int id = nameId(token);
    if (id < 0) return;
    // The binding being hidden is kept, null included, so popScope can put it back. For a
    // parameter x and then a local x in a block, the entry holds the parameter's symbol.
    _undo.push_back(Undo{id, _bound[static_cast<std::size_t>(id)]});
    _bound[static_cast<std::size_t>(id)] = s;
}

void Typer::popScope()
{
    const std::size_t mark = _marks.back();
    _marks.pop_back();
    // Newest first matters when a scope binds one name twice: the older entry holds the outer
    // binding and has to be the last one written back.
    while (_undo.size() > mark) {
        _bound[static_cast<std::size_t>(_undo.back().name)] = _undo.back().previous;
        _undo.pop_back();
    }
}

const Symbol* Typer::lookup(int token) const
{
    const int id = nameId(token);
    return id < 0 ? nullptr : _bound[static_cast<std::size_t>(id)];
}

Symbol& Typer::makeSymbol(SymbolKind kind, const Ty& type, int name)
{
    // A deque does not move its elements when it grows at the end, so the Symbol pointers held in
    // _bound and the side tables stay valid. The id is the position in the deque.
    Symbol& s = _out.symbols.emplace_back();
    s.kind = kind;
    s.type = type;
    s.name = name;
    s.id = static_cast<int>(_out.symbols.size()) - 1;
    return s;
}

// ------------------------------------------------------------ declarations

int Typer::evalDim(const Expr* e) const
{
    // No expression means an unsized dimension, -1. Otherwise the size is folded from literals,
    // the four basic operators and globals with an initial value: with N initialised to 4, N * 2 +
    // 1 gives 9.
    if (!e) return -1;
    switch (e->kind) {
    case ExprKind::IntLiteral: return static_cast<int>(e->number);
    case ExprKind::Binary: {
        const int a = evalDim(e->kids()[0]), b = evalDim(e->kids()[1]);
        if (a < 0 || b < 0) break;
        switch (e->op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
        case Op::Div: return b ? a / b : -1;
        default: break;
        }
        break;
    }
    case ExprKind::Name: {
        const int id = nameId(e->token);
        if (id < 0) break;
        for (const GlobalDecl& g : _globalsByName[static_cast<std::size_t>(id)])
            if (g.declarator->init() && g.declarator->init() != e) return evalDim(g.declarator->init());
        break;
    }
    default: break;
    }
    fail(e->token, "array size is not a constant");
}

Ty Typer::specType(const TypeSpec* spec) const
{
    if (!spec) return scalarTy(BaseType::Void);
    if (spec->unresolved) fail(spec->token, "undeclared type '" + text(spec->token) + "'");
    Ty t{spec->type};
    for (int i = 0; i < spec->dimCount && t.dimCount < 3; ++i)
        t.dims[static_cast<std::size_t>(t.dimCount++)] = evalDim(spec->dims[i]);
    return t;
}

Ty Typer::declaredType(const TypeSpec* spec, const Declarator& d, bool global) const
{
    const Ty base = specType(spec);
    Ty t{base.ref};
    // The declarator's dimensions go outside those of the type: a type that is float[3] by itself,
    // declared as x[2], gives dims {2, 3}.
    for (int i = 0; i < d.dimCount(); ++i) {
        if (t.dimCount == 3) fail(d.name, "arrays of more than three dimensions are not translated");
        t.dims[static_cast<std::size_t>(t.dimCount++)] = d.dims()[i] ? evalDim(d.dims()[i]) : -1;
    }
    for (int i = 0; i < base.dimCount; ++i) {
        if (t.dimCount == 3) fail(d.name, "arrays of more than three dimensions are not translated");
        t.dims[static_cast<std::size_t>(t.dimCount++)] = base.dims[static_cast<std::size_t>(i)];
    }
    // `float a[] = {1, 2, 3}` gets its outer size 3 from the list. Only dims[0] can be filled in
    // this way.
    if (t.dimCount > 0 && t.dims[0] < 0 && d.init() && d.init()->kind == ExprKind::InitList) t.dims[0] = d.init()->count;
    // An unsized global array takes the size the specialisation gives for its name. Without one,
    // an array of structs or interfaces gets 0 elements, so the element loop in typeMethodCall
    // does not run, and other arrays keep -1.
    if (global && t.dimCount > 0 && t.dims[0] < 0) {
        if (const auto* g = _specialisation.find(_tokens.text(d.name)); g && g->size >= 0) t.dims[0] = g->size;
        else if (t.ref.base == BaseType::User) t.dims[0] = 0;
    }
    return t;
}

Ty Typer::parameterType(const ParamDecl& p) const
{
    Ty t = declaredType(p.type, p.declarator(), false);
    // The vertex count becomes the outermost dimension and the others move one place in: with 3
    // vertices, a T that is float[2] gives dims {3, 2}. The shift runs from the back so that no
    // size is overwritten before it is copied.
    if (_geometryVertices > 0 && t.dimCount < 3 && isAttribArray(p)) {
        // AttribArray<T>: one T per vertex of the input primitive
        for (int k = t.dimCount; k > 0; --k) t.dims[static_cast<std::size_t>(k)] = t.dims[static_cast<std::size_t>(k - 1)];
        t.dims[0] = _geometryVertices;
        ++t.dimCount;
    }
    return t;
}

bool isAttribArrayParameter(const TokenView& tokens, const ParamDecl& p)
{
    // The parser keeps the element type of AttribArray<T>: the words before
    // the parameter's name tell.
    const int name = p.declarator().name;
    // In `AttribArray<float4> pos` the word stands at name - 4. The scan covers seven tokens, name
    // - 2 to name - 8, which bounds how long the element type may be.
    if (name < 2 || tokens.text(name - 1) != ">") return false;
    for (int t = name - 2; t >= 0 && t >= name - 8; --t)
        if (tokens.text(t) == "AttribArray") return true;
    return false;
}

bool Typer::isAttribArray(const ParamDecl& p) const { return isAttribArrayParameter(_tokens, p); }

bool Typer::isEntryUniform(const ParamDecl& p) const
{
    // The order of the tests decides: an explicit `uniform` wins even with a semantic, and only
    // then does a direction or a semantic make a varying. So `uniform float4 c : C0` is a uniform
    // and `float4 p : POSITION` is not.
    if (p.qualifiers & QualUniform) return true;
    if (p.qualifiers & (QualOut | QualIn)) return false;
    if (p.declarator().semantic.present()) return false;
    // Without a semantic or a direction, a parameter of a numeric or
    // sampler type is a uniform input; structs carry member semantics.
    return p.type && p.type->type.base != BaseType::User;
}

// Only indexes declarations by name; globalSymbol makes the symbols on first use, so globals that
// nothing names stay out of the result. Functions are listed only with a body, so a prototype is
// never an overload candidate.
void Typer::collectGlobals()
{
    const Program& p = _parsed.program;
    for (int i = 0; i < p.declCount; ++i) {
        const Decl* d = p.decls[i];
        if ((d->kind == DeclKind::Var || d->kind == DeclKind::Struct) && d->var()) {
            const VarDecl* v = d->var();
            for (int k = 0; k < v->declaratorCount; ++k) {
                const int id = nameId(v->declarators()[k].name);
                if (id >= 0) _globalsByName[static_cast<std::size_t>(id)].push_back(GlobalDecl{v, &v->declarators()[k]});
            }
        } else if (d->kind == DeclKind::Function && d->function && d->function->owner < 0 && d->function->body) {
            const int id = nameId(d->function->name);
            if (id >= 0) _functionsByName[static_cast<std::size_t>(id)].push_back(d->function);
        }
    }
}

const Symbol* Typer::globalSymbol(int id)
{
    if (id < 0) return nullptr;
    auto& decls = _globalsByName[static_cast<std::size_t>(id)];
    if (decls.empty()) return nullptr;
    // `extern` declarations and repeats name the same parameter: the one
    // with an initial value wins.
    GlobalDecl* chosen = &decls.front();
    for (GlobalDecl& g : decls)
        if (g.declarator->init()) chosen = &g;
    if (chosen->symbol) return chosen->symbol;
    Symbol& s = makeSymbol(SymbolKind::Global, declaredType(chosen->var->type, *chosen->declarator, true),
                           chosen->declarator->name);
    s.var = chosen->var;
    s.declarator = chosen->declarator;
    s.qualifiers = chosen->var->qualifiers;
    chosen->symbol = &s;
    for (GlobalDecl& g : decls) g.symbol = &s;
    noteUserType(s.type);
    _out.globals.push_back(&s);
    // The initial value is queued, not typed here, because a function body may be half typed: its
    // local bindings and its _owner would catch names that belong to file scope.
    if ((s.qualifiers & QualStatic) && s.declarator->init()) _pendingInits.push_back(&s);
    return &s;
}

void Typer::noteUserType(const Ty& t)
{
    if (t.ref.base != BaseType::User || t.ref.user < 0) return;
    const auto u = static_cast<std::size_t>(t.ref.user);
    if (u >= _userNoted.size() || _userNoted[u]) return;
    // Marked before the members are visited, so a type met again on the way down ends there and
    // each struct is listed once.
    _userNoted[u] = true;
    const StructDecl* s = _parsed.userTypes[u].decl;
    if (!s) return;
    for (int i = 0; i < s->memberCount; ++i) {
        const Decl* m = s->member(i);
        if (m->kind != DeclKind::Var || !m->var()) continue;
        for (int k = 0; k < m->var()->declaratorCount; ++k)
            noteUserType(declaredType(m->var()->type, m->var()->declarators()[k], false));
    }
    _out.userTypes.push_back(t.ref.user);
}

const Symbol* Typer::fieldSymbol(int user, int id)
{
    if (user < 0 || id < 0) return nullptr;
    // The struct goes in the upper 32 bits and the name in the lower: user 2 with id 5 is 2 * 2^32
    // + 5. Names that are not fields are cached too, as null.
    const long long key = (static_cast<long long>(user) << 32) | static_cast<unsigned>(id);
    if (auto it = _fields.find(key); it != _fields.end()) return it->second;
    const StructDecl* s = _parsed.userTypes[static_cast<std::size_t>(user)].decl;
    const Symbol* found = nullptr;
    for (int i = 0; s && i < s->memberCount && !found; ++i) {
        const Decl* m = s->member(i);
        if (m->kind != DeclKind::Var || !m->var()) continue;
        for (int k = 0; k < m->var()->declaratorCount; ++k) {
            const Declarator& d = m->var()->declarators()[k];
            if (nameId(d.name) != id) continue;
            Symbol& f = makeSymbol(SymbolKind::Field, declaredType(m->var()->type, d, false), d.name);
            f.owner = user;
            f.declarator = &d;
            f.var = m->var();
            found = &f;
            break;
        }
    }
    _fields.emplace(key, found);
    return found;
}

const FunctionDecl* Typer::methodOf(int user, int id) const
{
    if (user < 0 || id < 0) return nullptr;
    const StructDecl* s = _parsed.userTypes[static_cast<std::size_t>(user)].decl;
    // A definition wins over a prototype wherever it stands in the struct. The result may be a
    // bare prototype, so callers that need code must test body. The choice goes by name alone.
    const FunctionDecl* prototype = nullptr;
    for (int i = 0; s && i < s->memberCount; ++i) {
        const Decl* m = s->member(i);
        if (m->kind != DeclKind::Function || !m->function || nameId(m->function->name) != id) continue;
        if (m->function->body) return m->function;
        prototype = m->function;
    }
    return prototype;
}

void Typer::reachFunction(const FunctionDecl* f)
{
    // The index is entered before the body is typed, so recursive calls end here. functions and
    // _writes grow together, which makes one index valid in both. Bodies wait in _pending, so the
    // caller's scopes are not disturbed.
    if (_out.functionIndex.count(f)) return;
    if (!f->body) fail(f->name, "function '" + text(f->name) + "' has no body");
    _out.functionIndex.emplace(f, static_cast<int>(_out.functions.size()));
    _out.functions.push_back(f);
    _writes.push_back(false);
    _pending.push_back(f);
}

TypedProgram Typer::run(const FunctionDecl& entry, const Expr* const* compileArgs, int compileArgCount)
{
    _entry = &entry;
    collectGlobals();
    for (int i = 0; i < compileArgCount; ++i) {
        // g, s.m, a[2]: such an argument may feed a uniform directly
        const Expr* a = compileArgs[i];
        // Peels the path down to its root. If that is a name, typeName leaves the global out of
        // usedInCode; a[i] stops at the index and g * 2 at the operator, so both count as use in
        // code.
        while ((a->kind == ExprKind::Member) || (a->kind == ExprKind::Index && a->kids()[1]->kind == ExprKind::IntLiteral))
            a = a->kids()[0];
        _inParameterPath = a->kind == ExprKind::Name;
        typeExpr(compileArgs[i]);
        _inParameterPath = false;
    }
    reachFunction(&entry);
    // Each function and each static global is queued once, so the loop ends even for recursive
    // code. An item of either kind may add to both queues.
    while (!_pending.empty() || !_pendingInits.empty()) {
        if (!_pendingInits.empty()) {
            const Symbol* s = _pendingInits.back();
            _pendingInits.pop_back();
            // Back to file scope: no struct whose members could be found, and no function to which
            // a write could be charged.
            _owner = -1;
            _current = -1;
            typeInit(s->declarator->init(), s->type);
            continue;
        }
        const FunctionDecl* f = _pending.back();
        _pending.pop_back();
        typeFunction(f, _out.functionIndex.at(f));
    }
    // A method that calls a sibling method which writes the object writes it too.
    for (bool changed = true; changed;) {
        // Repeats until a pass changes nothing. If C writes and the calls are listed as A to B,
        // then B to C, pass one marks B, pass two marks A and pass three ends it. Flags only go
        // from false to true, so cycles end as well. This has to wait until the bodies are typed.
        changed = false;
        for (const auto& [caller, callee] : _selfCalls) {
            const int c = _out.functionIndex.at(callee);
            if (_writes[static_cast<std::size_t>(c)] && !_writes[static_cast<std::size_t>(caller)]) {
                _writes[static_cast<std::size_t>(caller)] = true;
                changed = true;
            }
        }
    }
    _out.methodWrites = _writes;
    std::sort(_out.userTypes.begin(), _out.userTypes.end());
    // Empties _out, so a Typer serves for one run. Moving the deque leaves the symbols where they
    // are, and the pointers to them stay good.
    return std::move(_out);
}

void Typer::typeFunction(const FunctionDecl* f, int index)
{
    // _owner lets typeName and typeCall find members without an object, and _current tells
    // noteWrite whose flag to set.
    _owner = f->owner;
    _current = index;
    const Ty result = specType(f->returnType);
    noteUserType(result);
    pushScope();
    for (int i = 0; i < f->paramCount; ++i) {
        const ParamDecl& p = f->params()[i];
        if (p.declarator().name < 0) continue;  // f(void)
        const Ty t = parameterType(p);
        noteUserType(t);
        // Only the entry's parameters can be uniforms; `float k` in another function is an
        // ordinary parameter, filled by its caller.
        const bool uniform = f == _entry && isEntryUniform(p);
        Symbol& s = makeSymbol(uniform ? SymbolKind::EntryUniform : SymbolKind::Parameter, t, p.declarator().name);
        s.param = &p;
        s.declarator = &p.declarator();
        s.qualifiers = p.qualifiers;
        if (uniform) _out.entryUniforms.push_back(&s);
        _out.declared[&p.declarator()] = &s;
        bind(p.declarator().name, &s);
        if (p.declarator().init()) typeInit(p.declarator().init(), t);
    }
    typeStmt(f->body);
    popScope();
}

// -------------------------------------------------------------- statements

void Typer::typeLocal(const VarDecl* v)
{
    for (int k = 0; k < v->declaratorCount; ++k) {
        const Declarator& d = v->declarators()[k];
        const Ty t = declaredType(v->type, d, false);
        if (t.dimCount > 0 && t.dims[0] < 0) fail(d.name, "local array '" + text(d.name) + "' has no size");
        noteUserType(t);
        // Typed before the name is bound, so in `float x = x;` the right side is the outer x.
        // Later declarators of the same declaration do see the earlier ones.
        if (d.init()) typeInit(d.init(), t);
        Symbol& s = makeSymbol(SymbolKind::Local, t, d.name);
        s.var = v;
        s.declarator = &d;
        s.qualifiers = v->qualifiers;
        _out.declared[&d] = &s;
        bind(d.name, &s);
    }
}

void Typer::typeStmt(const Stmt* s)
{
    if (!s) return;
    switch (s->kind) {
    case StmtKind::Empty:
    case StmtKind::Break:
    case StmtKind::Continue:
    case StmtKind::Discard: return;
    case StmtKind::Block:
        pushScope();
        for (int i = 0; i < s->count; ++i) typeStmt(s->list[i]);
        popScope();
        return;
    case StmtKind::Expr: typeExpr(s->expr); return;
    case StmtKind::Decl:
        if (!s->decl) return;
        if (s->decl->kind == DeclKind::Struct && s->decl->structure()) {
            noteUserType(Ty{TypeRef{BaseType::User, 0, 0, s->decl->structure()->user}});
            if (s->decl->var()) typeLocal(s->decl->var());
        } else if (s->decl->kind == DeclKind::Var && s->decl->var()) {
            typeLocal(s->decl->var());
        } else if (s->decl->kind == DeclKind::Function) {
            fail(s->token, "local functions are not translated");
        }
        return;
    case StmtKind::If:
        typeExpr(s->expr);
        typeStmt(s->body);
        typeStmt(s->elseBody);
        return;
    case StmtKind::For:
        // The scope takes in the init statement, so its variable is visible in the condition, the
        // step and the body and ends with the loop. The step is typed before the body, and
        // useOrder follows that.
        pushScope();
        typeStmt(s->init);
        if (s->expr) typeExpr(s->expr);
        if (s->step) typeExpr(s->step);
        typeStmt(s->body);
        popScope();
        return;
    case StmtKind::While:
    case StmtKind::Do:
        typeExpr(s->expr);
        typeStmt(s->body);
        return;
    case StmtKind::Return:
        if (s->expr) typeExpr(s->expr);
        return;
    case StmtKind::Switch:
        typeExpr(s->expr);
        typeStmt(s->body);
        return;
    case StmtKind::Case: typeExpr(s->expr); return;
    case StmtKind::Default: return;
    }
    fail(s->token, "statement not translated");
}

void Typer::typeInit(const Expr* init, const Ty& expected)
{
    // A plain value is typed by itself, and `expected` is not compared with it. A list has no type
    // of its own and is recorded with the expected one.
    if (init->kind != ExprKind::InitList) {
        typeExpr(init);
        return;
    }
    ExprInfo info;
    info.type = expected;
    _out.exprs[init] = info;
    Ty element = scalarTy(BaseType::Float);
    // For `float2 a[2] = {{1, 2}, {3, 4}}` the outer list passes float2 to each inner list, and
    // each of those passes float to its numbers.
    if (expected.isArray()) element = expected.element();
    for (int i = 0; i < init->count; ++i) {
        const Expr* k = init->kids()[i];
        Ty kidType = element;
        if (!expected.isArray() && expected.ref.base == BaseType::User) {
            // members in order
            const StructDecl* sd = _parsed.userTypes[static_cast<std::size_t>(expected.ref.user)].decl;
            // Counts declarators, not member declarations: for `float a, b; int c;` item 2 of the
            // list is c, the only declarator of the second declaration. An item beyond the last
            // member keeps float.
            int index = 0;
            kidType = scalarTy(BaseType::Float);
            for (int m = 0; sd && m < sd->memberCount; ++m) {
                const Decl* md = sd->member(m);
                if (md->kind != DeclKind::Var || !md->var()) continue;
                for (int d = 0; d < md->var()->declaratorCount; ++d, ++index)
                    if (index == i) kidType = declaredType(md->var()->type, md->var()->declarators()[d], false);
            }
        } else if (!expected.isArray()) {
            kidType = Ty{withBase(TypeRef{}, computedBase(expected.ref.base))};
        }
        typeInit(k, kidType);
    }
}

// ------------------------------------------------------------- expressions

Ty Typer::record(const Expr* e, ExprInfo info)
{
    const Ty t = info.type;
    _out.exprs[e] = std::move(info);
    return t;
}

Ty Typer::typeExpr(const Expr* e)
{
    ExprInfo info;
    switch (e->kind) {
    case ExprKind::IntLiteral:
        info.type = scalarTy(BaseType::Int);
        info.untypedInt = true;
        return record(e, info);
    case ExprKind::FloatLiteral: info.type = scalarTy(BaseType::Float); return record(e, info);
    case ExprKind::BoolLiteral: info.type = scalarTy(BaseType::Bool); return record(e, info);
    case ExprKind::StringLiteral: fail(e->token, "strings have no meaning in a program");
    case ExprKind::Name: return typeName(e);
    case ExprKind::Unary: {
        info.type = typeExpr(e->kids()[0]);
        // -1 is still a literal and takes the other side's base as 1 does; under another unary
        // operator the result has a fixed type.
        info.untypedInt = _out.exprs[e->kids()[0]].untypedInt && e->op == Op::Neg;
        if (e->op == Op::Not) info.type.ref = withBase(info.type.ref, BaseType::Bool);
        if (e->op == Op::PreInc || e->op == Op::PreDec) noteWrite(e->kids()[0]);
        if (!isNumeric(info.type.ref.base) || info.type.isArray())
            fail(e->token, "operand of unary '" + text(e->token) + "' is not a number");
        return record(e, info);
    }
    case ExprKind::Postfix:
        info.type = typeExpr(e->kids()[0]);
        noteWrite(e->kids()[0]);
        return record(e, info);
    case ExprKind::Binary: return typeBinary(e);
    case ExprKind::Assign: {
        info.type = typeExpr(e->kids()[0]);
        const Expr* rhs = e->kids()[1];
        if (rhs->kind == ExprKind::InitList) typeInit(rhs, info.type);
        else typeExpr(rhs);
        // Comes after the left side is typed, because noteWrite reads the symbol from its entry.
        noteWrite(e->kids()[0]);
        return record(e, info);
    }
    case ExprKind::Ternary: {
        typeExpr(e->kids()[0]);
        const Ty a = typeExpr(e->kids()[1]);
        const Ty b = typeExpr(e->kids()[2]);
        // Equal types pass as they are, which is the only way for structs and arrays. Otherwise
        // both sides must combine: for a half h, `c ? 1 : h` is float, the literal adopting the
        // computed base of h.
        if (a == b) info.type = a;
        else {
            info.type = Ty{commonType(a.ref, _out.exprs[e->kids()[1]].untypedInt, b.ref,
                                      _out.exprs[e->kids()[2]].untypedInt)};
            if (info.type.ref.base == BaseType::None || a.isArray() || b.isArray())
                fail(e->token, "the two sides of '?:' have different types");
        }
        return record(e, info);
    }
    case ExprKind::Comma:
        for (int i = 0; i < e->count; ++i) info.type = typeExpr(e->kids()[i]);
        return record(e, info);
    case ExprKind::Call: return typeCall(e);
    // A constructor node holds only arguments, hence 0; typeCall passes 1 because kid 0 is the
    // callee there.
    case ExprKind::Construct: return typeConstructor(e, specType(e->type), 0);
    case ExprKind::Cast:
        typeExpr(e->kids()[0]);
        info.type = specType(e->type);
        noteUserType(info.type);
        return record(e, info);
    case ExprKind::Member: return typeMember(e);
    case ExprKind::Index: return typeIndex(e);
    case ExprKind::InitList: fail(e->token, "an initializer list can only initialise a declaration");
    case ExprKind::SamplerState: fail(e->token, "sampler_state inside a program");
    case ExprKind::Compile: fail(e->token, "compile inside a program");
    case ExprKind::AngleName: fail(e->token, "<name> inside a program");
    case ExprKind::Scope: fail(e->token, "'::' names are not translated");
    }
    fail(e->token, "expression not translated");
}

Ty Typer::typeName(const Expr* e)
{
    ExprInfo info;
    // The search goes from open scopes to fields of the struct whose method is typed, then to
    // globals. glstate comes last, so a program's own declaration of that name wins. It is
    // recorded with base None, on which typeMember and typeIndex build the path.
    const Symbol* s = lookup(e->token);
    if (!s && _owner >= 0) s = fieldSymbol(_owner, nameId(e->token));
    if (!s) s = globalSymbol(nameId(e->token));
    if (!s) {
        if (_tokens.text(e->token) == "glstate") {
            info.glstate = true;
            return record(e, info);
        }
        fail(e->token, "undeclared identifier '" + text(e->token) + "'");
    }
    info.symbol = s;
    info.type = s->type;
    // insert reports whether the symbol is new, so each one enters useOrder once, at its first
    // use. A name that only passes a parameter on in a compile argument is left out.
    if ((s->kind == SymbolKind::Global || s->kind == SymbolKind::EntryUniform) && !_inParameterPath &&
        _out.usedInCode.insert(s).second)
        _out.useOrder.push_back(s);
    return record(e, info);
}

namespace {

// Components named by a matrix swizzle (`_m01_m11`, `_12_22`), 0 when it is not one.
int matrixSwizzleCount(std::string_view s, int rows, int cols)
{
    int n = 0;
    while (!s.empty()) {
        if (s[0] != '_') return 0;
        int r, c;
        // With m the digits count from 0, without it from 1, so on a 2x2 matrix `_m01_m11` and
        // `_12_22` name the same two components. A character that is not a digit fails the range
        // test below and makes the result 0.
        if (s.size() >= 4 && s[1] == 'm') {
            r = s[2] - '0';
            c = s[3] - '0';
            s.remove_prefix(4);
        } else if (s.size() >= 3) {
            r = s[1] - '1';
            c = s[2] - '1';
            s.remove_prefix(3);
        } else {
            return 0;
        }
        if (r < 0 || r >= rows || c < 0 || c >= cols) return 0;
        ++n;
    }
    return n <= 4 ? n : 0;
}

}  // namespace

Ty Typer::glstateType(const Expr* e) const
{
    std::string path;
    // Walks from the outermost node in to `glstate` and puts each step in front. For
    // glstate.light[0].position the path grows as .position, [].position, .light[].position, and
    // loses its leading dot below. The value of an index is not kept.
    for (const Expr* x = e; x->kind != ExprKind::Name; x = x->kids()[0]) {
        if (x->kind == ExprKind::Member) path.insert(0, "." + text(x->token));
        else if (x->kind == ExprKind::Index) path.insert(0, "[]");
        else return Ty{};
    }
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    return glstateMemberType(path);
}

Ty Typer::typeMember(const Expr* e)
{
    const Expr* object = e->kids()[0];
    const Ty base = typeExpr(object);
    ExprInfo info;
    const std::string member = text(e->token);
    // Base None means the path does not name a value yet. Once it does, the normal rules take
    // over: glstate.light[0].position is a float4, so a following .xyz is an ordinary swizzle.
    if (_out.exprs[object].glstate && base.ref.base == BaseType::None) {
        info.glstate = true;
        info.type = glstateType(e);
        return record(e, info);
    }
    if (base.isArray()) {
        if (member != "length") fail(e->token, "arrays have no member '" + member + "'");
        info.type = scalarTy(BaseType::Int);
        return record(e, info);
    }
    if (base.ref.base == BaseType::User) {
        const Symbol* f = fieldSymbol(base.ref.user, nameId(e->token));
        if (!f) fail(e->token, "no member '" + member + "' in this struct");
        info.symbol = f;
        info.type = f->type;
        return record(e, info);
    }
    if (!isNumeric(base.ref.base)) fail(e->token, "no member '" + member + "' here");
    if (base.ref.isMatrix()) {
        const int n = matrixSwizzleCount(member, base.ref.rows, base.ref.cols);
        if (n == 0) fail(e->token, "invalid matrix swizzle '" + member + "'");
        info.type = vectorTy(base.ref.base, n);
        return record(e, info);
    }
    // A scalar counts as one component: f.xxx is a float3 and f.y is an error. Letters of the
    // three sets may be mixed, since only their index is tested.
    const int size = base.ref.isScalar() ? 1 : base.ref.cols;
    if (member.empty() || member.size() > 4) fail(e->token, "invalid swizzle '" + member + "'");
    for (char c : member)
        if (swizzleIndex(c) < 0 || swizzleIndex(c) >= size) fail(e->token, "invalid swizzle '" + member + "'");
    info.type = vectorTy(base.ref.base, static_cast<int>(member.size()));
    return record(e, info);
}

Ty Typer::typeIndex(const Expr* e)
{
    const Ty base = typeExpr(e->kids()[0]);
    typeExpr(e->kids()[1]);
    ExprInfo info;
    if (_out.exprs[e->kids()[0]].glstate && base.ref.base == BaseType::None) {
        info.glstate = true;
        info.type = glstateType(e);
        return record(e, info);
    }
    // Arrays come first, as an array of vectors has a vector ref as well. Each index takes off the
    // outer level: float[2][3] gives float[3], float3x4 gives a row of type float4, and float4
    // gives float.
    if (base.isArray()) info.type = base.element();
    else if (base.ref.isMatrix()) info.type = vectorTy(base.ref.base, base.ref.cols);
    else if (base.ref.isVector()) info.type = scalarTy(base.ref.base);
    else fail(e->token, "this value cannot be indexed");
    return record(e, info);
}

Ty Typer::typeBinary(const Expr* e)
{
    const Ty a = typeExpr(e->kids()[0]);
    const Ty b = typeExpr(e->kids()[1]);
    const bool au = _out.exprs[e->kids()[0]].untypedInt, bu = _out.exprs[e->kids()[1]].untypedInt;
    if (a.isArray() || b.isArray() || !isNumeric(a.ref.base) || !isNumeric(b.ref.base))
        fail(e->token, "operands of '" + text(e->token) + "' are not numbers");
    ExprInfo info;
    // Arithmetic on literals is still a literal, so in h * (1 + 2) the sum adopts the base of h.
    info.untypedInt = au && bu;
    // The shift count has no say in the type: an int shifted by a uint stays int.
    if (e->op == Op::Shl || e->op == Op::Shr) {
        info.type = a;
        return record(e, info);
    }
    const TypeRef common = commonType(a.ref, au, b.ref, bu);
    if (common.base == BaseType::None) fail(e->token, "operands of '" + text(e->token) + "' do not combine");
    info.type = Ty{common};
    switch (e->op) {
    case Op::Less: case Op::Greater: case Op::LessEq: case Op::GreaterEq: case Op::Equal:
    case Op::NotEqual: case Op::LogAnd: case Op::LogOr:
        // The common type supplies the shape, so float3 < float gives bool3. The result is a real
        // bool even for 1 < 2 and must not adopt another base.
        info.type.ref = withBase(common, BaseType::Bool);
        info.untypedInt = false;
        break;
    default: break;
    }
    return record(e, info);
}

// ------------------------------------------------------------------- calls

const FunctionDecl* Typer::resolveOverload(const std::vector<const FunctionDecl*>& candidates, const Expr* e,
                                           int firstArg)
{
    // The arguments have to be typed by now, since their types are read from the side table. For
    // f(float) and f(int), a call f(1) costs 1 and 0 and picks int, while a half argument costs 1
    // and 2 and picks float.
    const int args = e->count - firstArg;
    const FunctionDecl* best = nullptr;
    int bestCost = 0;
    for (const FunctionDecl* f : candidates) {
        int params = f->paramCount;
        if (params == 1 && f->params()[0].declarator().name < 0) params = 0;  // f(void)
        if (args > params) continue;
        bool fits = true;
        for (int i = args; i < params; ++i) fits = fits && f->params()[i].declarator().init();
        int cost = 0;
        for (int i = 0; i < args && fits; ++i) {
            const Expr* a = e->kids()[firstArg + i];
            const ExprInfo& ai = _out.exprs[a];
            const Ty p = parameterType(f->params()[i]);
            // A list has no type to rank, so it fits at no cost.
            const int r = a->kind == ExprKind::InitList ? 0 : conversionRank(ai.type, p, ai.untypedInt);
            if (r < 0) fits = false;
            cost += r;
        }
        if (!fits) continue;
        // Only a lower cost replaces the best, so on a tie the earlier candidate stays.
        if (!best || cost < bestCost) {
            best = f;
            bestCost = cost;
        }
    }
    return best;
}

Ty Typer::typeUserCall(const Expr* e, int id, int firstArg)
{
    const FunctionDecl* f = resolveOverload(_functionsByName[static_cast<std::size_t>(id)], e, firstArg);
    // Base None tells typeCall that nothing fitted, so that it goes on to the library. Nothing is
    // recorded for the node in that case.
    if (!f) return Ty{TypeRef{BaseType::None}};
    ExprInfo info;
    info.call = CallKind::User;
    info.function = f;
    info.type = specType(f->returnType);
    reachFunction(f);
    return record(e, info);
}

Ty Typer::typeMethodCall(const Expr* e, const Ty& objectType, const Expr* object)
{
    const Expr* callee = e->kids()[0];
    const int id = nameId(callee->token);
    const std::string name = text(callee->token);
    ExprInfo info;
    if (objectType.isArray() || objectType.ref.base != BaseType::User) fail(callee->token, "'" + name + "' is not a method here");
    const int user = objectType.ref.user;
    const UserTypeDecl& ut = _parsed.userTypes[static_cast<std::size_t>(user)];
    const FunctionDecl* method = methodOf(user, id);
    if (!method) fail(callee->token, "no method '" + name + "' in this type");
    info.type = specType(method->returnType);
    // For a struct the method is settled here; for an interface `method` supplies only the
    // prototype and the result type.
    if (ut.kind != UserKind::Interface) {
        info.call = CallKind::Method;
        info.function = method;
        reachFunction(method);
        return record(e, info);
    }
    // An interface call: the object must be a global (or an element of a
    // global array) whose connections say which struct it is.
    const Expr* root = object;
    if (root->kind == ExprKind::Index) root = root->kids()[0];
    const Symbol* global = root->kind == ExprKind::Name ? _out.exprs[root].symbol : nullptr;
    if (!global || global->kind != SymbolKind::Global)
        fail(callee->token, "interface calls are translated on global interface parameters only");
    Dispatch d;
    d.object = global;
    d.prototype = method;
    const auto* spec = _specialisation.find(_tokens.text(global->name));
    const int elements = global->type.isArray() ? global->type.dims[0] : 1;
    // Elements without a connection get no target, so targets may be shorter than the array and
    // each carries its own element number. Three elements connected to struct 4, nothing and
    // struct 6 give targets for 0 and 2.
    for (int i = 0; i < elements; ++i) {
        const int connected = spec && i < static_cast<int>(spec->elements.size()) ? spec->elements[static_cast<std::size_t>(i)] : -1;
        if (connected < 0) continue;
        const FunctionDecl* m = methodOf(connected, id);
        if (!m || !m->body) fail(callee->token, "the struct connected to element " + std::to_string(i) + " has no method '" + name + "'");
        // The connected struct need not be named anywhere in the code, so it is noted here along
        // with its method.
        noteUserType(Ty{TypeRef{BaseType::User, 0, 0, connected}});
        reachFunction(m);
        d.targets.push_back(DispatchTarget{i, connected, m});
    }
    info.call = CallKind::Interface;
    info.dispatch = static_cast<int>(_out.dispatches.size());
    _out.dispatches.push_back(std::move(d));
    return record(e, info);
}

namespace {

// GLSL type names accepted as constructors of their Cg types.
bool glslConstructorType(std::string_view name, TypeRef& out)
{
    // One digit from 2 to 4 is accepted and 0 stands for refusal: vec3 is float3, ivec2 is int2,
    // mat3 is a 3x3 matrix, while mat3x4 and vec5 are turned down.
    auto digit = [](char c) { return c >= '2' && c <= '4' ? c - '0' : 0; };
    BaseType base = BaseType::Float;
    std::string_view shape;
    if (name.substr(0, 3) == "vec") shape = name.substr(3);
    else if (name.substr(0, 4) == "ivec") { base = BaseType::Int; shape = name.substr(4); }
    else if (name.substr(0, 4) == "bvec") { base = BaseType::Bool; shape = name.substr(4); }
    else if (name.substr(0, 3) == "mat") {
        shape = name.substr(3);
        if (shape.size() == 1 && digit(shape[0])) {
            out = TypeRef{BaseType::Float, static_cast<std::uint8_t>(digit(shape[0])), static_cast<std::uint8_t>(digit(shape[0])), -1};
            return true;
        }
        return false;
    } else return false;
    if (shape.size() != 1 || !digit(shape[0])) return false;
    out = TypeRef{base, 0, static_cast<std::uint8_t>(digit(shape[0])), -1};
    return true;
}

}  // namespace

Ty Typer::typeCall(const Expr* e)
{
    const Expr* callee = e->kids()[0];
    if (callee->kind == ExprKind::Member) {
        const Expr* object = callee->kids()[0];
        const Ty t = typeExpr(object);
        for (int i = 1; i < e->count; ++i) typeExpr(e->kids()[i]);
        return typeMethodCall(e, t, object);
    }
    if (callee->kind != ExprKind::Name) fail(e->token, "this call is not translated");
    const int id = nameId(callee->token);
    const std::string name = text(callee->token);
    // Arguments are typed before the callee is looked up, because overload choice and the library
    // rules read their entries. Lists are skipped, as they have no type without a parameter.
    for (int i = 1; i < e->count; ++i) {
        const Expr* a = e->kids()[i];
        if (a->kind != ExprKind::InitList) typeExpr(a);
    }
    // Inside a method a call without an object may mean a sibling method, unless a local or
    // parameter has that name. It comes ahead of free functions and the library.
    if (_owner >= 0 && !lookup(callee->token)) {
        if (const FunctionDecl* m = methodOf(_owner, id); m && m->body) {
            ExprInfo info;
            info.call = CallKind::Method;
            info.function = m;
            info.type = specType(m->returnType);
            reachFunction(m);
            // Kept for run, which passes the callee's writes on to this caller once the bodies are
            // typed.
            _selfCalls.emplace_back(_current, m);
            return record(e, info);
        }
    }
    if (id >= 0 && !_functionsByName[static_cast<std::size_t>(id)].empty()) {
        // The program's own functions come before the library but do not hide it: when none of its
        // `lerp` overloads fits, the built-in one is tried next.
        const Ty t = typeUserCall(e, id, 1);
        if (t.ref.base != BaseType::None) return t;
    }
    if (const int b = findBuiltin(name); b >= 0) return typeBuiltinCall(e, b);
    if (TypeRef t; glslConstructorType(name, t)) return typeConstructor(e, Ty{t}, 1);
    if (id >= 0 && !_functionsByName[static_cast<std::size_t>(id)].empty())
        fail(callee->token, "no overload of '" + name + "' takes these arguments");
    fail(callee->token, "undeclared function '" + name + "'");
}

Ty Typer::typeConstructor(const Expr* e, const Ty& t, int firstArg)
{
    for (int i = firstArg; i < e->count; ++i) {
        const Expr* a = e->kids()[i];
        // Arguments that come through typeCall are typed already; those of a constructor node are
        // not.
        if (!_out.exprs.count(a)) typeExpr(a);
    }
    noteUserType(t);
    ExprInfo info;
    info.type = t;
    return record(e, info);
}

Ty Typer::typeBuiltinCall(const Expr* e, int index)
{
    const BuiltinInfo& b = builtin(index);
    const int args = e->count - 1;
    auto arg = [&](int i) -> const ExprInfo& { return _out.exprs[e->kids()[1 + i]]; };
    auto need = [&](int n) {
        if (args < n) fail(e->token, "too few arguments to '" + std::string(b.name) + "'");
    };
    ExprInfo info;
    info.call = CallKind::Intrinsic;
    info.intrinsic = index;
    auto floated = [](TypeRef t) { return withBase(t, isFloating(t.base) || t.base == BaseType::Bool || t.base == BaseType::Int || t.base == BaseType::UInt ? BaseType::Float : t.base); };
    auto common = [&]() {
        // Folds from the left; the running type counts as a literal only while the arguments so
        // far were literals. max(3, u) with a uint u gives uint, max(1, 2) stays int, and pow(2,
        // 3) is int until floated makes it float.
        TypeRef c = arg(0).type.ref;
        bool untyped = arg(0).untypedInt;
        for (int i = 1; i < args; ++i) {
            c = commonType(c, untyped, arg(i).type.ref, arg(i).untypedInt);
            untyped = untyped && arg(i).untypedInt;
            if (c.base == BaseType::None) fail(e->token, "arguments of '" + std::string(b.name) + "' do not combine");
        }
        return c;
    };
    switch (b.family) {
    case BuiltinFamily::Float: need(1); info.type = Ty{floated(common())}; break;
    case BuiltinFamily::Numeric: {
        need(1);
        TypeRef c = common();
        info.type = Ty{withBase(c, computedBase(c.base))};
        break;
    }
    case BuiltinFamily::Test: need(1); info.type = Ty{withBase(arg(0).type.ref, BaseType::Bool)}; break;
    case BuiltinFamily::Reduce: info.type = scalarTy(BaseType::Bool); break;
    case BuiltinFamily::Dot:
    case BuiltinFamily::Length:
    case BuiltinFamily::Determinant: info.type = scalarTy(BaseType::Float); break;
    case BuiltinFamily::Cross: info.type = vectorTy(BaseType::Float, 3); break;
    case BuiltinFamily::FirstVector:
    case BuiltinFamily::Inverse:
    case BuiltinFamily::OutSecond:
    case BuiltinFamily::Ldexp: need(1); info.type = Ty{floated(arg(0).type.ref)}; break;
    case BuiltinFamily::Mul: {
        need(2);
        const TypeRef a = arg(0).type.ref, c = arg(1).type.ref;
        const BaseType base = isFloating(a.base) || isFloating(c.base) ? BaseType::Float : computedBase(a.base);
        TypeRef r;
        // A one-component argument only scales the other. Beyond that a vector is a row on the
        // left and a column on the right: float3x4 by float4 gives float3, float3 by float3x4
        // gives float4, 2x3 by 3x4 gives 2x4, and two vectors give a scalar.
        if (a.components() == 1 || c.components() == 1) r = a.components() == 1 ? c : a;
        else if (a.isVector() && c.isVector()) r = TypeRef{};
        else if (a.isMatrix() && c.isVector()) r = TypeRef{base, 0, a.rows, -1};
        else if (a.isVector() && c.isMatrix()) r = TypeRef{base, 0, c.cols, -1};
        else r = TypeRef{base, a.rows, c.cols, -1};
        // A matrix with a single row or column leaves a vector of size 1; cols 0 is the form
        // vectorTy uses for a scalar.
        if (r.isVector() && r.cols == 1) r.cols = 0;
        info.type = Ty{withBase(r, base)};
        break;
    }
    case BuiltinFamily::Transpose: {
        need(1);
        const TypeRef a = arg(0).type.ref;
        info.type = Ty{TypeRef{computedBase(a.base), a.cols, a.rows, -1}};
        break;
    }
    case BuiltinFamily::Lit: info.type = vectorTy(BaseType::Float, 4); break;
    case BuiltinFamily::SinCos:
        // Kid 0 is the callee and kid 1 the angle, so kids 2 and 3 are the two results written.
        need(3);
        noteWrite(e->kids()[2]);
        noteWrite(e->kids()[3]);
        info.type = scalarTy(BaseType::Void);
        break;
    case BuiltinFamily::Texture: need(1); info.type = vectorTy(BaseType::Float, 4); break;
    case BuiltinFamily::TextureSize: info.type = vectorTy(BaseType::Int, 3); break;
    case BuiltinFamily::Clip: info.type = scalarTy(BaseType::Void); break;
    case BuiltinFamily::Bits: need(1); info.type = Ty{withBase(arg(0).type.ref, BaseType::Int)}; break;
    case BuiltinFamily::BitsToFloat: need(1); info.type = Ty{withBase(arg(0).type.ref, BaseType::Float)}; break;
    case BuiltinFamily::FloatToBits: need(1); info.type = Ty{withBase(arg(0).type.ref, BaseType::Int)}; break;
    case BuiltinFamily::Unsupported:
        fail(e->token, "'" + std::string(b.name) + "' has no GLSL translation");
    case BuiltinFamily::Void: info.type = scalarTy(BaseType::Void); break;
    }
    // The second argument receives a result, so it counts as written, as in an assignment.
    if (b.family == BuiltinFamily::OutSecond && args >= 2) noteWrite(e->kids()[2]);
    return record(e, info);
}

// The target must have been typed, since its symbol comes from the side table. Members and indexes
// are peeled off, so a write to c.rgb[1] counts as one to c. Writes outside a function are
// ignored.
void Typer::noteWrite(const Expr* target)
{
    while (target->kind == ExprKind::Member || target->kind == ExprKind::Index) target = target->kids()[0];
    if (target->kind != ExprKind::Name || _current < 0) return;
    const auto it = _out.exprs.find(target);
    if (it != _out.exprs.end() && it->second.symbol) {
        const Symbol* s = it->second.symbol;
        // A static global is the program's own variable, so writing it is ordinary; other globals
        // and the entry's uniforms are noted.
        if (s->kind == SymbolKind::EntryUniform || (s->kind == SymbolKind::Global && !(s->qualifiers & QualStatic)))
            _out.writtenUniforms.insert(s);
    }
    // A bare field name inside a method means the method's own object, which sets the flag that
    // run spreads through _selfCalls. With a local s, the root of s.pos is s, so that write does
    // not count here.
    if (it != _out.exprs.end() && it->second.symbol && it->second.symbol->kind == SymbolKind::Field)
        _writes[static_cast<std::size_t>(_current)] = true;
}

}  // namespace cgfx
