// The name checks over a parsed effect: names, types, calls, redefinitions,
// profiles and states.
#include "check/Checker.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "check/Catalogue.h"
#include "check/GlState.h"

namespace cgfx {

// The binding table is indexed by name id, so it starts with one slot for each name known now;
// catchUpWithNames widens it as the parser interns more.
Checker::Checker(const TokenView& tokens, const StateRegistry* states, Diagnostics& diagnostics)
    : _tokens(tokens), _states(states), _diagnostics(diagnostics)
{
    _bindings.resize(static_cast<std::size_t>(_tokens.nameCount()));
    _glStateName = _tokens.wordId(TokenView::Word::GlState);
}

void Checker::reserveFor(std::size_t tokens)
{
    // Each event is one identifier of a body, and two identifiers need a
    // character between them: there are fewer than tokens. A function takes
    // at least eight tokens ("void f(){}" and a name), a new name at least
    // two. Room that is never filled costs address space only.
    _events.reserve(tokens);
    _recordedBodies.reserve(tokens / 8);
    _bindings.reserve(tokens / 2);
}

// While a body is being recorded, the error becomes an event pointing at its text in
// _eventMessages, and replay reports it later in its place among the body's other events. Outside
// recording it goes straight to report.
void Checker::error(int token, int code, const std::string& message)
{
    if (_recording) {
        record(EventKind::Error, token, code);
        // The index is taken before the push, so it is the slot the message is about to fill.
        _events.back().message = static_cast<int>(_eventMessages.size());
        _eventMessages.push_back(message);
        return;
    }
    report(token, code, message);
}

// Errors are held with the function they arose in, because whether some of them are listed depends
// on the call graph, which is complete only at the end of run.
void Checker::report(int token, int code, const std::string& message)
{
    _held.push_back(HeldError{token, code, _owner, message});
}

// Adds an edge of the call graph from the current owner to the callee, both as name ids. A
// negative owner stands for code outside functions and makes the callee a root of
// reachableFunctions.
void Checker::noteUse(int callee)
{
    // Drops immediate repeats only, such as one helper called several times in a row. Other
    // duplicates stay in the list and do no harm, since the walk skips functions already reached.
    if (!_calls.empty() && _calls.back() == std::pair<int, int>{_owner, callee}) return;
    _calls.emplace_back(_owner, callee);
}

// Returns one flag per name id. Functions are nodes by name, so the overloads of a name are
// reached together.
std::vector<bool> Checker::reachableFunctions() const
{
    // The call graph by caller, then a walk from the roots.
    std::vector<std::pair<int, int>> calls = _calls;
    // Sorting by caller puts the negative owners, the roots, in front and keeps the calls of one
    // function together for the binary search below.
    std::sort(calls.begin(), calls.end());
    std::vector<bool> reached(_bindings.size(), false);
    std::vector<int> work;
    for (const auto& [caller, callee] : calls) {
        if (caller >= 0) break;
        if (!reached[static_cast<std::size_t>(callee)]) {
            reached[static_cast<std::size_t>(callee)] = true;
            work.push_back(callee);
        }
    }
    while (!work.empty()) {
        // A function is marked when it is pushed, not when it is popped, so it enters the work
        // list once and recursive calls end the walk.
        const int f = work.back();
        work.pop_back();
        // Callees are name ids from 0 up, so {f, -1} sorts just before the first call made by f.
        auto it = std::lower_bound(calls.begin(), calls.end(), std::pair<int, int>{f, -1});
        for (; it != calls.end() && it->first == f; ++it) {
            if (reached[static_cast<std::size_t>(it->second)]) continue;
            reached[static_cast<std::size_t>(it->second)] = true;
            work.push_back(it->second);
        }
    }
    return reached;
}

// Lists the held errors in the order they were found. Undeclared names, types and functions and
// wrong argument counts are left out when they lie in a function that no root reaches; other
// errors, such as redefinitions, are listed wherever they are.
void Checker::listHeldErrors()
{
    bool anyInFunctions = false;
    for (const HeldError& e : _held) anyInFunctions |= e.owner >= 0;
    std::vector<bool> reached;
    // The graph is walked only if some error belongs to a function; otherwise reached stays empty,
    // and the owner test below keeps it from being indexed.
    if (anyInFunctions) reached = reachableFunctions();
    for (const HeldError& e : _held) {
        const bool nameOrCall = e.code == Diagnostics::UndeclaredIdentifier || e.code == Diagnostics::UndeclaredType ||
                                e.code == Diagnostics::UndeclaredFunction || e.code == Diagnostics::ArgumentCount;
        if (nameOrCall && e.owner >= 0 && !reached[static_cast<std::size_t>(e.owner)]) continue;
        _diagnostics.error(_tokens.location(e.token), e.code, e.message);
    }
    _held.clear();
}

std::string Checker::text(int token) const { return std::string(_tokens.text(token)); }

Checker::Binding& Checker::binding(int name) { return _bindings[static_cast<std::size_t>(name)]; }

// Must run before code that indexes _bindings by a name id from newly read tokens. The id of
// glstate is fetched again as well, since the word may have been interned since the last call.
void Checker::catchUpWithNames()
{
    // Names are interned as the parser pulls the tokens: the tables per name
    // grow with them.
    const auto names = static_cast<std::size_t>(_tokens.nameCount());
    if (_bindings.size() == names) return;
    _bindings.resize(names);
    _glStateName = _tokens.wordId(TokenView::Word::GlState);
}

// Visits the globals in source order, merging the declarations still in the program with the
// recorded bodies whose declarations were dropped. A global index below declCount is a
// declaration; declCount + r is record r. With 3 declarations, index 4 is the second record.
template <typename Visit>
void Checker::eachGlobal(const Visit& visit) const
{
    const int decls = _parsed->program.declCount;
    std::size_t next = 0;  // the next record to look at
    const auto droppedBefore = [&](int declIndex) {
        for (; next < _recordedBodies.size(); ++next) {
            // A position of i puts the record just before declaration i. A negative position means
            // its declaration is still in the program and will be visited there, so the record is
            // passed over.
            const int position = _recordedBodies[next].position;
            if (position > declIndex) return;
            if (position >= 0) visit(decls + static_cast<int>(next));
        }
    };
    for (int i = 0; i < decls; ++i) {
        droppedBefore(i);
        visit(i);
    }
    // Picks up the records that follow the last declaration, whose position equals declCount.
    droppedBefore(decls);
}

// The order matters: member tables first, then the global names, then the bodies, which may use
// globals declared after them, and last the held errors, which need the calls noted in the bodies.
void Checker::run(const ParseResult& parsed)
{
    catchUpWithNames();
    _parsed = &parsed;
    checkUserTypes();
    collectGlobals();
    const Program& p = parsed.program;
    eachGlobal([&](int global) {
        if (global < p.declCount) {
            checkDecl(p.decls[global], true);
            return;
        }
        const RecordedBody& body = _recordedBodies[static_cast<std::size_t>(global - p.declCount)];
        const int savedOwner = _owner;
        // A dropped declaration doesn't pass through checkDecl, so the owner is set here; without
        // it the body's errors and calls would count as code outside functions.
        _owner = _tokens.nameOf(body.nameToken);
        replay(body);
        _owner = savedOwner;
    });
    listHeldErrors();
}

// ------------------------------------------------------ bodies ahead of time

bool Checker::bodyParsed(const FunctionDecl& function)
{
    // The record holds a function's counts in a byte each, as a binding
    // does: one with more parameters keeps its declaration and body.
    if (function.paramCount >= 63) return false;
    catchUpWithNames();
    const std::size_t begin = _events.size();
    const std::size_t messages = _eventMessages.size();
    _recording = true;
    _recordingFailed = false;
    // Ends recording on each way out of the function, exceptions included, so that later errors
    // are not stored as events.
    struct Stop {
        bool& recording;
        ~Stop() { recording = false; }
    } stop{_recording};
    checkFunction(&function);
    // A local type or a compile expression can't be recorded. The events and messages added for
    // this body are cut off again, so the earlier records are left as they were.
    if (_recordingFailed) {
        _events.resize(begin);
        _eventMessages.resize(messages);
        return false;
    }
    // Both counts start at zero here because countParameters only raises them.
    int required = 0, uniforms = 0;
    countParameters(function, required, uniforms);
    // The position starts at -1, which says that the declaration is still in the program;
    // declarationDropped changes it.
    _recordedBodies.push_back(RecordedBody{function.name, static_cast<std::uint32_t>(begin), shapeOf(function), -1,
                                           static_cast<std::uint8_t>(required),
                                           static_cast<std::uint8_t>(function.paramCount),
                                           static_cast<std::uint8_t>(uniforms)});
    return true;
}

// Applies to the latest record, so it must be called after bodyParsed returned true and before
// another body is recorded.
void Checker::declarationDropped(int position) { _recordedBodies.back().position = position; }

// A record stores only where its events begin; they end where the next record's begin, or at the
// end of the list for the last one. The argument must be an element of _recordedBodies itself, not
// a copy, because its neighbour is found by address.
std::size_t Checker::eventsEnd(const RecordedBody& body) const
{
    const RecordedBody* next = &body + 1;
    return next == _recordedBodies.data() + _recordedBodies.size() ? _events.size() : next->begin;
}

// Adds the tokens that the latest body's events still need to be readable later. Only a
// GlStateMember event holds a second token, in its value; for the other kinds the value is an
// error code, an argument count or zero.
void Checker::tokensReferred(std::vector<int>& kept) const
{
    if (_recordedBodies.empty()) return;
    const RecordedBody& body = _recordedBodies.back();
    for (std::size_t i = body.begin; i < _events.size(); ++i) {
        kept.push_back(_events[i].token);
        if (_events[i].kind == EventKind::GlStateMember) kept.push_back(_events[i].value);
    }
}

// The counterpart of tokensReferred: it rewrites the same fields of the latest record with the new
// token numbers. A new event kind that holds a token in its value must be added to both.
void Checker::tokensRenumbered(const TokenRenumbering& renumbering)
{
    if (_recordedBodies.empty()) return;
    RecordedBody& body = _recordedBodies.back();
    body.nameToken = renumbering(body.nameToken);  // the parser keeps the name
    for (std::size_t i = body.begin; i < _events.size(); ++i) {
        Event& event = _events[i];
        event.token = renumbering(event.token);
        if (event.kind == EventKind::GlStateMember) event.value = renumbering(event.value);
    }
}

// The message index is not set here; error() fills it in afterwards for events of kind Error.
void Checker::record(EventKind kind, int token, int value, ValueContext context)
{
    _events.push_back(Event{kind, context, token, value});
}

// Finds the record by binary search, which relies on the records being in ascending order of name
// token. They are added as bodies are parsed, and renumbering must keep that order. Null when the
// function has no record.
const Checker::RecordedBody* Checker::recordedBody(int nameToken) const
{
    auto it = std::lower_bound(_recordedBodies.begin(), _recordedBodies.end(), nameToken,
                               [](const RecordedBody& r, int token) { return r.nameToken < token; });
    if (it == _recordedBodies.end() || it->nameToken != nameToken) return nullptr;
    return &*it;
}

// Finishes the check of a recorded body once the globals are declared. The names in its events
// were not locals when they were recorded, so resolving them against the global bindings gives
// what a walk of the tree would. The caller sets _owner first.
void Checker::replay(const RecordedBody& body)
{
    const std::size_t end = eventsEnd(body);
    for (std::size_t i = body.begin; i < end; ++i) {
        const Event& event = _events[i];
        switch (event.kind) {
        case EventKind::Error:
            report(event.token, event.value, _eventMessages[static_cast<std::size_t>(event.message)]);
            break;
        case EventKind::GlStateMember:
            // The member was already found to be missing while recording. What remains to be asked
            // is whether a global named glstate hides the built-in one, in which case the error is
            // dropped.
            if (isGlState(event.value))
                report(event.token, Diagnostics::UndeclaredIdentifier,
                       "'glstate' has no member '" + text(event.token) + "'");
            break;
        case EventKind::Name:
            resolveName(event.token, event.context);
            break;
        case EventKind::Call:
            resolveCall(event.token, event.value);
            break;
        }
    }
}

// ---------------------------------------------------------------- globals

void Checker::checkUserTypes()
{
    const std::size_t types = _parsed->userTypes.size();
    _memberStart.assign(types + 1, 0);
    _memberIds.clear();
    if (types == 0) return;
    // Per name id, the user type declared under it, and by name id the
    // interfaces, which are few (index plus one, 0: none).
    std::vector<std::uint32_t> declared(static_cast<std::size_t>(_tokens.nameCount()), 0);
    std::unordered_map<int, std::uint32_t> interfaces;
    for (std::size_t i = 0; i < types; ++i) {
        const UserTypeDecl& u = _parsed->userTypes[i];
        const StructDecl* s = u.decl;
        const std::size_t start = _memberIds.size();
        _memberStart[i] = static_cast<std::uint32_t>(start);
        // Only the names of a type whose scope is checked (member
        // functions, array dimensions) or inherited (an interface) are
        // looked up later: the others' serve the redefinition check and go.
        bool lookedUp = u.kind == UserKind::Interface;
        // Structs have a few members, searched in order; a large one is
        // also indexed while it is read.
        constexpr std::size_t kLinearMembers = 16;
        std::unordered_set<int> indexed;
        // The set is filled when the 16th name is added, so with 0 to 15 names the search is
        // linear and from 16 on it asks the set.
        const auto has = [&](int id) {
            return _memberIds.size() - start < kLinearMembers
                       ? std::find(_memberIds.begin() + static_cast<std::ptrdiff_t>(start), _memberIds.end(), id) !=
                             _memberIds.end()
                       : indexed.count(id) != 0;
        };
        const auto add = [&](int id) {
            _memberIds.push_back(id);
            const std::size_t count = _memberIds.size() - start;
            if (count == kLinearMembers)
                indexed.insert(_memberIds.begin() + static_cast<std::ptrdiff_t>(start), _memberIds.end());
            else if (count > kLinearMembers)
                indexed.insert(id);
        };
        for (int m = 0; m < s->memberCount; ++m) {
            const Decl* d = s->member(m);
            if (d->kind == DeclKind::Var) {
                for (int k = 0; k < d->var()->declaratorCount; ++k) {
                    const int name = d->var()->declarators()[k].name;
                    // An array dimension is an expression checked inside the type's scope, so a
                    // type with one has to keep its names.
                    lookedUp |= d->var()->declarators()[k].dimCount() > 0;
                    const int id = _tokens.nameOf(name);
                    if (has(id))
                        error(name, Diagnostics::Redefinition, "redefinition of member '" + text(name) + "'");
                    else
                        add(id);
                }
            } else if (d->kind == DeclKind::Function) {
                lookedUp = true;
                const int id = _tokens.nameOf(d->function->name);
                // Member functions may be overloaded, so a repeated name is no error here; it is
                // entered once.
                if (!has(id)) add(id);
            }
        }
        // Only interfaces declared earlier are in the map, so a parent that is a struct or comes
        // later is reported as undeclared.
        if (s->parent >= 0) {
            const int parentName = _tokens.nameOf(s->parent);
            const auto found = parentName < 0 ? interfaces.end() : interfaces.find(parentName);
            const std::uint32_t parent = found == interfaces.end() ? 0 : found->second;
            if (parent == 0) {
                error(s->parent, Diagnostics::UndeclaredType, "undeclared interface '" + text(s->parent) + "'");
            } else {
                // The interface came earlier: its names are complete.
                for (std::size_t k = _memberStart[parent - 1]; k < _memberStart[parent]; ++k)
                    _memberIds.push_back(_memberIds[k]);
            }
        }
        // Taken only now, because the insertions above may have moved the vector's storage.
        // Sorting serves the binary search in isMemberOfCurrentType, and unique removes names that
        // the type shares with its interface.
        const auto first = _memberIds.begin() + static_cast<std::ptrdiff_t>(start);
        std::sort(first, _memberIds.end());
        _memberIds.erase(std::unique(first, _memberIds.end()), _memberIds.end());
        // Cutting back to start leaves an empty range for this type, so later lookups in it find
        // nothing.
        if (!lookedUp) _memberIds.resize(start);
        _memberStart[i + 1] = static_cast<std::uint32_t>(_memberIds.size());
        // Unnamed types leave here, after their range has been closed; leaving earlier would give
        // the next type a wrong start.
        if (u.name < 0 || _tokens.nameOf(u.name) < 0) continue;
        const std::size_t id = static_cast<std::size_t>(_tokens.nameOf(u.name));
        if (declared[id] != 0)
            error(u.name, Diagnostics::Redefinition, "redefinition of type '" + text(u.name) + "'");
        else
            declared[id] = static_cast<std::uint32_t>(i + 1);
        if (u.kind == UserKind::Interface) interfaces[static_cast<int>(id)] = static_cast<std::uint32_t>(i + 1);
    }
    _memberIds.shrink_to_fit();
}

// Enters a name at level 0. Variables and functions share one table, so a clash with either is a
// redefinition, and the earlier binding stays.
void Checker::declareGlobalVariable(int nameToken)
{
    const int name = _tokens.nameOf(nameToken);
    Binding& b = binding(name);
    if (b.kind != SymbolKind::None) {
        error(nameToken, Diagnostics::Redefinition, "redefinition of '" + text(nameToken) + "'");
        return;
    }
    b.kind = SymbolKind::Variable;
    b.level = 0;
}

namespace {

// A key that two definitions of the same function share: name, modifiers,
// and per parameter its type and array dimension count. Empty when a type is
// unresolved (that error is reported elsewhere).
void appendNumber(std::string& key, int value, char separator)
{
    // An int needs at most 11 characters, as in -2147483648, so the conversion can't run out of
    // room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    key.append(digits, end);
    key += separator;
}

// What follows the name in a signature; false when a type is unresolved.
bool appendShape(const TokenView& tokens, const FunctionDecl& f, std::string& key)
{
    // Modifiers are part of the key, so versions of a function for different profiles don't clash.
    // The return type, parameter qualifiers and default values are left out: functions that differ
    // only in those share a key.
    for (int i = 0; i < f.modifierCount; ++i) {
        key += tokens.text(f.modifiers()[i]);
        key += ' ';
    }
    key += '(';
    for (int i = 0; i < f.paramCount; ++i) {
        const TypeSpec* t = f.params()[i].type;
        if (t->unresolved) return false;
        // Each parameter adds base:rows:cols:user:dims and a comma. The separators keep
        // neighbouring numbers apart: 1 then 12 gives 1:12: while 11 then 2 gives 11:2:.
        appendNumber(key, static_cast<int>(t->type.base), ':');
        appendNumber(key, t->type.rows, ':');
        appendNumber(key, t->type.cols, ':');
        appendNumber(key, t->type.user, ':');
        // Dimensions written on the type and on the declarator are added up, and only their count
        // matters: a[2] and a[3] both give 1.
        appendNumber(key, t->dimCount + f.params()[i].declarator().dimCount(), ',');
    }
    return true;
}

}  // namespace

// Adds to what the caller passes, so both counts must start at zero.
void Checker::countParameters(const FunctionDecl& f, int& required, int& uniforms)
{
    for (int i = 0; i < f.paramCount; ++i) {
        // The last parameter without a default decides: for (a, b = 1) required is 1, for (a, b =
        // 1, c) it is 3. If each one has a default, it stays at zero.
        if (!f.params()[i].declarator().init()) required = i + 1;
        if (f.params()[i].qualifiers & QualUniform) ++uniforms;
    }
}

// Gives functions with equal modifiers and parameter types the same number, so a record can keep
// an int in place of its declaration. Returns -1 when a parameter type is unresolved.
int Checker::shapeOf(const FunctionDecl& f)
{
    // The same as the last function's (functions come in runs of one kind)
    // is told without writing the text: the words name the modifiers by
    // their name ids and the parameters' types by their fields.
    std::vector<std::uint32_t>& words = _shapeWords;
    words.clear();
    // The modifier count comes first so that modifier ids can't be taken for type fields. Each
    // parameter adds five words: one modifier and two parameters make 1 + 1 + 10 = 12.
    words.push_back(static_cast<std::uint32_t>(f.modifierCount));
    for (int i = 0; i < f.modifierCount; ++i) words.push_back(static_cast<std::uint32_t>(_tokens.nameOf(f.modifiers()[i])));
    for (int i = 0; i < f.paramCount; ++i) {
        const TypeSpec* t = f.params()[i].type;
        // Leaves before _lastShapeWords is touched, so the remembered shape still matches its
        // number.
        if (t->unresolved) return -1;
        words.push_back(static_cast<std::uint32_t>(t->type.base));
        words.push_back(t->type.rows);
        words.push_back(t->type.cols);
        words.push_back(static_cast<std::uint32_t>(t->type.user));
        words.push_back(static_cast<std::uint32_t>(t->dimCount + f.params()[i].declarator().dimCount()));
    }
    if (_lastShape >= 0 && words == _lastShapeWords) return _lastShape;
    // The swap keeps the storage of both vectors for reuse; the old words left in _shapeWords are
    // cleared on the next call.
    _lastShapeWords.swap(words);
    _shapeKey.clear();
    appendShape(_tokens, f, _shapeKey);
    const auto [it, added] = _shapeIds.try_emplace(_shapeKey, static_cast<int>(_shapes.size()));
    // _shapes points at the keys inside the map, so entries must stay in place there for as long
    // as signature reads them.
    if (added) _shapes.push_back(&it->first);
    _lastShape = it->second;
    return it->second;
}

// Gives the same text for a function whether it is still a declaration or only a record, so that a
// definition of one sort can clash with one of the other. Empty when a parameter type is
// unresolved.
std::string Checker::signature(int global) const
{
    const Program& p = _parsed->program;
    const FunctionDecl* f = global < p.declCount ? p.decls[global]->function : nullptr;
    std::string key;
    key.reserve(64);
    // The name's id leads the key because the signatures of all overloaded names share one set.
    appendNumber(key, _tokens.nameOf(declared(global).nameToken), '(');
    if (f) return appendShape(_tokens, *f, key) ? key : std::string();
    const int shape = _recordedBodies[static_cast<std::size_t>(global - p.declCount)].shape;
    if (shape < 0) return std::string();
    key += *_shapes[static_cast<std::size_t>(shape)];
    return key;
}

// The first definition of a name is only remembered by its index. Signatures are built from the
// second one on, which spares the text for names defined once.
void Checker::checkRedefinition(int global, Overloads& o)
{
    if (o.firstBody < 0) {
        o.firstBody = global;
        return;
    }
    if (!o.firstSignatureKept) {
        // The second definition of this name: the first one's signature
        // joins the set now.
        const std::string first = signature(o.firstBody);
        if (!first.empty()) _signatures.insert(first);
        o.firstSignatureKept = true;
    }
    const std::string key = signature(global);
    const int nameToken = declared(global).nameToken;
    // An empty key means an unresolved parameter type; such a definition is not compared, as its
    // type error is reported elsewhere.
    if (!key.empty() && !_signatures.insert(key).second)
        error(nameToken, Diagnostics::Redefinition, "function '" + text(nameToken) + "' is already defined");
}

// Gives declarations and records one form, so that declareFunction need not tell them apart. The
// index must belong to a function. A record comes from a parsed body and so counts as defined.
Checker::Declared Checker::declared(int global) const
{
    const Program& p = _parsed->program;
    if (global < p.declCount) {
        const FunctionDecl* f = p.decls[global]->function;
        Declared out{f->name, f->paramCount, 0, 0, f->body != nullptr};
        countParameters(*f, out.required, out.uniforms);
        return out;
    }
    const RecordedBody& r = _recordedBodies[static_cast<std::size_t>(global - p.declCount)];
    return Declared{r.nameToken, r.params, r.required, r.uniforms, true};
}

// Enters a function in its name's binding. A first declaration with fewer than 63 parameters fits
// in the binding itself; a further one, or a longer one, moves the name to an Overloads entry.
void Checker::declareFunction(int global)
{
    const Declared f = declared(global);
    const int name = _tokens.nameOf(f.nameToken);
    Binding& b = binding(name);
    if (b.kind == SymbolKind::Variable) {
        error(f.nameToken, Diagnostics::Redefinition, "redefinition of '" + text(f.nameToken) + "'");
        return;
    }
    const int required = f.required, uniforms = f.uniforms;
    if (b.kind == SymbolKind::None && f.params < 63) {
        // The first declaration of the name, and for most names the only
        // one: the binding holds what a call needs.
        b.kind = SymbolKind::Function;
        b.level = 0;
        b.required = static_cast<std::uint8_t>(required);
        b.params = static_cast<std::uint8_t>(f.params);
        b.uniforms = static_cast<std::uint8_t>(uniforms);
        // The field has three uses: -1 is a declaration without a body, -2 - global a single
        // definition, and 0 or more an index into _overloads. Global 5 is stored as -7, and -2 -
        // (-7) gives 5 back.
        b.function = f.defined ? -2 - global : -1;
        return;
    }
    Overloads& o = overloadsOf(b);
    // This must follow overloadsOf, which carries over a first definition held in the binding;
    // otherwise the second would be taken for the first.
    if (f.defined) checkRedefinition(global, o);
    // Bit n is set when a call may pass n arguments: one required of three parameters sets bits 1,
    // 2 and 3, the value 14. The bits of several overloads add up.
    for (int n = required; n <= f.params && n < 63; ++n) o.arities |= std::uint64_t(1) << n;
    if (f.params >= 63) {
        // Counts from 63 up have no bit, so the smallest one accepted is kept. With 10 required of
        // 70 parameters, bits 10 to 62 are set and manyFrom becomes 63; with 65 required it
        // becomes 65.
        const int from = required > 63 ? required : 63;
        o.manyFrom = o.manyFrom < 0 || from < o.manyFrom ? from : o.manyFrom;
    }
    if (uniforms > o.mostUniforms) o.mostUniforms = uniforms;
    // Reached when the name's very first declaration has 63 parameters or more and so skipped the
    // short form above.
    if (b.kind == SymbolKind::None) {
        b.kind = SymbolKind::Function;
        b.level = 0;
    }
}

// Returns the name's Overloads entry, creating it when needed from what the binding held. The
// reference points into a vector, so it must not be kept across another call that may add an
// entry.
Checker::Overloads& Checker::overloadsOf(Binding& b)
{
    if (b.function < 0) {
        Overloads o;
        if (b.kind == SymbolKind::Function) {
            // The one declaration so far, as the binding held it.
            for (int n = b.required; n <= b.params; ++n) o.arities |= std::uint64_t(1) << n;
            o.mostUniforms = b.uniforms;
            // Undoes the -2 - global encoding, so that a later definition is compared with this
            // one.
            if (b.function <= -2) o.firstBody = -2 - b.function;
        }
        b.function = static_cast<int>(_overloads.size());
        _overloads.push_back(o);
    }
    return _overloads[static_cast<std::size_t>(b.function)];
}

// Tells whether some declaration of the function accepts this many arguments. Only counts below 63
// are tested by shifting, which keeps the shift within the 64-bit mask.
bool Checker::takes(const Binding& function, int argCount) const
{
    if (function.function < 0) return argCount >= function.required && argCount <= function.params;
    const Overloads& o = _overloads[static_cast<std::size_t>(function.function)];
    return argCount < 63 ? (o.arities >> argCount) & 1 : (o.manyFrom >= 0 && argCount >= o.manyFrom);
}

int Checker::mostUniforms(const Binding& function) const
{
    if (function.function < 0) return function.uniforms;
    return _overloads[static_cast<std::size_t>(function.function)].mostUniforms;
}

// Declares the global names before a body is looked at, so a function may use globals that follow
// it. Going in source order makes the later of two clashing names the one reported.
void Checker::collectGlobals()
{
    const Program& p = _parsed->program;
    eachGlobal([&](int i) {
        if (i >= p.declCount) {
            declareFunction(i);
            return;
        }
        const Decl* d = p.decls[i];
        // Covers plain variables and those declared along with a struct, as in struct S { ... } s;
        // a block with an instance name also comes here, and its members stay out of the global
        // scope.
        if ((d->kind == DeclKind::Var || d->kind == DeclKind::Struct) && d->var()) {
            for (int k = 0; k < d->var()->declaratorCount; ++k) declareGlobalVariable(d->var()->declarators()[k].name);
        } else if (d->kind == DeclKind::Struct && d->structure()->kind == UserKind::Buffer) {
            // A uniform block without an instance name puts its members in
            // the global scope.
            const StructDecl* block = d->structure();
            for (int m = 0; m < block->memberCount; ++m)
                if (block->member(m)->kind == DeclKind::Var)
                    for (int k = 0; k < block->member(m)->var()->declaratorCount; ++k)
                        declareGlobalVariable(block->member(m)->var()->declarators()[k].name);
        } else if (d->kind == DeclKind::Function) {
            declareFunction(i);
        }
    });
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

// Declares a name in the innermost scope. Hiding a name of an outer level is allowed; a second
// declaration at the same level is an error and leaves the first in force.
void Checker::declareLocal(int nameToken, SymbolKind kind)
{
    const int name = _tokens.nameOf(nameToken);
    Binding& b = binding(name);
    if (b.level == _level && b.kind != SymbolKind::None) {
        error(nameToken, Diagnostics::Redefinition, "redefinition of '" + text(nameToken) + "'");
        return;
    }
    // The whole old binding is saved before it is changed. If the local hides a function, the
    // function's counts and overload index come back with popScope.
    _undo.push_back(Undo{name, b});
    b.kind = kind;
    b.level = _level;
}

bool Checker::isMemberOfCurrentType(int name) const
{
    // A negative index means that no type is being checked, so no name can be a member.
    if (_currentType < 0) return false;
    const auto first = _memberIds.begin() + static_cast<std::ptrdiff_t>(_memberStart[static_cast<std::size_t>(_currentType)]);
    const auto end = _memberIds.begin() + static_cast<std::ptrdiff_t>(_memberStart[static_cast<std::size_t>(_currentType) + 1]);
    return std::binary_search(first, end, name);
}

// ------------------------------------------------------------ declarations

void Checker::checkType(const TypeSpec* type)
{
    if (!type) return;
    if (type->unresolved)
        error(type->token, Diagnostics::UndeclaredType, "undeclared type '" + text(type->token) + "'");
}

// Checks one declaration, global or local. Names of globals were declared by collectGlobals, so
// only locals are declared on this path.
void Checker::checkDecl(const Decl* d, bool global)
{
    if (_recording && (d->kind == DeclKind::Struct || d->kind == DeclKind::Typedef)) {
        // A local type: its members need the whole tree.
        _recordingFailed = true;
        return;
    }
    switch (d->kind) {
    case DeclKind::Var:
        checkVarDecl(d->var(), global);
        break;
    case DeclKind::Function: {
        // The owner is saved and restored around a global function, so its errors and calls are
        // filed under its name and what follows is not.
        const int savedOwner = _owner;
        // The declaration's token is the function's name.
        if (global) _owner = _tokens.nameOf(d->token);
        // A function that was recorded but kept its declaration is finished from its events.
        // Prototypes and bodies that could not be recorded are walked here.
        if (const RecordedBody* recorded = global ? recordedBody(d->token) : nullptr)
            replay(*recorded);
        else
            checkFunction(d->function);
        _owner = savedOwner;
        break;
    }
    case DeclKind::Struct:
        checkStruct(d->structure());
        if (d->var()) checkVarDecl(d->var(), global);
        break;
    case DeclKind::Typedef:
        if (d->structure()) checkStruct(d->structure());
        if (d->var()) checkType(d->var()->type);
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
        const Declarator& d = v->declarators()[i];
        for (int k = 0; k < d.dimCount(); ++k)
            if (d.dims()[k]) checkExpr(d.dims()[k]);
        checkAnnotations(d.annotations(), d.annotationCount());
        if (d.init()) checkExpr(d.init());
        // The name is declared after its own initializer is checked: in float x = x; the
        // right-hand x is looked up outside. Later declarators of the same statement do see it, as
        // in float a = 1, b = a;.
        if (!global) declareLocal(d.name, SymbolKind::Variable);
    }
}

// Used both for recording and for direct checks; the difference lies in error, checkName and the
// calls below. Scopes are pushed and popped in pairs, so the bindings are afterwards as they were
// before.
void Checker::checkFunction(const FunctionDecl* f)
{
    checkType(f->returnType);
    for (int i = 0; i < f->modifierCount; ++i) {
        const std::string_view m = _tokens.text(f->modifiers()[i]);
        if (!findProfile(m) && !isFunctionModifier(m))
            error(f->modifiers()[i], Diagnostics::UnknownProfile,
                  "unknown profile or modifier '" + std::string(m) + "'");
    }
    pushScope();
    for (int i = 0; i < f->paramCount; ++i) {
        const ParamDecl& p = f->params()[i];
        checkType(p.type);
        // A default value is checked before its own parameter is declared, so in a definition it
        // can refer to the parameters before it but not to itself.
        if (p.declarator().init()) checkExpr(p.declarator().init());
        // Without a body nothing can refer to the parameters, so a prototype doesn't declare them
        // and may repeat a name.
        if (f->body) declareLocal(p.declarator().name, SymbolKind::Parameter);
    }
    if (f->body) {
        // The body's block shares the parameters' scope level for
        // redefinition purposes, as in C.
        const Stmt* body = f->body;
        // The statements are visited one by one, since checkStmt on the block would open another
        // scope and let a local redeclare a parameter unnoticed.
        for (int i = 0; i < body->count; ++i) checkStmt(body->list[i]);
    }
    popScope();
}

// Members are not declared as bindings: while _currentType is set, resolveName and resolveCall
// find them in the member table, so a member function can use members that come after it.
void Checker::checkStruct(const StructDecl* s)
{
    const int saved = _currentType;
    _currentType = s->user;
    for (int i = 0; i < s->memberCount; ++i) {
        const Decl* m = s->member(i);
        if (m->kind == DeclKind::Var) {
            checkType(m->var()->type);
            for (int k = 0; k < m->var()->declaratorCount; ++k) {
                const Declarator& d = m->var()->declarators()[k];
                for (int j = 0; j < d.dimCount(); ++j)
                    if (d.dims()[j]) checkExpr(d.dims()[j]);
                if (d.init())
                    error(d.name, Diagnostics::MemberInitializer,
                          "initialization of struct member '" + text(d.name) + "' is not allowed");
            }
        } else if (m->kind == DeclKind::Function) {
            checkFunction(m->function);
        }
    }
    // The previous type is put back, not simply cleared, because a struct can be checked while
    // another one is current.
    _currentType = saved;
}

// Annotation names need to be unique only within their own list; they are kept in a local set and
// don't enter the bindings.
void Checker::checkAnnotations(const Annotation* list, int count)
{
    std::unordered_set<int> seen;
    for (int i = 0; i < count; ++i) {
        checkType(list[i].type);
        if (!seen.insert(_tokens.nameOf(list[i].name)).second)
            error(list[i].name, Diagnostics::Redefinition, "redefinition of annotation '" + text(list[i].name) + "'");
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

// Checks state names and indices against the registry if there is an enabled one. Without it they
// are accepted as written, but the expressions are still checked.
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
                // Only a literal index can be compared with the range here: a state with 8
                // elements takes 0 to 7, and a literal 8 is reported. A computed index just has
                // its names checked.
                error(s.name, Diagnostics::StateIndex, "state '" + std::string(name) + "' takes no index");
            } else if (s.index && s.index->kind == ExprKind::IntLiteral &&
                       (s.index->number < 0 || s.index->number >= state->elements)) {
                error(s.name, Diagnostics::StateIndex,
                      "index " + text(s.index->token) + " out of range for state '" + std::string(name) + "'");
            }
        }
        // The index is checked without the state context, while the value gets it, so that
        // enumerant names are accepted in the value.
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
    case StmtKind::Default:
        return;
    case StmtKind::Case:
        checkExpr(s->expr);
        return;
    case StmtKind::Switch:
        checkExpr(s->expr);
        checkStmt(s->body);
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
        // Each branch has its own scope even without braces, so a declaration that forms the whole
        // branch is not visible in the other branch or after the statement.
        pushScope();
        checkStmt(s->body);
        popScope();
        pushScope();
        checkStmt(s->elseBody);
        popScope();
        return;
    case StmtKind::For:
        // The outer scope holds the loop variable, the inner one the body, so the body may hide
        // the loop variable. The condition and step are checked before the body and don't see its
        // names.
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
        // The two loops differ in when the condition is checked: for do it comes after the body's
        // scope is closed, so names declared in the body are unknown in it.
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
        // Leaves the switch to have the operands checked by the loop at the end, as for the
        // operators.
        break;
    case ExprKind::Member: {
        const Expr* root = e->kids()[0];
        while (root->kind == ExprKind::Member || root->kind == ExprKind::Index) root = root->kids()[0];
        if (_glStateName >= 0 && root->kind == ExprKind::Name && _tokens.nameOf(root->token) == _glStateName) {
            checkGlStatePath(e, context);
            return;
        }
        checkExpr(e->kids()[0], context);
        return;
    }
    case ExprKind::SamplerState:
        checkStates(e->states, e->count, ValueContext::SamplerState);
        return;
    case ExprKind::Compile:
        checkCompile(e);
        return;
    default:
        break;
    }
    for (int i = 0; i < e->count; ++i) checkExpr(e->kids()[i], context);
}

