#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lex/Token.h"

namespace cgfx {

struct Macro {
    std::string name;
    bool functionLike = false;
    std::vector<std::string> parameters;
    std::vector<Token> body;
    // For each body token: the index of the parameter it names, or -1.
    std::vector<int> parameterIndex;
    SourceLocation definedAt;
    // Set while the macro's own expansion is being rescanned, so that a
    // self-referential macro is not expanded again.
    bool disabled = false;
};

// The macros defined so far in one preprocessing run.
class MacroTable {
public:
    // Defines or replaces `macro` (a redefinition takes the new body).
    void define(Macro macro);
    void undefine(std::string_view name);
    // Shared so that an expansion in progress keeps its macro alive across a
    // #undef or #define met while reading the arguments of a call.
    std::shared_ptr<Macro> find(std::string_view name) const;
    bool isDefined(std::string_view name) const { return _macros.find(name) != _macros.end(); }
    bool empty() const { return _macros.empty(); }
    // The nameFilterBit() of every name defined: a word whose bit is clear
    // names no macro.
    std::uint64_t nameFilter() const { return _nameFilter; }

private:
    // Looked up by the token texts, which are views.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::shared_ptr<Macro>, NameHash, std::equal_to<>> _macros;
    std::uint64_t _nameFilter = 0;
    std::array<int, 64> _namesPerBit{};  // names defined, by filter bit
};

}  // namespace cgfx
