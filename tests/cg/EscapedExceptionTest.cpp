// An exception that escapes the body of an API call never crosses the C
// boundary: the call gives its null result, and the error says what
// happened. Running out of memory is CG_MEMORY_ALLOC_ERROR; anything else is
// a fault of the runtime, CG_INTERNAL_ERROR, never reported as memory.
// The exceptions come from an error callback that throws once, during a
// compilation that fails.
#include <functional>
#include <new>
#include <stdexcept>

#include "CgTestSupport.h"

namespace {

std::function<void()> throwOnce;

void throwingCallback()
{
    if (!throwOnce) return;
    std::function<void()> thrower = std::move(throwOnce);
    throwOnce = nullptr;
    thrower();
}

class EscapedException : public CgTest {};

}  // namespace

TEST_F(EscapedException, IsReportedAsTheErrorItStandsFor)
{
    struct Case {
        const char* what;
        std::function<void()> thrower;
        CGerror expected;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, CG_MEMORY_ALLOC_ERROR},
        {"a logic fault", [] { throw std::logic_error("unexpected"); }, CG_INTERNAL_ERROR},
        {"not an exception class", [] { throw 7; }, CG_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cgSetErrorCallback(&throwingCallback);
        throwOnce = c.thrower;
        EXPECT_EQ(cgCreateEffect(context, "float f = ;\n", nullptr), nullptr);
        cgSetErrorCallback(nullptr);
        EXPECT_EQ(cgGetError(), c.expected);
    }
}