void Checker::checkName(const Expr* e, ValueContext context)
{
    if (_recording) {
        // Only locals are known yet: any other name waits for the globals.
        const int name = _tokens.nameOf(e->token);
        // The context goes into the event, because replay needs it to tell a state's enumerant
        // from an undeclared name.
        if (name >= 0 && _bindings[static_cast<std::size_t>(name)].kind == SymbolKind::None)
            record(EventKind::Name, e->token, 0, context);
        return;
    }
    resolveName(e->token, context);
}

// True only if the token names glstate and no declaration in force hides it.
bool Checker::isGlState(int token) const
{
    const int name = _tokens.nameOf(token);
    return name >= 0 && name == _glStateName && _bindings[static_cast<std::size_t>(name)].kind == SymbolKind::None;
}

void Checker::checkGlStatePath(const Expr* outer, ValueContext context)
{
    // The chain from glstate outwards: glstate . light [0] . position . xyz
    std::vector<const Expr*> chain;
    const Expr* e = outer;
    // Collects the steps from the outside in, so the loop below runs backwards to start next to
    // glstate.
    for (; e->kind == ExprKind::Member || e->kind == ExprKind::Index; e = e->kids()[0]) chain.push_back(e);
    const Expr* root = e;
    checkName(root, context);
    // -1 stands for glstate itself, where the search for the first member starts. In the example
    // above, light leads on to position, which is a leaf, and xyz is then skipped.
    int member = -1;
    bool atLeaf = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Expr* step = *it;
        if (step->kind == ExprKind::Index) {
            // Index expressions are checked even after a leaf or an unknown member, since they may
            // hold names of their own.
            checkExpr(step->kids()[1], context);
            continue;
        }
        if (atLeaf) continue;  // a swizzle or a row of a matrix
        const GlStateMember* found = findGlStateMember(member, _tokens.text(step->token));
        if (!found) {
            // A global named glstate may still turn up, so the event keeps the tokens of both the
            // member and the root, and replay decides. If a local already hides it, there is
            // nothing to record.
            if (_recording) {
                const int name = _tokens.nameOf(root->token);
                if (_bindings[static_cast<std::size_t>(name)].kind == SymbolKind::None)
                    record(EventKind::GlStateMember, step->token, root->token);
            } else if (isGlState(root->token)) {
                error(step->token, Diagnostics::UndeclaredIdentifier,
                      "'glstate' has no member '" + text(step->token) + "'");
            }
            // Treating the unknown member as a leaf limits the path to one error, whatever follows
            // it.
            atLeaf = true;
            continue;
        }
        member = glStateIndex(found);
        atLeaf = found->leaf();
    }
}

