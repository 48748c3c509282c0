// The reflection of a checked effect: user types, parameters, techniques and
// passes.
#include "reflect/Reflector.h"

#include "front/Limits.h"
#include "lex/Lexer.h"
#include "reflect/ParameterTree.h"
#include "reflect/TypeNumbers.h"

namespace cgfx {

// Turns the parsed declarations of an effect into the objects that describe it at run time. build
// first gives the evaluator the globals, because array sizes may name them, then fills the user
// type set, because parameter types point into it, and then walks the declarations in source
// order. User types get no numbers here: the set, the parent names and the annotations waiting for
// a number are left in effect.unnumbered, and numberUserTypes completes them later. Numbering the
// types in place is enough for parameters, which share the set's types.
Reflector::Reflector(const TokenView& tokens, const ParseResult& parsed, Diagnostics& diagnostics)
    : _tokens(tokens), _parsed(parsed), _diagnostics(diagnostics), _evaluator(tokens)
{
}

void Reflector::build(Effect& effect)
{
    _unnumbered = &effect.unnumbered;
    collectGlobals();
    buildUserTypes(effect);
    const Program& p = _parsed.program;
    for (int i = 0; i < p.declCount; ++i) {
        const Decl* d = p.decls[i];
        switch (d->kind) {
        case DeclKind::Var:
        case DeclKind::Struct:
            if (d->var()) addParameters(effect, d->var());
            break;
        case DeclKind::Technique:
            effect.techniques.push_back(makeTechnique(d->technique));
            break;
        default:
            break;
        }
    }
}

void Reflector::collectGlobals()
{
    // Maps a name id to a place in globals, -1 when no global has that name. Static globals are
    // entered too, though they become no parameter, so that an array size can use them.
    std::vector<int> byName(static_cast<std::size_t>(_tokens.nameCount()), -1);
    std::vector<ConstantEvaluator::Global> globals;
    const Program& p = _parsed.program;
    for (int i = 0; i < p.declCount; ++i) {
        const Decl* d = p.decls[i];
        if ((d->kind != DeclKind::Var && d->kind != DeclKind::Struct) || !d->var()) continue;
        for (int k = 0; k < d->var()->declaratorCount; ++k) {
            const Declarator& decl = d->var()->declarators()[k];
            const int name = _tokens.lex(decl.name).name;
            if (name < 0) continue;
            // A name declared again stands for its last declaration.
            int& at = byName[static_cast<std::size_t>(name)];
            if (at < 0) {
                at = static_cast<int>(globals.size());
                globals.emplace_back();
            }
            globals[static_cast<std::size_t>(at)] = {d->var()->type, &decl};
        }
    }
    _evaluator.setGlobals(std::move(byName), std::move(globals));
}

void Reflector::buildUserTypes(Effect& effect)
{
    const std::size_t count = _parsed.userTypes.size();
    // With no user types _users stays null, which typeOf and addAnnotations test for, and
    // numberUserTypes returns at once for want of a set.
    if (count == 0) return;
    _users = std::make_shared<UserTypeSet>(count);
    UserTypeSet& set = *_users;
    UnnumberedUserTypes& unnumbered = effect.unnumbered;
    unnumbered.set = _users;

    std::vector<int> dims;
    std::string semantic;
    for (std::size_t i = 0; i < count; ++i) {
        const UserTypeDecl& u = _parsed.userTypes[i];
        UserType& type = set.type(i);
        type.kind = u.kind;
        if (u.name >= 0) {
            const UserTypeSet::Text name = set.keepOnce(_tokens.text(u.name));
            type.nameAt = name.at;
            type.nameSize = name.size;
        }
        type.kept = !u.local && u.name >= 0;
        // Appended in rising type index: numberUserTypes matches these entries to the types in a
        // single pass and would miss some in any other order.
        if (u.decl->parent >= 0)
            unnumbered.parents.emplace_back(static_cast<std::uint32_t>(i), set.keepShared(_tokens.text(u.decl->parent)));
        const StructDecl* s = u.decl;
        // Counted by declarator, not by declaration, because startMembers takes the total before
        // the first addMember: float a, b; counts as two.
        std::size_t members = 0;
        for (int m = 0; m < s->memberCount; ++m)
            if (s->member(m)->kind == DeclKind::Var) members += static_cast<std::size_t>(s->member(m)->var()->declaratorCount);
        set.startMembers(i, members);
        for (int m = 0; m < s->memberCount; ++m) {
            const Decl* d = s->member(m);
            if (d->kind != DeclKind::Var) continue;
            for (int k = 0; k < d->var()->declaratorCount; ++k) {
                const Declarator& decl = d->var()->declarators()[k];
                TypeRef base;
                // shapeOf only appends, so sizes left from the previous member would become part
                // of this one's type.
                dims.clear();
                shapeOf(d->var()->type, decl, base, dims);
                set.addMember(i, base, memberName(set, decl.name), memberSemantic(set, decl.semantic, semantic), dims);
            }
        }
        type.components = memberComponents(type);
    }
    set.finish();
}

// A member's name and semantic are kept once in the set. Most are one word:
// the word's name id stands for the text, which is then made only the first
// time (the keys of names are even, those of semantics odd).
UserTypeSet::Text Reflector::memberName(UserTypeSet& set, int token) const
{
    const int id = _tokens.nameOf(token);
    if (id < 0) return set.keepShared(_tokens.text(token));
    return set.keepShared(static_cast<std::uint64_t>(id) * 2, [&] { return _tokens.name(id); });
}

UserTypeSet::Text Reflector::memberSemantic(UserTypeSet& set, const SemanticSpec& s, std::string& buffer) const
{
    if (!s.present()) return {};
    // A semantic of one token can be known by its name id; several tokens are joined into a text
    // first. For id 3 the semantic's key is 7 and the name's is 6. They must differ, because the
    // semantic's text may be upper-cased.
    const int id = s.end == s.first + 1 ? _tokens.nameOf(s.first) : -1;
    auto reported = [&] {
        semanticTextInto(s, buffer);
        upperCaseIfAnyUpper(buffer);
        return std::string_view(buffer);
    };
    if (id < 0) return set.keepShared(reported());
    return set.keepShared(static_cast<std::uint64_t>(id) * 2 + 1, reported);
}

TypeDesc Reflector::typeOf(const TypeSpec* spec, const Declarator& d)
{
    TypeDesc t;
    if (!shapeOf(spec, d, t.base, t.dims)) return t;
    // The pointer is an aliasing one: it points at a single type but shares ownership of the whole
    // set, so a TypeDesc keeps the set alive.
    if (t.base.base == BaseType::User && t.base.user >= 0 && _users &&
        static_cast<std::size_t>(t.base.user) < _users->size())
        t.user = std::shared_ptr<const UserType>(_users, &_users->type(static_cast<std::size_t>(t.base.user)));
    return t;
}

// The base and the array sizes (outermost first) of a declared type; false,
// leaving them as they are, when the type was not resolved.
bool Reflector::shapeOf(const TypeSpec* spec, const Declarator& d, TypeRef& base, std::vector<int>& dims)
{
    if (!spec || spec->unresolved) return false;
    base = spec->type;
    auto addDims = [&](Expr* const* list, int count) {
        for (int i = 0; i < count; ++i) {
            // A dimension without a size expression is stored as 0; makeParameter replaces an
            // outermost 0 when the initializer is a non-empty list.
            if (!list[i]) {
                dims.push_back(0);
                continue;
            }
            long long n = 0;
            if (!_evaluator.integer(list[i], n) || n <= 0 || n > kLanguageLimits.maxArraySize) {
                _diagnostics.error(_tokens.location(list[i]->token), Diagnostics::InvalidArraySize,
                                   n > kLanguageLimits.maxArraySize ? "array size too large"
                                                                     : "array size must be a positive constant");
                // One element stands in for a rejected size, so that reflection goes on with a
                // positive dimension after the error.
                n = 1;
            }
            dims.push_back(static_cast<int>(n));
        }
    };
    // The declarator's sizes lie outside those of the type, so they go first: float[3] a[2] gives
    // 2, 3.
    addDims(d.dims(), d.dimCount());
    addDims(spec->dims, spec->dimCount);
    return true;
}

void Reflector::addParameters(Effect& effect, const VarDecl* v)
{
    // static globals are private; varying ones (also in/out) are program inputs and outputs.
    if (v->qualifiers & (QualStatic | QualVarying | QualIn | QualOut)) return;
    for (int k = 0; k < v->declaratorCount; ++k)
        effect.parameters.push_back(makeParameter(effect, v, v->declarators()[k]));
}

std::unique_ptr<ParameterObject> Reflector::makeParameter(Effect& effect, const VarDecl* v, const Declarator& d)
{
    auto p = std::make_unique<ParameterObject>();
    p->effect = &effect;
    p->name = std::string(_tokens.text(d.name));
    p->semantic = reportedSemantic(semanticText(d.semantic));
    p->type = typeOf(v->type, d);
    addAnnotations(p->annotations, d.annotations(), d.annotationCount());
    if (const Expr* init = d.init()) {
        if (init->kind == ExprKind::SamplerState) {
            addStates(p->samplerStates, init->states, init->count);
        } else if (p->type.base.base == BaseType::String && !p->type.isArray()) {
            p->hasString = _evaluator.text(init, p->text);
        } else {
            // Whatever flatten left behind on failure is dropped, so that values never holds part
            // of an initializer.
            if (!_evaluator.flatten(init, p->values)) p->values.clear();
            // For float a[] = {1, 2, 3} the size 0 becomes 3. Only the outermost size is taken
            // from the list; without a list it stays 0.
            if (p->type.isArray() && p->type.dims.front() == 0 && init->kind == ExprKind::InitList &&
                init->count > 0)
                p->type.dims.front() = init->count;  // the size comes from the initializer
            const int components = p->type.base.components();
            // A single number fills a whole vector or matrix: float4 c = 1 gives 1, 1, 1, 1.
            // Arrays and structs keep the values as flattened.
            if (!p->type.isArray() && p->type.base.base != BaseType::User && p->values.size() == 1 &&
                components > 1)
                p->values.assign(static_cast<std::size_t>(components), p->values.front());
        }
    }
    return p;
}

void Reflector::addAnnotations(std::vector<std::unique_ptr<AnnotationObject>>& out, const Annotation* list,
                               int count)
{
    for (int i = 0; i < count; ++i) {
        const Annotation& a = list[i];
        auto obj = std::make_unique<AnnotationObject>();
        obj->name = std::string(_tokens.text(a.name));
        const TypeRef& type = a.type->type;
        // A user type has no number yet, so the object's address is noted and numberUserTypes
        // fills in the type. The address survives the move into out, since only the unique_ptr
        // moves, but the annotation must still exist when the numbers are given.
        if (type.base == BaseType::User && type.user >= 0 && _users && static_cast<std::size_t>(type.user) < _users->size())
            _unnumbered->annotations.emplace_back(obj.get(), static_cast<std::uint32_t>(type.user));
        else
            obj->type = typeNumber(type);
        if (a.value) {
            if (type.base == BaseType::String) {
                obj->hasString = _evaluator.text(a.value, obj->text);
            } else if (isNumeric(type.base)) {
                std::vector<double> values;
                if (_evaluator.flatten(a.value, values)) {
                    const int components = type.components();
                    if (values.size() == 1 && components > 1) values.assign(static_cast<std::size_t>(components), values[0]);
                    for (double v : values) {
                        if (type.base == BaseType::Int || type.base == BaseType::UInt) {
                            // Clamped before the cast, because converting a double outside the
                            // range of int is undefined: 4e9 becomes 2147483647. The float is then
                            // made from the integer, so both lists agree: 2.7 gives 2 and 2.0.
                            const double t = v > 2147483647.0 ? 2147483647.0 : (v < -2147483648.0 ? -2147483648.0 : v);
                            const int n = static_cast<int>(t);
                            obj->ints.push_back(n);
                            obj->floats.push_back(static_cast<float>(n));
                        } else if (type.base == BaseType::Bool) {
                            obj->bools.push_back(v != 0 ? 1 : 0);
                            obj->floats.push_back(v != 0 ? 1.0f : 0.0f);
                        } else {
                            obj->floats.push_back(narrowToFloat(v));
                        }
                    }
                }
            }
        }
        out.push_back(std::move(obj));
    }
}

void Reflector::addStates(std::vector<std::unique_ptr<StateAssignmentObject>>& out, const StateAssignment* list,
                          int count)
{
    for (int i = 0; i < count; ++i) {
        const StateAssignment& s = list[i];
        auto obj = std::make_unique<StateAssignmentObject>();
        obj->state = std::string(_tokens.text(s.name));
        if (s.index) {
            long long index = 0;
            // An index that is not constant, is negative or reaches 2^30 is not recorded, and the
            // state keeps its plain name. Index 1 on a state Foo gives the name Foo[1].
            if (_evaluator.integer(s.index, index) && index >= 0 && index < (1 << 30)) {
                obj->index = static_cast<int>(index);
                obj->state += "[" + std::to_string(index) + "]";
            }
        }
        obj->value = joinTokens(s.valueFirst, s.valueEnd);
        // Linked before the push, while back() is still the preceding state. next does not own its
        // target; it stays valid when the vector grows, because the objects themselves do not
        // move.
        if (!out.empty()) out.back()->next = obj.get();
        out.push_back(std::move(obj));
    }
}

std::unique_ptr<TechniqueObject> Reflector::makeTechnique(const TechniqueDecl* t)
{
    auto technique = std::make_unique<TechniqueObject>();
    if (t->name >= 0) technique->name = std::string(_tokens.text(t->name));
    addAnnotations(technique->annotations, t->annotations, t->annotationCount);
    for (int i = 0; i < t->passCount; ++i) {
        const PassDecl& p = t->passes[i];
        auto pass = std::make_unique<PassObject>();
        if (p.name >= 0) pass->name = std::string(_tokens.text(p.name));
        addAnnotations(pass->annotations, p.annotations, p.annotationCount);
        addStates(pass->states, p.states, p.stateCount);
        technique->passes.push_back(std::move(pass));
    }
    return technique;
}

std::string Reflector::joinTokens(int first, int end) const
{
    std::string out;
    // The range stops before end. Tokens are parted by one space whatever the source had, so
    // SrcAlpha followed by One gives SrcAlpha One.
    for (int i = first; i < end; ++i) {
        if (!out.empty()) out += ' ';
        if (_tokens.lex(i).kind == TokenKind::StringLiteral) {
            Token literal;
            literal.kind = TokenKind::StringLiteral;
            literal.text = _tokens.text(i);
            out += Lexer::spelling(literal);
        } else {
            out += _tokens.text(i);
        }
    }
    return out;
}

std::string Reflector::semanticText(const SemanticSpec& s) const
{
    std::string out;
    semanticTextInto(s, out);
    return out;
}

void Reflector::semanticTextInto(const SemanticSpec& s, std::string& out) const
{
    // Cleared even when no semantic is present, so a reused buffer does not carry over the
    // previous text. Unlike joinTokens, the loop below puts nothing between the tokens.
    out.clear();
    if (!s.present()) return;
    for (int i = s.first; i < s.end; ++i) out += _tokens.text(i);
}

void numberUserTypes(Effect& effect)
{
    UnnumberedUserTypes unnumbered = std::move(effect.unnumbered);
    // Moved-from vectors are valid but not surely empty, so the state is reset outright. A second
    // call then finds no set and returns.
    effect.unnumbered = {};
    if (!unnumbered.set) return;
    UserTypeSet& set = *unnumbered.set;
    const std::size_t count = set.size();
    std::size_t names = unnumbered.parents.size();
    for (std::size_t i = 0; i < count; ++i) names += set.type(i).name().empty() ? 0 : 1;
    effect.typeNames.reserve(names);
    // Each type's name, then that of the interface it implements: a fresh
    // name takes the next free number. The names a few types on are asked
    // for ahead, as the table of the names does not stay in the caches.
    constexpr std::size_t kAhead = 8;
    // With ten types this asks for names 0 to 7, and the loop below asks for 8 and 9 while it
    // handles types 0 and 1, so each name is asked for once.
    for (std::size_t i = 0; i < count && i < kAhead; ++i) UserTypeNumbers::prefetch(set.type(i).name());
    auto parent = unnumbered.parents.begin();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) UserTypeNumbers::prefetch(set.type(i + kAhead).name());
        UserType& type = set.type(i);
        if (!type.name().empty()) type.number = effect.typeNames.acquire(type.name());
        if (parent != unnumbered.parents.end() && parent->first == i) {
            type.parentNumber = effect.typeNames.acquire(set.text(parent->second));
            ++parent;
        }
    }
    // Waits until the types have been numbered, since an annotation holds a copy of the number and
    // would not see a later change.
    for (const auto& [annotation, type] : unnumbered.annotations) annotation->type = set.type(type).number;
    set.index();
    effect.userTypeSet = std::move(unnumbered.set);
}

}  // namespace cgfx
