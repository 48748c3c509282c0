#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace cgfx {

// The semantic of a parameter, as cgGetParameterSemantic hands it out: a
// text ending in a zero byte. Semantics are short, but many that effects
// use are longer than a standard string holds in place
// ("WORLDVIEWPROJECTION", "WORLDVIEWINVERSETRANSPOSE"), and a block of its
// own for each is an allocation per parameter, and a miss of its own for
// every walk that reads semantics. Up to kInPlace characters are kept in
// the parameter; a longer one gets a block. A semantic holds no zero byte
// (it is a name).
class ParameterSemantic {
public:
    static constexpr std::size_t kInPlace = 31;

    ParameterSemantic() = default;
    ParameterSemantic(const ParameterSemantic& other) { assign(other.view()); }
    ParameterSemantic& operator=(const ParameterSemantic& other)
    {
        if (this != &other) assign(other.view());
        return *this;
    }
    ParameterSemantic& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }

    const char* c_str() const { return _long ? _long.get() : _inPlace; }
    std::string_view view() const { return std::string_view(c_str()); }
    bool empty() const { return *c_str() == '\0'; }
    bool operator==(std::string_view text) const { return view() == text; }

private:
    void assign(std::string_view text)
    {
        std::unique_ptr<char[]> longer;
        char* to = _inPlace;
        if (text.size() > kInPlace) {
            longer = std::make_unique<char[]>(text.size() + 1);
            to = longer.get();
        }
        // `text` may be this semantic's own: copied before the old block goes.
        if (!text.empty()) std::memmove(to, text.data(), text.size());
        to[text.size()] = '\0';
        _long = std::move(longer);
    }

    std::unique_ptr<char[]> _long;  // a semantic longer than kInPlace, else null
    char _inPlace[kInPlace + 1] = {};
};

}  // namespace cgfx