// Looks a name up in order: bindings, glstate, members of the current type, this, and enumerants
// in a state's value. What none of them knows is an undeclared identifier.
void Checker::resolveName(int token, ValueContext context)
{
    const int name = _tokens.nameOf(token);
    if (name < 0) return;
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    // Naming a function counts as a use even without a call, so it is reachable and the errors
    // inside it are listed.
    if (b.kind == SymbolKind::Function && b.level == 0) noteUse(name);
    if (b.kind != SymbolKind::None) return;
    if (name == _glStateName) return;
    if (isMemberOfCurrentType(name)) return;
    if (_currentType >= 0 && _tokens.text(token) == "this") return;
    if (context != ValueContext::Code) {
        // Enumerants of state values (LEqual, SrcAlpha, NULL ...). Without a
        // registered catalogue any name is taken as an enumerant.
        if (!_states || !_states->enabled() || _states->isEnumerant(_tokens.text(token))) return;
    }
    error(token, Diagnostics::UndeclaredIdentifier, "undeclared identifier '" + text(token) + "'");
}

void Checker::checkCall(const Expr* e, ValueContext context)
{
    const Expr* callee = e->kids()[0];
    // Kid 0 is the callee and the rest are the arguments, so f(a, b) has a count of 3 and passes
    // 2.
    const int argCount = e->count - 1;
    for (int i = 1; i < e->count; ++i) checkExpr(e->kids()[i], context);
    if (callee->kind == ExprKind::Member) {
        checkExpr(callee->kids()[0], context);  // method call: the object must exist
        return;
    }
    if (callee->kind != ExprKind::Name) return;
    if (_recording && binding(_tokens.nameOf(callee->token)).kind == SymbolKind::None) {
        // Not a local: what it calls is known once the globals are.
        record(EventKind::Call, callee->token, argCount);
        return;
    }
    resolveCall(callee->token, argCount);
}

