#pragma once

#include <cstddef>

#include "lex/Token.h"

namespace cgfx {

// Receives the preprocessed tokens of a run one at a time, in order; the last
// one is an EndOfInput token. A token's text stays valid as long as the
// preprocessor and the source it ran on.
class TokenSink {
public:
    virtual ~TokenSink() = default;
    virtual void take(const Token& token) = 0;
    // `count` tokens in order, as if taken one by one: the preprocessor hands
    // on runs of plain tokens this way, one call for many.
    virtual void takeRun(const Token* tokens, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) take(tokens[i]);
    }
};

}  // namespace cgfx
