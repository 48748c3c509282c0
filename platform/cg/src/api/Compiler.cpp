// One effect compile for the C API: preprocess, parse, check and reflect.
#include "api/Compiler.h"

#include "ast/Arena.h"
#include "check/Checker.h"
#include "front/BlockCache.h"
#include "front/Diagnostics.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "preprocess/Preprocessor.h"
#include "reflect/Reflector.h"

namespace cgfx {
namespace {

// The front end and the reflection: the tokens, the names and the tree live
// only as long as this runs.
std::unique_ptr<Effect> reflectEffect(Context& context, std::string_view source, const std::string& path,
                                      const char* const* args, Diagnostics& diagnostics)
{
    // Destroyed last: the blocks that the compile gave back are kept for
    // the next one, those it did not take are freed.
    BlockCache::Compile compile;
    // The listing: the preprocessor's errors, then those of the parser and
    // the checks, which read its tokens while it runs.
    Diagnostics parsing;
    Preprocessor preprocessor(diagnostics, includeResolverSearching(includeDirectoriesOf(args)));
    // The parser pulls the tokens from the preprocessor as it reads on, and
    // the tokens of each body that the checks have walked go again: the
    // list holds the declarations' tokens and a few read ahead. Its room,
    // reserved for the whole input, costs only what is used.
    TokenView view;
    preprocessor.start(source, path);
    const std::size_t expectedTokens = source.size() / 2 + 16;
    view.pullFrom(preprocessor, expectedTokens);
    Arena arena;
    ParseResult parsed;
    {
        // The parser's and the checker's tables (a few per name) and the
        // function declarations go before the reflection is built, so that
        // a compile never holds both: nothing after the checks reads them.
        Arena functions;
        Checker checker(view, &context.states, parsing);
        checker.reserveFor(expectedTokens);
        Parser parser(view, arena, parsing);
        parser.reserveFor(expectedTokens);
        parser.setBodyListener(&checker);
        parser.setFunctionArena(&functions);
        parsed = parser.parse();
        view.drain();
        checker.run(parsed);
    }
    forgetFunctions(parsed);
    diagnostics.append(parsing);
    if (diagnostics.hasErrors()) return nullptr;
    auto effect = std::make_unique<Effect>();
    effect->context = &context;
    Reflector reflector(view, parsed, diagnostics);
    reflector.build(*effect);
    if (diagnostics.hasErrors()) return nullptr;
    return effect;
}

}  // namespace

std::unique_ptr<Effect> compileEffect(Context& context, std::string_view source, const std::string& path,
                                      const char* const* args, std::string& listing)
{
    Diagnostics diagnostics;
    std::unique_ptr<Effect> effect = reflectEffect(context, source, path, args, diagnostics);
    listing = diagnostics.listing();
    // The user types' numbers and lookup tables are made once the tokens,
    // names and tree have gone, in the memory those gave back.
    if (effect) numberUserTypes(*effect);
    return effect;
}

}  // namespace cgfx