// Decides what a called name means. A variable is an error, a member of the current type is
// accepted whatever the count, and otherwise the library and the program's own functions are both
// consulted.
void Checker::resolveCall(int token, int argCount)
{
    const int name = _tokens.nameOf(token);
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    if (b.kind == SymbolKind::Variable || b.kind == SymbolKind::Parameter) {
        error(token, Diagnostics::UndeclaredFunction, "'" + text(token) + "' is not a function");
        return;
    }
    if (isMemberOfCurrentType(name)) return;
    const IntrinsicInfo* intrinsic = intrinsicOf(name, token);
    bool arityOk = intrinsic && argCount >= intrinsic->minArgs &&
                   (intrinsic->maxArgs == 255 || argCount <= intrinsic->maxArgs);
    // A program's function adds to a library function of the same name and doesn't replace it: the
    // call is fine if either takes this many arguments.
    if (b.kind == SymbolKind::Function) {
        // Noted before the count is judged, so a call with a wrong count still makes the function
        // reachable.
        noteUse(name);
        if (takes(b, argCount)) arityOk = true;
    } else if (!intrinsic) {
        error(token, Diagnostics::UndeclaredFunction, "undeclared function '" + text(token) + "'");
        return;
    }
    if (!arityOk)
        error(token, Diagnostics::ArgumentCount,
              "no overload of '" + text(token) + "' takes " + std::to_string(argCount) +
                  (argCount == 1 ? " argument" : " arguments"));
}

