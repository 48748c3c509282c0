// One effect compile for the C API: preprocess, parse, check and reflect.
#include "api/Compiler.h"

#include "ast/Arena.h"
#include "check/Checker.h"
#include "front/Diagnostics.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "preprocess/Preprocessor.h"
#include "reflect/Reflector.h"

namespace cgfx {

std::unique_ptr<Effect> compileEffect(Context& context, std::string_view source, const std::string& path,
                                      const char* const* args, std::string& listing)
{
    Diagnostics diagnostics;
    Preprocessor preprocessor(diagnostics, includeResolverSearching(includeDirectoriesOf(args)));
    // The preprocessor hands its tokens straight to the parser's list: the
    // full tokens are never all in memory at once.
    TokenView view;
    view.reserve(source.size() / 2 + 16);
    preprocessor.run(source, path, view);
    view.finish();
    Arena arena;
    Checker checker(view, &context.states, diagnostics);
    Parser parser(view, arena, diagnostics);
    parser.setBodyListener(&checker);
    const ParseResult parsed = parser.parse();
    checker.run(parsed);
    std::unique_ptr<Effect> effect;
    if (!diagnostics.hasErrors()) {
        effect = std::make_unique<Effect>();
        effect->context = &context;
        Reflector reflector(view, parsed, diagnostics);
        reflector.build(*effect);
    }
    listing = diagnostics.listing();
    if (diagnostics.hasErrors()) return nullptr;
    return effect;
}

}  // namespace cgfx
