// Techniques, passes and state blocks (also the body of sampler_state).
#include "parse/Parser.h"

namespace cgfx {

// technique := 'technique' [ word ] [ annotations ] '{' { pass } '}' [ ';' ]
Decl* Parser::parseTechnique()
{
    TechniqueDecl* t = _arena.make<TechniqueDecl>();
    t->keyword = advance();
    if (atWord()) t->name = advance();
    if (atPunct(Punct::Less)) parseAnnotations(t->annotations, t->annotationCount);
    expect(Punct::LBrace, "'{'");
    // Read just past the '{', so this is the level inside the technique, which skipStatement needs
    // to find where a broken pass stops.
    const int depth = lx().depth;
    std::vector<PassDecl> passes;
    while (!atPunct(Punct::RBrace)) {
        // Tested outside the try: raised inside it, the error would be caught below and the loop
        // would meet the same end of input again.
        if (atEnd()) syntaxError("'}'");
        const Marks before = marks();
        try {
            if (!atKeyword(Keyword::Pass)) syntaxError("'pass'");
            // A fresh pass for each round, stored only after parsePass returns, so a pass that
            // fails halfway leaves nothing in the list.
            PassDecl p;
            parsePass(p);
            passes.push_back(p);
        } catch (const Abort&) {
            restore(before);
            skipStatement(depth);
        }
    }
    advance();
    accept(Punct::Semi);
    // The vector dies with this call, so the tree gets an arena copy.
    t->passes = _arena.copy(passes);
    t->passCount = static_cast<int>(passes.size());
    Decl* d = _arena.make<Decl>(DeclKind::Technique);
    d->token = t->keyword;
    d->technique = t;
    return d;
}

// pass := 'pass' [ word ] [ annotations ] state-block [ ';' ]
void Parser::parsePass(PassDecl& pass)
{
    pass.keyword = advance();
    if (atWord()) pass.name = advance();
    if (atPunct(Punct::Less)) parseAnnotations(pass.annotations, pass.annotationCount);
    parseStateBlock(pass.states, pass.stateCount);
    accept(Punct::Semi);
}

// state-block := '{' { ';' | state-assignment } '}'
// state-assignment := word [ '[' expression ']' ] '=' state-value ';'
void Parser::parseStateBlock(StateAssignment*& list, int& count)
{
    expect(Punct::LBrace, "'{'");
    const int depth = lx().depth;
    std::vector<StateAssignment> states;
    while (!atPunct(Punct::RBrace)) {
        if (atEnd()) syntaxError("'}'");
        const Marks before = marks();
        try {
            // An empty statement is legal here and adds no entry, so `{ ; ; }` gives a count of 0.
            if (accept(Punct::Semi)) continue;
            StateAssignment s;
            s.name = expectWord("a state name");
            if (accept(Punct::LBracket)) {
                s.index = parseExpression();
                expect(Punct::RBracket, "']'");
            }
            expect(Punct::Assign, "'='");
            // The value is also kept as a half-open token range: if `<tex>` starts at token 7,
            // valueFirst is 7 and valueEnd is 10, the position of the ';'.
            s.valueFirst = _pos;
            s.value = parseStateValue();
            s.valueEnd = _pos;
            expect(Punct::Semi, "';'");
            states.push_back(s);
        } catch (const Abort&) {
            restore(before);
            skipStatement(depth);
        }
    }
    advance();
    list = _arena.copy(states);
    count = static_cast<int>(states.size());
}

// state-value := '<' word '>' | assignment
Expr* Parser::parseStateValue()
{
    if (atPunct(Punct::Less)) {
        // Texture = <tex>;
        advance();
        Expr* e = makeExpr(ExprKind::AngleName, expectWord("a name"));
        if (!splitGreater()) syntaxError("'>'");
        return e;
    }
    // A state value ends at ';', not at '>', so comparisons are operators here even when the block
    // sits inside an annotation. The caller's setting is put back afterwards.
    const bool saved = _noAngles;
    _noAngles = false;
    Expr* e = parseAssignment();
    _noAngles = saved;
    return e;
}

}  // namespace cgfx
