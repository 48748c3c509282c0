// Loops over a specialised interface array, written once per element.
//
// `for (int i = 0; i < lights.length; i++) lights[i].illuminate(...)` calls
// the dispatcher with a varying element, and a GPU that runs the pixels of
// a group together runs every connected struct's method on every iteration:
// with n mixed lights, n * n method bodies per pixel. Written once per
// element, with the counter a constant, each copy calls its element's
// method directly and a frame costs what the same lights written by hand
// cost.
#include <algorithm>

#include "emit/GlslNames.h"
#include "emit/GlslWriter.h"

namespace cgfx {
namespace {

// Longer loops are left as loops: the copies would outweigh the dispatch.
constexpr int kMaxUnrolledIterations = 32;

const Expr* root(const Expr* e)
{
    while (e->kind == ExprKind::Member || e->kind == ExprKind::Index) e = e->kids()[0];
    return e;
}

bool hasKids(ExprKind kind)
{
    switch (kind) {
    case ExprKind::Unary: case ExprKind::Postfix: case ExprKind::Binary: case ExprKind::Assign:
    case ExprKind::Ternary: case ExprKind::Comma: case ExprKind::Call: case ExprKind::Construct:
    case ExprKind::Cast: case ExprKind::Member: case ExprKind::Index: case ExprKind::InitList:
        return true;
    default: return false;
    }
}

template <typename Visit>
void eachNode(const Expr* e, Visit& visit)
{
    if (!e) return;
    visit(e);
    if (hasKids(e->kind))
        for (int i = 0; i < e->count; ++i) eachNode(e->kids()[i], visit);
}

// Calls visit(expression) for every expression node under `s`, and
// jump(statement, loopDepth) for every break and continue, with the depth of
// the loops and switches around it inside `s` (continue ignores switches).
template <typename Visit, typename Jump>
void eachPart(const Stmt* s, Visit& visit, Jump& jump, int breakDepth = 0, int continueDepth = 0)
{
    if (!s) return;
    switch (s->kind) {
    case StmtKind::Block:
        for (int i = 0; i < s->count; ++i) eachPart(s->list[i], visit, jump, breakDepth, continueDepth);
        return;
    case StmtKind::Decl:
        if (s->decl && s->decl->var())
            for (int k = 0; k < s->decl->var()->declaratorCount; ++k) eachNode(s->decl->var()->declarators()[k].init(), visit);
        return;
    case StmtKind::If:
        eachNode(s->expr, visit);
        eachPart(s->body, visit, jump, breakDepth, continueDepth);
        eachPart(s->elseBody, visit, jump, breakDepth, continueDepth);
        return;
    case StmtKind::For:
        eachPart(s->init, visit, jump, breakDepth, continueDepth);
        eachNode(s->step, visit);
        [[fallthrough]];
    case StmtKind::While: case StmtKind::Do:
        eachNode(s->expr, visit);
        eachPart(s->body, visit, jump, breakDepth + 1, continueDepth + 1);
        return;
    case StmtKind::Switch:
        eachNode(s->expr, visit);
        eachPart(s->body, visit, jump, breakDepth + 1, continueDepth);
        return;
    case StmtKind::Break: jump(breakDepth); return;
    case StmtKind::Continue: jump(continueDepth); return;
    default: eachNode(s->expr, visit); return;
    }
}

bool isIncrement(const Expr* e)
{
    return e->op == Op::PreInc || e->op == Op::PostInc || e->op == Op::PreDec || e->op == Op::PostDec;
}

}  // namespace

// The counter, its first value and its end, for a loop of the form
// `for (int i = a; i < b; i++)` (or `<=`, `++i`, `i += 1`) with a and b
// constants, whose body calls an interface method on element i and never
// writes i, breaks or continues.
bool GlslWriter::unrollable(const Stmt* loop, UnrolledLoop& plan) const
{
    const Stmt* init = loop->init;
    if (!init || init->kind != StmtKind::Decl || !init->decl || !init->decl->var() || !loop->expr || !loop->step)
        return false;
    const VarDecl* v = init->decl->var();
    if (v->declaratorCount != 1 || v->declarators()[0].dimCount() != 0 || !v->declarators()[0].init() ||
        v->declarators()[0].init()->kind != ExprKind::IntLiteral)
        return false;
    const auto declared = _typed.declared.find(&v->declarators()[0]);
    if (declared == _typed.declared.end()) return false;
    const Symbol* counter = declared->second;
    if (counter->type.isArray() || counter->type.ref.base != BaseType::Int || glslComponents(counter->type.ref) != 1)
        return false;
    auto names = [&](const Expr* e) { return e->kind == ExprKind::Name && info(e).symbol == counter; };

    const Expr* cond = loop->expr;
    if (cond->kind != ExprKind::Binary || (cond->op != Op::Less && cond->op != Op::LessEq) || !names(cond->kids()[0]))
        return false;
    const Expr* bound = cond->kids()[1];
    double end = 0;
    if (bound->kind == ExprKind::IntLiteral) end = bound->number;
    else if (bound->kind == ExprKind::Member && info(bound->kids()[0]).type.isArray() &&
             info(bound->kids()[0]).type.dims[0] >= 0)
        end = info(bound->kids()[0]).type.dims[0];  // .length of a sized (or specialised) array
    else return false;
    if (cond->op == Op::LessEq) end += 1;

    const Expr* step = loop->step;
    const bool stepsByOne =
        ((step->kind == ExprKind::Postfix || step->kind == ExprKind::Unary) &&
         (step->op == Op::PostInc || step->op == Op::PreInc) && names(step->kids()[0])) ||
        (step->kind == ExprKind::Assign && step->op == Op::AddAssign && names(step->kids()[0]) &&
         step->kids()[1]->kind == ExprKind::IntLiteral && step->kids()[1]->number == 1);
    const double first = v->declarators()[0].init()->number;
    if (!stepsByOne || end - first > kMaxUnrolledIterations) return false;

    bool writes = false, jumps = false, dispatches = false;
    auto visit = [&](const Expr* e) {
        if (e->kind == ExprKind::Assign && names(root(e->kids()[0]))) writes = true;
        if ((e->kind == ExprKind::Unary || e->kind == ExprKind::Postfix) && isIncrement(e) && names(root(e->kids()[0])))
            writes = true;
        if (e->kind != ExprKind::Call) return;
        // An argument that is the counter may be an out parameter.
        for (int k = 1; k < e->count; ++k)
            if (names(root(e->kids()[k]))) writes = true;
        const Expr* object = e->kids()[0]->kind == ExprKind::Member ? e->kids()[0]->kids()[0] : nullptr;
        if (info(e).call == CallKind::Interface && object && object->kind == ExprKind::Index && names(object->kids()[1]))
            dispatches = true;
    };
    auto jump = [&](int depth) {
        if (depth == 0) jumps = true;
    };
    eachPart(loop->body, visit, jump);
    if (writes || jumps || !dispatches) return false;
    plan = UnrolledLoop{counter, static_cast<int>(first), static_cast<int>(std::max(end, first))};
    return true;
}

void GlslWriter::writeUnrolled(const Stmt* loop, const UnrolledLoop& plan, int indent)
{
    const Declarator& d = loop->init->decl->var()->declarators()[0];
    const std::string name = glslIdentifier(_tokens.text(d.name));
    _names[plan.counter] = name;
    for (int k = plan.first; k < plan.end; ++k) {
        line(indent, "{");
        line(indent + 1, "const " + typeName(plan.counter->type.ref, d.name) + " " + name + " = " + std::to_string(k) + ";");
        _knownCounters[plan.counter] = k;
        statement(loop->body, indent + 1);
        line(indent, "}");
    }
    _knownCounters.erase(plan.counter);
}

// The call of an interface method on an element known here (the counter of
// an unrolled copy): the element's method itself, when it is connected and
// leaves its object alone; "" when the dispatcher must make the call.
std::string GlslWriter::knownElementCall(const Expr* call, const Dispatch& d, const Expr* element)
{
    if (element->kind != ExprKind::Name) return "";
    const auto known = _knownCounters.find(info(element).symbol);
    if (known == _knownCounters.end() || !d.object->type.isArray()) return "";
    for (const DispatchTarget& t : d.targets) {
        if (t.element != known->second) continue;
        if (_typed.methodWrites[static_cast<std::size_t>(_typed.functionIndex.at(t.method))]) return "";
        const std::string object = _names.at(d.object) + "_" + std::to_string(t.element);
        return _functionNames.at(t.method) + "(" + object + arguments(call, d.prototype, 1, true) + ")";
    }
    return "";
}

}  // namespace cgfx
