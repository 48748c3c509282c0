#include "check/Checker.h"

#include <algorithm>
#include <string>

#include "check/Catalogue.h"

namespace cgfx {

Checker::Checker(const TokenView& tokens, const ParseResult& parsed, const StateRegistry* states,
                 Diagnostics& diagnostics)
    : _tokens(tokens), _parsed(parsed), _states(states), _diagnostics(diagnostics)
{
    _bindings.resize(static_cast<std::size_t>(_tokens.nameCount()));
    _overloads.resize(static_cast<std::size_t>(_tokens.nameCount()));
    _memberNames.resize(_parsed.userTypes.size());
}

void Checker::error(int token, int code, const std::string& message)
{
    _diagnostics.error(_tokens.location(token), code, message);
}

std::string Checker::text(int token) const { return std::string(_tokens.text(token)); }

Checker::Binding& Checker::binding(int name) { return _bindings[static_cast<std::size_t>(name)]; }

void Checker::run()
{
    checkUserTypes();
    collectGlobals();
    const Program& p = _parsed.program;
    for (int i = 0; i < p.declCount; ++i) checkDecl(p.decls[i], true);
}

// ---------------------------------------------------------------- globals

void Checker::checkUserTypes()
{
    std::vector<int> seen(static_cast<std::size_t>(_tokens.nameCount()), -1);
    for (std::size_t i = 0; i < _parsed.userTypes.size(); ++i) {
        const UserTypeDecl& u = _parsed.userTypes[i];
        if (u.name < 0) continue;
        const int id = _tokens.lex(u.name).name;
        if (seen[static_cast<std::size_t>(id)] >= 0)
            error(u.name, Diagnostics::Redefinition, "redefinition of type '" + text(u.name) + "'");
        seen[static_cast<std::size_t>(id)] = static_cast<int>(i);
        // Member names, for member functions that use fields directly.
        const StructDecl* s = u.decl;
        std::vector<int>& names = _memberNames[i];
        for (int m = 0; m < s->memberCount; ++m) {
            const Decl* d = s->members[m];
            if (d->kind == DeclKind::Var) {
                for (int k = 0; k < d->var->declaratorCount; ++k) {
                    const int name = d->var->declarators[k].name;
                    const int nameId = _tokens.lex(name).name;
                    if (std::find(names.begin(), names.end(), nameId) != names.end())
                        error(name, Diagnostics::Redefinition, "redefinition of member '" + text(name) + "'");
                    names.push_back(nameId);
                }
            } else if (d->kind == DeclKind::Function) {
                names.push_back(_tokens.lex(d->function->name).name);
            }
        }
        if (s->parent >= 0) {
            const int parentId = _tokens.lex(s->parent).name;
            bool found = false;
            for (std::size_t j = 0; j < i; ++j) {
                const UserTypeDecl& candidate = _parsed.userTypes[j];
                if (candidate.kind == UserKind::Interface && candidate.name >= 0 &&
                    _tokens.lex(candidate.name).name == parentId) {
                    found = true;
                    for (int name : _memberNames[j]) names.push_back(name);
                }
            }
            if (!found)
                error(s->parent, Diagnostics::UndeclaredType,
                      "undeclared interface '" + text(s->parent) + "'");
        }
    }
}

void Checker::declareGlobalVariable(int nameToken)
{
    const int name = _tokens.lex(nameToken).name;
    Binding& b = binding(name);
    if (b.kind != SymbolKind::None) {
        error(nameToken, Diagnostics::Redefinition, "redefinition of '" + text(nameToken) + "'");
        return;
    }
    b.kind = SymbolKind::Variable;
    b.level = 0;
}

namespace {

// Two parameter lists with the same types (by spelling of their type tokens
// and array dimensions) make the same signature.
bool sameSignature(const TokenView& tokens, const FunctionDecl* a, const FunctionDecl* b)
{
    if (a->paramCount != b->paramCount || a->modifierCount != b->modifierCount) return false;
    for (int i = 0; i < a->modifierCount; ++i)
        if (tokens.text(a->modifiers[i]) != tokens.text(b->modifiers[i])) return false;
    for (int i = 0; i < a->paramCount; ++i) {
        const TypeSpec* ta = a->params[i].type;
        const TypeSpec* tb = b->params[i].type;
        if (ta->unresolved || tb->unresolved) return false;
        if (!(ta->type == tb->type) || ta->dimCount != tb->dimCount) return false;
        if (a->params[i].declarator.dimCount != b->params[i].declarator.dimCount) return false;
    }
    return true;
}

}  // namespace

void Checker::declareFunction(const FunctionDecl* f)
{
    const int name = _tokens.lex(f->name).name;
    Binding& b = binding(name);
    if (b.kind == SymbolKind::Variable) {
        error(f->name, Diagnostics::Redefinition, "redefinition of '" + text(f->name) + "'");
        return;
    }
    auto& overloads = _overloads[static_cast<std::size_t>(name)];
    if (f->body) {
        for (const FunctionDecl* other : overloads) {
            if (other->body && sameSignature(_tokens, other, f)) {
                error(f->name, Diagnostics::Redefinition,
                      "function '" + text(f->name) + "' is already defined");
                break;
            }
        }
    }
    overloads.push_back(f);
    if (b.kind == SymbolKind::None) {
        b.kind = SymbolKind::Function;
        b.level = 0;
        b.function = f;
    }
}

void Checker::collectGlobals()
{
    const Program& p = _parsed.program;
    for (int i = 0; i < p.declCount; ++i) {
        const Decl* d = p.decls[i];
        if ((d->kind == DeclKind::Var || d->kind == DeclKind::Struct) && d->var) {
            for (int k = 0; k < d->var->declaratorCount; ++k) declareGlobalVariable(d->var->declarators[k].name);
        } else if (d->kind == DeclKind::Struct && d->structure->kind == UserKind::Buffer) {
            // A uniform block without an instance name puts its members in
            // the global scope.
            const StructDecl* block = d->structure;
            for (int m = 0; m < block->memberCount; ++m)
                if (block->members[m]->kind == DeclKind::Var)
                    for (int k = 0; k < block->members[m]->var->declaratorCount; ++k)
                        declareGlobalVariable(block->members[m]->var->declarators[k].name);
        } else if (d->kind == DeclKind::Function) {
            declareFunction(d->function);
        }
    }
}

// ------------------------------------------------------------------ scopes

void Checker::popScope()
{
    const std::size_t mark = _scopeMarks.back();
    _scopeMarks.pop_back();
    while (_undo.size() > mark) {
        const Undo u = _undo.back();
        _undo.pop_back();
        _bindings[static_cast<std::size_t>(u.name)] = u.previous;
    }
    --_level;
}

void Checker::declareLocal(int nameToken, SymbolKind kind)
{
    const int name = _tokens.lex(nameToken).name;
    Binding& b = binding(name);
    if (b.level == _level && b.kind != SymbolKind::None) {
        error(nameToken, Diagnostics::Redefinition, "redefinition of '" + text(nameToken) + "'");
        return;
    }
    _undo.push_back(Undo{name, b});
    b.kind = kind;
    b.level = _level;
    b.function = nullptr;
}

bool Checker::isMemberOfCurrentType(int name) const
{
    if (_currentType < 0) return false;
    const auto& names = _memberNames[static_cast<std::size_t>(_currentType)];
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ------------------------------------------------------------ declarations

void Checker::checkType(const TypeSpec* type)
{
    if (!type) return;
    if (type->unresolved)
        error(type->token, Diagnostics::UndeclaredType, "undeclared type '" + text(type->token) + "'");
}

void Checker::checkDecl(const Decl* d, bool global)
{
    switch (d->kind) {
    case DeclKind::Var:
        checkVarDecl(d->var, global);
        break;
    case DeclKind::Function:
        checkFunction(d->function);
        break;
    case DeclKind::Struct:
        checkStruct(d->structure);
        if (d->var) checkVarDecl(d->var, global);
        break;
    case DeclKind::Typedef:
        if (d->structure) checkStruct(d->structure);
        if (d->var) checkType(d->var->type);
        break;
    case DeclKind::Technique:
        checkTechnique(d->technique);
        break;
    }
}

void Checker::checkVarDecl(const VarDecl* v, bool global)
{
    checkType(v->type);
    for (int i = 0; i < v->declaratorCount; ++i) {
        const Declarator& d = v->declarators[i];
        for (int k = 0; k < d.dimCount; ++k)
            if (d.dims[k]) checkExpr(d.dims[k]);
        checkAnnotations(d.annotations, d.annotationCount);
        if (d.init) checkExpr(d.init);
        if (!global) declareLocal(d.name, SymbolKind::Variable);
    }
}

void Checker::checkFunction(const FunctionDecl* f)
{
    checkType(f->returnType);
    for (int i = 0; i < f->modifierCount; ++i) {
        const std::string_view m = _tokens.text(f->modifiers[i]);
        if (!findProfile(m) && !isFunctionModifier(m))
            error(f->modifiers[i], Diagnostics::UnknownProfile,
                  "unknown profile or modifier '" + std::string(m) + "'");
    }
    pushScope();
    for (int i = 0; i < f->paramCount; ++i) {
        const ParamDecl& p = f->params[i];
        checkType(p.type);
        if (p.declarator.init) checkExpr(p.declarator.init);
        if (f->body) declareLocal(p.declarator.name, SymbolKind::Parameter);
    }
    if (f->body) {
        // The body's block shares the parameters' scope level for
        // redefinition purposes, as in C.
        const Stmt* body = f->body;
        for (int i = 0; i < body->count; ++i) checkStmt(body->list[i]);
    }
    popScope();
}

void Checker::checkStruct(const StructDecl* s)
{
    const int saved = _currentType;
    _currentType = s->user;
    for (int i = 0; i < s->memberCount; ++i) {
        const Decl* m = s->members[i];
        if (m->kind == DeclKind::Var) {
            checkType(m->var->type);
            for (int k = 0; k < m->var->declaratorCount; ++k) {
                const Declarator& d = m->var->declarators[k];
                for (int j = 0; j < d.dimCount; ++j)
                    if (d.dims[j]) checkExpr(d.dims[j]);
                if (d.init)
                    error(d.name, Diagnostics::SyntaxError,
                          "initialization of struct member '" + text(d.name) + "' is not allowed");
            }
        } else if (m->kind == DeclKind::Function) {
            checkFunction(m->function);
        }
    }
    _currentType = saved;
}

void Checker::checkAnnotations(const Annotation* list, int count)
{
    for (int i = 0; i < count; ++i) {
        checkType(list[i].type);
        for (int j = 0; j < i; ++j) {
            if (_tokens.text(list[j].name) == _tokens.text(list[i].name)) {
                error(list[i].name, Diagnostics::Redefinition,
                      "redefinition of annotation '" + text(list[i].name) + "'");
                break;
            }
        }
        if (list[i].value) checkExpr(list[i].value);
    }
}

void Checker::checkTechnique(const TechniqueDecl* t)
{
    checkAnnotations(t->annotations, t->annotationCount);
    for (int i = 0; i < t->passCount; ++i) {
        const PassDecl& p = t->passes[i];
        checkAnnotations(p.annotations, p.annotationCount);
        checkStates(p.states, p.stateCount, ValueContext::PassState);
    }
}

void Checker::checkStates(const StateAssignment* list, int count, ValueContext context)
{
    const bool registered = _states && _states->enabled();
    for (int i = 0; i < count; ++i) {
        const StateAssignment& s = list[i];
        if (registered) {
            const std::string_view name = _tokens.text(s.name);
            const StateRegistry::State* state = context == ValueContext::SamplerState
                                                    ? _states->findSamplerState(name)
                                                    : _states->findPassState(name);
            if (!state) {
                error(s.name, Diagnostics::UnknownState,
                      std::string(context == ValueContext::SamplerState ? "unknown sampler state '"
                                                                        : "unknown state '") +
                          std::string(name) + "'");
            } else if (s.index && state->elements == 0) {
                error(s.name, Diagnostics::UnknownState, "state '" + std::string(name) + "' takes no index");
            } else if (s.index && s.index->kind == ExprKind::IntLiteral &&
                       (s.index->number < 0 || s.index->number >= state->elements)) {
                error(s.name, Diagnostics::UnknownState,
                      "index " + text(s.index->token) + " out of range for state '" + std::string(name) + "'");
            }
        }
        if (s.index) checkExpr(s.index);
        if (s.value) checkExpr(s.value, context);
    }
}

// -------------------------------------------------------------- statements

void Checker::checkStmt(const Stmt* s)
{
    if (!s) return;
    switch (s->kind) {
    case StmtKind::Empty:
    case StmtKind::Break:
    case StmtKind::Continue:
    case StmtKind::Discard:
        return;
    case StmtKind::Block:
        pushScope();
        for (int i = 0; i < s->count; ++i) checkStmt(s->list[i]);
        popScope();
        return;
    case StmtKind::Expr:
    case StmtKind::Return:
        if (s->expr) checkExpr(s->expr);
        return;
    case StmtKind::Decl:
        checkDecl(s->decl, false);
        return;
    case StmtKind::If:
        checkExpr(s->expr);
        pushScope();
        checkStmt(s->body);
        popScope();
        pushScope();
        checkStmt(s->elseBody);
        popScope();
        return;
    case StmtKind::For:
        pushScope();
        checkStmt(s->init);
        if (s->expr) checkExpr(s->expr);
        if (s->step) checkExpr(s->step);
        pushScope();
        checkStmt(s->body);
        popScope();
        popScope();
        return;
    case StmtKind::While:
    case StmtKind::Do:
        if (s->kind == StmtKind::While) checkExpr(s->expr);
        pushScope();
        checkStmt(s->body);
        popScope();
        if (s->kind == StmtKind::Do) checkExpr(s->expr);
        return;
    }
}

// ------------------------------------------------------------- expressions

void Checker::checkExpr(const Expr* e, ValueContext context)
{
    if (!e) return;
    switch (e->kind) {
    case ExprKind::IntLiteral:
    case ExprKind::FloatLiteral:
    case ExprKind::BoolLiteral:
    case ExprKind::StringLiteral:
        return;
    case ExprKind::Name:
    case ExprKind::AngleName:
        checkName(e, context);
        return;
    case ExprKind::Scope:
        return;
    case ExprKind::Call:
        checkCall(e, context);
        return;
    case ExprKind::Construct:
    case ExprKind::Cast:
        checkType(e->type);
        break;
    case ExprKind::Member:
        checkExpr(e->kids[0], context);
        return;
    case ExprKind::SamplerState:
        checkStates(e->states, e->stateCount, ValueContext::SamplerState);
        return;
    case ExprKind::Compile:
        checkCompile(e);
        return;
    default:
        break;
    }
    for (int i = 0; i < e->count; ++i) checkExpr(e->kids[i], context);
}

void Checker::checkName(const Expr* e, ValueContext context)
{
    const int name = _tokens.lex(e->token).name;
    if (name < 0) return;
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    if (b.kind != SymbolKind::None) return;
    if (isMemberOfCurrentType(name)) return;
    if (_currentType >= 0 && _tokens.text(e->token) == "this") return;
    if (context != ValueContext::Code) {
        // Enumerants of state values (LEqual, SrcAlpha, NULL ...). Without a
        // registered catalogue any name is taken as an enumerant.
        if (!_states || !_states->enabled() || _states->isEnumerant(_tokens.text(e->token))) return;
    }
    error(e->token, Diagnostics::UndeclaredIdentifier, "undeclared identifier '" + text(e->token) + "'");
}

void Checker::checkCall(const Expr* e, ValueContext context)
{
    const Expr* callee = e->kids[0];
    const int argCount = e->count - 1;
    for (int i = 1; i < e->count; ++i) checkExpr(e->kids[i], context);
    if (callee->kind == ExprKind::Member) {
        checkExpr(callee->kids[0], context);  // method call: the object must exist
        return;
    }
    if (callee->kind != ExprKind::Name) return;
    const int name = _tokens.lex(callee->token).name;
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    if (b.kind == SymbolKind::Variable || b.kind == SymbolKind::Parameter) {
        error(callee->token, Diagnostics::UndeclaredFunction, "'" + text(callee->token) + "' is not a function");
        return;
    }
    if (isMemberOfCurrentType(name)) return;
    const IntrinsicInfo* intrinsic = intrinsicOf(name, callee->token);
    bool arityOk = intrinsic && argCount >= intrinsic->minArgs &&
                   (intrinsic->maxArgs == 255 || argCount <= intrinsic->maxArgs);
    if (b.kind == SymbolKind::Function) {
        for (const FunctionDecl* f : _overloads[static_cast<std::size_t>(name)]) {
            int required = 0;
            for (int i = 0; i < f->paramCount; ++i)
                if (!f->params[i].declarator.init) required = i + 1;
            if (argCount >= required && argCount <= f->paramCount) arityOk = true;
        }
    } else if (!intrinsic) {
        error(callee->token, Diagnostics::UndeclaredFunction, "undeclared function '" + text(callee->token) + "'");
        return;
    }
    if (!arityOk)
        error(callee->token, Diagnostics::UndeclaredFunction,
              "no overload of '" + text(callee->token) + "' takes " + std::to_string(argCount) +
                  (argCount == 1 ? " argument" : " arguments"));
}

const IntrinsicInfo* Checker::intrinsicOf(int name, int token)
{
    // Looked up once per name: calls repeat the same few functions.
    static const IntrinsicInfo notYet{0, 0};
    if (_intrinsics.empty()) _intrinsics.assign(_bindings.size(), &notYet);
    const IntrinsicInfo*& slot = _intrinsics[static_cast<std::size_t>(name)];
    if (slot == &notYet) slot = findIntrinsic(_tokens.text(token));
    return slot;
}

void Checker::checkCompile(const Expr* e)
{
    if (!findProfile(_tokens.text(e->token)))
        error(e->token, Diagnostics::UnknownProfile, "unknown profile '" + text(e->token) + "'");
    for (int i = 0; i < e->count; ++i) checkExpr(e->kids[i]);
    const int name = _tokens.lex(e->aux).name;
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    if (b.kind != SymbolKind::Function || b.level != 0) {
        error(e->aux, Diagnostics::UndeclaredFunction, "undeclared entry function '" + text(e->aux) + "'");
        return;
    }
    // The arguments feed the entry's uniform parameters in order.
    int mostUniforms = 0;
    for (const FunctionDecl* f : _overloads[static_cast<std::size_t>(name)]) {
        int uniforms = 0;
        for (int i = 0; i < f->paramCount; ++i)
            if (f->params[i].qualifiers & QualUniform) ++uniforms;
        mostUniforms = std::max(mostUniforms, uniforms);
    }
    if (e->count > mostUniforms)
        error(e->aux, Diagnostics::UndeclaredFunction,
              "too many arguments to entry function '" + text(e->aux) + "' (" + std::to_string(e->count) +
                  " given, " + std::to_string(mostUniforms) + " uniform parameters)");
}

}  // namespace cgfx
