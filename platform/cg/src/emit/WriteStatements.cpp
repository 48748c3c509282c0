// Statements, functions, methods and the helpers that dispatch interface
// calls to the structs connected to an interface parameter.
#include <map>

#include "emit/GlslNames.h"
#include "emit/GlslWriter.h"
#include "emit/LineOrigins.h"
#include "type/Builtins.h"
#include "type/Conversions.h"

namespace cgfx {

// Appends one line to _body, the buffer where statement lines collect. The mark made from _origin
// goes ahead of the indentation, so _origin has to be set before the call, as statement and
// writeFunctions do. Indent counts levels of four spaces and must not be negative, because the
// cast to size_t would turn -1 into a huge length.
void GlslWriter::line(int indent, const std::string& text)
{
    _body += originMark(_origin);
    _body.append(static_cast<std::size_t>(indent) * 4, ' ');
    _body += text;
    _body += '\n';
}

std::string GlslWriter::condition(const Expr* e)
{
    // GLSL accepts nothing but a bool as a condition. For a float3 v the convert branch gives
    // bool(v.x); a scalar goes through exprAs with bool as the target type.
    const Ty& t = info(e).type;
    if (glslComponents(t.ref) > 1 && !t.isArray()) {
        // a vector condition tests its first component
        return convert(expr(e), t, scalarTy(BaseType::Bool), e->token);
    }
    std::string s = exprAs(e, scalarTy(BaseType::Bool));
    return s;
}

// Writes count declarators as one GLSL declaration; a negative count means the rest from first on.
// The type name is taken from the first of them and the array sizes follow each name, as in float
// a[2], b.
std::string GlslWriter::localDeclarators(const VarDecl* v, int first, int count)
{
    std::string s;
    if (count < 0) count = v->declaratorCount - first;
    for (int k = 0; k < count; ++k) {
        const Declarator& d = v->declarators()[first + k];
        const Symbol* sym = _typed.declared.at(&d);
        std::string name = glslIdentifier(_tokens.text(d.name));
        // Recorded before the initializer is written, so that the variable has its GLSL name for
        // whatever text follows.
        _names[sym] = name;
        if (k == 0) s = typeName(sym->type.ref, d.name) + " ";
        else s += ", ";
        s += name + arraySuffix(sym->type, d.name);
        if (d.init()) s += " = " + initializer(d.init(), sym->type);
    }
    return s;
}

void GlslWriter::localDeclaration(const VarDecl* v, int indent)
{
    // A declaration's declarators share the base type but may differ in
    // their array sizes: one line each when they do.
    for (int k = 0; k < v->declaratorCount; ++k) line(indent, localDeclarators(v, k, 1) + ";");
}

void GlslWriter::statement(const Stmt* s, int indent)
{
    if (!s) return;
    // The lines of a statement come from it; a block's closing brace too.
    struct Origin {
        int& current;
        int saved;
        ~Origin() { current = saved; }
    } origin{_origin, _origin};
    // The guard copied the caller's _origin before this assignment, and its destructor puts it
    // back on each return and also when fail throws. That is how a block's closing brace gets the
    // block's own token after the children have set theirs.
    _origin = s->token;
    switch (s->kind) {
    case StmtKind::Empty: return;
    case StmtKind::Block:
        line(indent, "{");
        for (int i = 0; i < s->count; ++i) statement(s->list[i], indent + 1);
        line(indent, "}");
        return;
    case StmtKind::Expr: {
        const Expr* e = s->expr;
        // GLSL has no clip, so the call becomes a test with discard. Kid 1 is the argument: a
        // scalar x gives if (x < 0.0) discard; and a float3 gives if (any(lessThan(x, vec3(0.0))))
        // discard; so one negative component is enough.
        if (e->kind == ExprKind::Call && info(e).call == CallKind::Intrinsic &&
            builtin(info(e).intrinsic).family == BuiltinFamily::Clip) {
            if (_binding.stage != ShaderStage::Fragment) fail(s->token, "clip() in a program that is not a fragment program");
            const Expr* x = e->kids()[1];
            const Ty& t = info(x).type;
            const Ty ft{withBase(t.ref, BaseType::Float)};
            if (glslComponents(t.ref) == 1) line(indent, "if (" + exprAs(x, scalarTy(BaseType::Float)) + " < 0.0) discard;");
            else line(indent, "if (any(lessThan(" + exprAs(x, ft) + ", " + zeroValue(ft, s->token) + "))) discard;");
            return;
        }
        if (e->kind == ExprKind::Call && info(e).call == CallKind::Intrinsic &&
            builtin(info(e).intrinsic).name == "emitVertex") {
            emitVertex(e, indent);
            return;
        }
        line(indent, statementExpr(e) + ";");
        return;
    }
    case StmtKind::Decl:
        // Only a declaration that carries variables produces text here; struct definitions come
        // from writeStructs.
        if (s->decl && s->decl->var() && (s->decl->kind == DeclKind::Var || s->decl->kind == DeclKind::Struct))
            localDeclaration(s->decl->var(), indent);
        return;
    case StmtKind::If:
        line(indent, "if (" + condition(s->expr) + ")");
        // A block prints its braces at the indent it is given and so stays level with the if,
        // while a lone statement goes one level deeper.
        statement(s->body, s->body->kind == StmtKind::Block ? indent : indent + 1);
        if (s->elseBody) {
            line(indent, "else");
            statement(s->elseBody, s->elseBody->kind == StmtKind::Block ? indent : indent + 1);
        }
        return;
    case StmtKind::For: {
        // A loop that can be written out once per pass leaves here, with the plan that unrollable
        // filled in, and gets no for header from this case.
        if (UnrolledLoop plan; unrollable(s, plan)) {
            writeUnrolled(s, plan, indent);
            return;
        }
        std::string init;
        if (s->init) {
            if (s->init->kind == StmtKind::Decl && s->init->decl && s->init->decl->var()) init = localDeclarators(s->init->decl->var());
            else if (s->init->kind == StmtKind::Expr) init = statementExpr(s->init->expr);
        }
        // Condition and step come after the initializer, because localDeclarators records the loop
        // variable's GLSL name in _names.
        const std::string cond = s->expr ? condition(s->expr) : "";
        const std::string step = s->step ? statementExpr(s->step) : "";
        line(indent, "for (" + init + "; " + cond + "; " + step + ")");
        loopBody(s->body, indent);
        return;
    }
    case StmtKind::While:
        line(indent, "while (" + condition(s->expr) + ")");
        loopBody(s->body, indent);
        return;
    case StmtKind::Do:
        line(indent, "do");
        loopBody(s->body, indent);
        line(indent, "while (" + condition(s->expr) + ");");
        return;
    case StmtKind::Return: {
        if (!s->expr) {
            line(indent, "return;");
            return;
        }
        // Outside a function, or in one without a return type, the result counts as void.
        Ty result = scalarTy(BaseType::Void);
        if (_function && _function->returnType) result = Ty{_function->returnType->type};
        if (result.isVoid()) {
            line(indent, statementExpr(s->expr) + ";");
            line(indent, "return;");
            return;
        }
        line(indent, "return " + exprAs(s->expr, result) + ";");
        return;
    }
    case StmtKind::Switch:
        // GLSL switches on an integer, like C
        line(indent, "switch (" + exprAs(s->expr, scalarTy(BaseType::Int)) + ")");
        statement(s->body, indent);
        return;
    // A label arrives with the indent of the statements in the switch block and steps back one
    // level: for a switch at 1 the statements are at 2 and the labels at 1. The test for 0 keeps a
    // negative indent away from line.
    case StmtKind::Case: line(indent > 0 ? indent - 1 : 0, "case " + exprAs(s->expr, scalarTy(BaseType::Int)) + ":"); return;
    case StmtKind::Default: line(indent > 0 ? indent - 1 : 0, "default:"); return;
    case StmtKind::Break: line(indent, "break;"); return;
    case StmtKind::Continue: line(indent, "continue;"); return;
    case StmtKind::Discard:
        if (_binding.stage != ShaderStage::Fragment) fail(s->token, "discard in a program that is not a fragment program");
        line(indent, "discard;");
        return;
    }
    // Each case above returns, so only a kind that the switch does not list gets here. A new
    // StmtKind thus stops the translation instead of dropping out of the output.
    fail(s->token, "statement not translated");
}

// A loop's body, braced even where the source has a lone statement, with
// the loop depth counted around it (emitVertex in a loop needs to know).
void GlslWriter::loopBody(const Stmt* body, int indent)
{
    ++_loopDepth;
    if (body->kind == StmtKind::Block) statement(body, indent);
    else {
        // One source statement can turn into several lines, such as a declaration with two
        // declarators, or into none when it is empty. The braces keep all of it inside the loop in
        // both cases.
        line(indent, "{");
        statement(body, indent + 1);
        line(indent, "}");
    }
    --_loopDepth;
}

// --------------------------------------------------------------- functions

void GlslWriter::nameFunctions()
{
    // Starting from a copy of the global names keeps functions from clashing with them. This has
    // to run before signatures and dispatchers are written, since both look functions up in
    // _functionNames with at(), which throws when there is no entry.
    std::unordered_set<std::string> used = _globalNames;
    for (const FunctionDecl* f : _typed.functions) {
        std::string base = glslIdentifier(_tokens.text(f->name));
        // A method becomes a free function with its struct's name in front: shade in Light is
        // Light_shade.
        if (f->owner >= 0) base = structName(f->owner) + "_" + std::string(_tokens.text(f->name));
        std::string name = base;
        // Overloads get separate names, so three functions called shade become shade, shade_2 and
        // shade_3 in list order.
        for (int n = 2; used.count(name); ++n) name = base + "_" + std::to_string(n);
        used.insert(name);
        _functionNames[f] = name;
    }
}

// Besides returning the text, this enters each written parameter's GLSL name in _names, so it must
// run before the function's body is written.
std::string GlslWriter::functionSignature(const FunctionDecl* f)
{
    const bool entry = f == _binding.entry;
    std::string s = typeName(Ty{f->returnType ? f->returnType->type : TypeRef{BaseType::Void}}, f->name) + " " +
                    _functionNames.at(f) + "(";
    bool first = true;
    if (f->owner >= 0) {
        const int index = _typed.functionIndex.at(f);
        // A method takes its object as a first parameter, _self. It is inout just when the method
        // is recorded as writing to the object; writeDispatchers reads the same flag to choose
        // what it passes.
        const bool writes = _typed.methodWrites[static_cast<std::size_t>(index)];
        s += std::string(writes ? "inout " : "") + structName(f->owner) + " _self";
        first = false;
    }
    for (int i = 0; i < f->paramCount; ++i) {
        const ParamDecl& p = f->params()[i];
        if (p.declarator().name < 0) continue;
        const Symbol* sym = _typed.declared.at(&p.declarator());
        // The entry's uniform parameters are not passed as arguments, so they get neither a place
        // in the signature nor a name here.
        if (entry && sym->kind == SymbolKind::EntryUniform) continue;
        std::string name = glslIdentifier(_tokens.text(p.declarator().name));
        _names[sym] = name;
        const bool out = p.qualifiers & QualOut, in = p.qualifiers & QualIn;
        // A parameter marked only in, or not marked at all, needs no word, since in is GLSL's
        // default.
        const char* dir = out && in ? "inout " : out ? "out " : "";
        s += (first ? "" : ", ") + std::string(dir) + typeName(sym->type.ref, p.declarator().name) + " " + name +
             arraySuffix(sym->type);
        first = false;
    }
    return s + ")";
}

void GlslWriter::writeFunctions()
{
    // Prototypes first: Cg calls functions defined further down.
    std::string prototypes;
    std::string definitions;
    for (auto it = _typed.functions.rbegin(); it != _typed.functions.rend(); ++it) {
        const FunctionDecl* f = *it;
        // The Return case of statement reads _function to learn the result type, so it has to be
        // set before the body is written.
        _function = f;
        _origin = f->name;
        const std::string signature = functionSignature(f);
        prototypes += originMark(f->name) + signature + ";\n";
        // _body is shared by all functions: it is emptied, filled with one definition and then
        // copied to definitions.
        _body.clear();
        line(0, signature);
        statement(f->body, 0);
        definitions += "\n" + _body;
    }
    _function = nullptr;
    _origin = -1;
    _body.clear();
    _prototypes = prototypes;
    _definitions = definitions;
}

// Writes one function per pair of interface object and method. It takes the element number and the
// arguments, and calls the method of the struct connected to that element. _functionNames and the
// objects' entries in _names must exist by now.
void GlslWriter::writeDispatchers()
{
    std::map<std::pair<const Symbol*, const FunctionDecl*>, std::string> made;
    for (const Dispatch& d : _typed.dispatches) {
        const auto key = std::make_pair(d.object, d.prototype);
        if (auto it = made.find(key); it != made.end()) {
            // _dispatchNames gets one entry for each dispatch, repeated or not, so its indices
            // stay in step with _typed.dispatches.
            _dispatchNames.push_back(it->second);
            continue;
        }
        const std::string name = "_" + glslIdentifier(_tokens.text(d.object->name)) + "_" + std::string(_tokens.text(d.prototype->name));
        made.emplace(key, name);
        _dispatchNames.push_back(name);
        const Ty result{d.prototype->returnType ? d.prototype->returnType->type : TypeRef{BaseType::Void}};
        std::string params = "int _element";
        std::string args;
        for (int i = 0; i < d.prototype->paramCount; ++i) {
            const ParamDecl& p = d.prototype->params()[i];
            if (p.declarator().name < 0) continue;
            const Ty pt{p.type->type};
            // Arguments are numbered by position in the prototype, so a skipped unnamed parameter
            // leaves a gap: _a0, _a2.
            const std::string pn = "_a" + std::to_string(i);
            const bool o = p.qualifiers & QualOut, in = p.qualifiers & QualIn;
            params += std::string(", ") + (o && in ? "inout " : o ? "out " : "") + typeName(pt, p.declarator().name) + " " + pn;
            args += ", " + pn;
        }
        std::string out = "\n" + markLines(typeName(result, d.prototype->name) + " " + name + "(" + params + ")\n{\n", d.prototype->name);
        for (const DispatchTarget& t : d.targets) {
            // Each element of an interface array is a variable of its own: element 2 of lights is
            // lights_2.
            const std::string object = d.object->type.isArray()
                                           ? _names.at(d.object) + "_" + std::to_string(t.element)
                                           : _names.at(d.object);
            const bool writes = _typed.methodWrites[static_cast<std::size_t>(_typed.functionIndex.at(t.method))];
            const std::string call = _functionNames.at(t.method) + "(" + (writes ? "_object" : object) + args + ")";
            std::string body = result.isVoid() ? call + "; return;" : "return " + call + ";";
            // An inout argument must be a writable variable, so the object is copied to a local
            // first. What the method writes to its fields goes no further than that copy.
            if (writes) body = structName(t.user) + " _object = " + object + "; " + body;
            out += originMark(t.method->name) + "    if (_element == " + std::to_string(t.element) + ") { " + body + " }\n";
        }
        // Reached when _element matches no target; a function with a result still has to return a
        // value then.
        if (!result.isVoid()) out += originMark(d.prototype->name) + "    return " + zeroValue(result, d.prototype->name) + ";\n";
        out += originMark(d.prototype->name) + "}\n";
        _dispatchers.emplace_back(name, std::move(out));
    }
}

// The dispatchers that code calls: those of loops written once per element
// may have no call left.
std::string GlslWriter::calledDispatchers() const
{
    // Gives a useful answer only after the code that calls dispatchers has been written, which is
    // why writeDispatchers stores each definition with its name instead of adding it to the
    // output.
    std::string out;
    for (const auto& [name, definition] : _dispatchers)
        if (_calledDispatchers.count(name)) out += definition;
    return out;
}

void GlslWriter::writeStructs()
{
    // GLSL needs a struct defined before another uses it as a member type, so this list has to
    // hold the inner struct first.
    for (int user : _typed.userTypes) {
        const UserTypeDecl& u = _parsed.userTypes[static_cast<std::size_t>(user)];
        if (u.kind == UserKind::Interface || !u.decl) continue;
        std::string s = markLines("struct " + structName(user) + "\n{\n", u.name);
        int fields = 0;
        for (int m = 0; m < u.decl->memberCount; ++m) {
            const Decl* md = u.decl->member(m);
            if (md->kind != DeclKind::Var || !md->var()) continue;
            for (int d = 0; d < md->var()->declaratorCount; ++d) {
                const Declarator& dd = md->var()->declarators()[d];
                Ty mt{md->var()->type->type};
                // A size that is not an integer literal is stored as -1, which arraySuffix then
                // rejects; float a[4] gives 4.
                for (int k = 0; k < dd.dimCount(); ++k)
                    mt.dims[static_cast<std::size_t>(mt.dimCount++)] = dd.dims()[k] && dd.dims()[k]->kind == ExprKind::IntLiteral ? static_cast<int>(dd.dims()[k]->number) : -1;
                s += originMark(dd.name) + "    " + typeName(mt.ref, dd.name) + " " + fieldName(dd.name) + arraySuffix(mt) + ";\n";
                ++fields;
            }
        }
        if (fields == 0) s += originMark(u.name) + "    int _empty;\n";  // GLSL has no empty structs
        _declarations += s + originMark(u.name) + "};\n";
    }
}

}  // namespace cgfx
