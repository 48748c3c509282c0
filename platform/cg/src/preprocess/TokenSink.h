#pragma once

#include "lex/Token.h"

namespace cgfx {

// Receives the preprocessed tokens of a run one at a time, in order; the last
// one is an EndOfInput token. A token's text stays valid as long as the
// preprocessor and the source it ran on.
class TokenSink {
public:
    virtual ~TokenSink() = default;
    virtual void take(const Token& token) = 0;
};

}  // namespace cgfx
