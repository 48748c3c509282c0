#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ast/Ast.h"
#include "parse/TokenView.h"

namespace cgfx {

// A constant of up to 16 components (a matrix at most).
struct ConstValue {
    enum class Kind : std::uint8_t { Int, Float, Bool };
    Kind kind = Kind::Int;
    int count = 0;
    double c[16] = {};
};

// Evaluates initializers, annotation values and array sizes as constants:
// literals, constructors, casts, arithmetic with C integer rules (1/2 is 0),
// swizzles, a few library functions, and names of globals with constant
// initializers (taking their initial value).
class ConstantEvaluator {
public:
    struct Global {
        const TypeSpec* type = nullptr;
        const Declarator* declarator = nullptr;
    };

    explicit ConstantEvaluator(const TokenView& tokens) : _tokens(tokens) {}
    // The globals, for references to other globals: `byName` gives for each
    // name id the position of its global in `globals`, or -1. An effect of
    // many names has few globals: four bytes a name, the rest per global.
    void setGlobals(std::vector<int> byName, std::vector<Global> globals)
    {
        _globalOf = std::move(byName);
        _globals = std::move(globals);
        _memo.assign(_globals.size(), Memo{});
        _values.clear();
    }

    bool evaluate(const Expr* e, ConstValue& out);
    // Appends the components of an initializer (brace lists flattened).
    bool flatten(const Expr* e, std::vector<double>& out);
    bool text(const Expr* e, std::string& out);
    bool integer(const Expr* e, long long& out);

private:
    static constexpr int kMaxDepth = 2000;
    bool evaluateNode(const Expr* e, ConstValue& out);
    bool evaluateName(const Expr* e, ConstValue& out);
    bool evaluateCall(const Expr* e, ConstValue& out);
    bool evaluateBinary(const Expr* e, ConstValue& out);
    bool convert(ConstValue& v, const TypeRef& to, bool smear);

    // Each global is evaluated once: later references reuse the value, so
    // globals built from globals cost linear time, and a cycle fails. The
    // memo of a global is small and its value kept apart: an effect of many
    // globals names few of them in other initializers, and a value per
    // global (136 bytes) made the memo of a large effect larger than the
    // caches, filled afresh for every compile.
    struct Memo {
        enum class State : std::uint8_t { Unknown, Busy, Done, Failed };
        State state = State::Unknown;
        std::uint32_t value = 0;  // in _values, once Done
    };

    const TokenView& _tokens;
    const Global* global(int name) const;

    std::vector<int> _globalOf;     // per name id
    std::vector<Global> _globals;
    std::vector<Memo> _memo;        // per global
    std::vector<ConstValue> _values;  // of the globals evaluated by name
    int _depth = 0;  // recursion depth of evaluate, bounded
};

}  // namespace cgfx
