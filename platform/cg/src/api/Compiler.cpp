#include "api/Compiler.h"

#include "ast/Arena.h"
#include "check/Checker.h"
#include "front/Diagnostics.h"
#include "front/Preprocessor.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "reflect/Reflector.h"

namespace cgfx {

std::unique_ptr<Effect> compileEffect(Context& context, const std::string& source, const std::string& path,
                                      std::string& listing)
{
    Diagnostics diagnostics;
    Preprocessor preprocessor(diagnostics);
    std::vector<Token> tokens = preprocessor.run(source, path);
    if (tokens.empty() || tokens.back().kind != TokenKind::EndOfInput) {
        Token end;
        if (!tokens.empty()) end.location = tokens.back().location;
        tokens.push_back(end);
    }
    TokenView view(tokens);
    Arena arena;
    Parser parser(view, arena, diagnostics);
    const ParseResult parsed = parser.parse();
    Checker checker(view, parsed, &context.states, diagnostics);
    checker.run();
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