const IntrinsicInfo* Checker::intrinsicOf(int name, int token)
{
    // Looked up once per name: calls repeat the same few functions.
    static const IntrinsicInfo notYet{0, 0};
    // Growing the table may move it, so this has to come before the reference to the slot is
    // taken.
    if (_intrinsics.size() < _bindings.size()) _intrinsics.resize(_bindings.size(), &notYet);
    const IntrinsicInfo*& slot = _intrinsics[static_cast<std::size_t>(name)];
    if (slot == &notYet) slot = findIntrinsic(_tokens.text(token));
    return slot;
}

// Checks the profile, the arguments and then the entry function. Here token is the profile, aux
// the entry's name, and the kids are the arguments.
void Checker::checkCompile(const Expr* e)
{
    if (_recording) {
        // The entry function is a global.
        _recordingFailed = true;
        return;
    }
    if (!findProfile(_tokens.text(e->token)))
        error(e->token, Diagnostics::UnknownProfile, "unknown profile '" + text(e->token) + "'");
    for (int i = 0; i < e->count; ++i) checkExpr(e->kids()[i]);
    const int name = _tokens.nameOf(e->aux);
    const Binding& b = _bindings[static_cast<std::size_t>(name)];
    // The level test keeps out names that are not global.
    if (b.kind != SymbolKind::Function || b.level != 0) {
        error(e->aux, Diagnostics::UndeclaredFunction, "undeclared entry function '" + text(e->aux) + "'");
        return;
    }
    // When no function is current, this makes the entry a root of the call graph, so the errors in
    // it and in what it calls are listed.
    noteUse(name);
    // The arguments feed the entry's uniform parameters in order.
    const int mostUniforms = this->mostUniforms(b);
    // Passing fewer arguments than there are uniform parameters is accepted. With overloads the
    // largest uniform count is the limit: for overloads with 1 and 2 uniforms, 3 arguments are too
    // many.
    if (e->count > mostUniforms)
        error(e->aux, Diagnostics::ArgumentCount,
              "too many arguments to entry function '" + text(e->aux) + "' (" + std::to_string(e->count) +
                  " given, " + std::to_string(mostUniforms) + " uniform parameters)");
}

}  // namespace cgfx
