#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "front/Diagnostics.h"
#include "lex/Token.h"

namespace cgfx {

// Evaluates the operand of #if / #elif once `defined` and the macros are
// replaced: an integer constant expression with C's operators and
// precedence, in 64-bit arithmetic that wraps instead of overflowing.
// Remaining identifiers count as 0 (true as 1). Returns nothing after
// reporting an error at `where`.
std::optional<std::int64_t> evaluateConditional(const std::vector<Token>& tokens,
                                                const SourceLocation& where,
                                                Diagnostics& diagnostics);

}  // namespace cgfx
