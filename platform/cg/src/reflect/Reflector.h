#pragma once

#include <memory>
#include <vector>

#include "front/Diagnostics.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "reflect/ConstantEvaluator.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// Builds the reflection of a checked effect: user types, the non-static
// globals as parameters in declaration order (with semantics, annotations,
// initial values and sampler states), and techniques with their passes and
// state assignments. Array sizes that are no positive constant are errors.
class Reflector {
public:
    Reflector(const TokenView& tokens, const ParseResult& parsed, Diagnostics& diagnostics);
    void build(Effect& effect);

private:
    void collectGlobals();
    void buildUserTypes(Effect& effect);
    TypeDesc typeOf(const TypeSpec* spec, const Declarator& d);
    bool shapeOf(const TypeSpec* spec, const Declarator& d, TypeRef& base, std::vector<int>& dims);
    UserTypeSet::Text memberName(UserTypeSet& set, int token) const;
    UserTypeSet::Text memberSemantic(UserTypeSet& set, const SemanticSpec& s, std::string& buffer) const;
    void addParameters(Effect& effect, const VarDecl* v);
    std::unique_ptr<ParameterObject> makeParameter(Effect& effect, const VarDecl* v, const Declarator& d);
    void addAnnotations(std::vector<std::unique_ptr<AnnotationObject>>& out, const Annotation* list, int count);
    void addStates(std::vector<std::unique_ptr<StateAssignmentObject>>& out, const StateAssignment* list,
                   int count);
    std::unique_ptr<TechniqueObject> makeTechnique(const TechniqueDecl* t);
    std::string joinTokens(int first, int end) const;
    std::string semanticText(const SemanticSpec& s) const;
    void semanticTextInto(const SemanticSpec& s, std::string& out) const;

    const TokenView& _tokens;
    const ParseResult& _parsed;
    Diagnostics& _diagnostics;
    ConstantEvaluator _evaluator;
    std::shared_ptr<UserTypeSet> _users;  // by parser index
    UnnumberedUserTypes* _unnumbered = nullptr;           // of the effect being built
};

// Gives the user types that Reflector::build made their numbers, in the
// order they were declared, and fills the effect's lists and tables of them.
// A compile runs it once the tokens and the tree are gone, so that these
// tables take the memory those gave back rather than adding to the most the
// compile holds at once.
void numberUserTypes(Effect& effect);

}  // namespace cgfx
