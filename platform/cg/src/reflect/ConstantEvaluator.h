#pragma once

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
        int memo = -1;  // slot of its memo, set by setGlobals
    };

    explicit ConstantEvaluator(const TokenView& tokens) : _tokens(tokens) {}
    // Globals by name id, for references to other globals.
    // Globals by name id; their memo slots are numbered here.
    void setGlobals(std::vector<Global>* globals)
    {
        _globals = globals;
        std::size_t count = 0;
        if (globals)
            for (Global& g : *globals)
                if (g.declarator) g.memo = static_cast<int>(count++);
        _memo.assign(count, Memo{});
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
    // globals built from globals cost linear time, and a cycle fails.
    struct Memo {
        enum class State : std::uint8_t { Unknown, Busy, Done, Failed };
        State state = State::Unknown;
        ConstValue value;
    };

    const TokenView& _tokens;
    const std::vector<Global>* _globals = nullptr;
    std::vector<Memo> _memo;
    int _depth = 0;  // recursion depth of evaluate, bounded
};

}  // namespace cgfx
