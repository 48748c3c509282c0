#pragma once

// Writes one GLSL shader from a typed program. The work is split by
// concern: types and conversions (WriteTypes.cpp), expressions
// (WriteExpressions.cpp), statements and functions (WriteStatements.cpp),
// the shader interface — uniforms, inputs, outputs and the main() wrapper
// (WriteInterface.cpp), with the tessellation stages' part of it in
// WriteTessellation.cpp — and the standard library (BuiltinCalls.cpp).

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "emit/Dialect.h"
#include "emit/ProgramTranslation.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "type/TypedProgram.h"

namespace cgfx {

struct ProgramBinding {
    ShaderStage stage = ShaderStage::Vertex;
    // Geometry programs: the input primitive (GLSL layout name and vertex
    // count) and the output strip, from the entry's modifiers.
    std::string geometryInput;
    int geometryVertices = 0;
    std::string geometryOutput;
    // Tessellation programs: the vertices of a patch (PATCH_n), which a
    // control program reads and writes whole and an evaluation program
    // reads, and an evaluation program's tessellator layout
    // ("quads, fractional_odd_spacing, ccw").
    int patchVertices = 0;
    std::string tessellationLayout;
    const FunctionDecl* entry = nullptr;
    std::vector<const Expr*> arguments;  // of the compile expression, in order
};

// Reads the patch size and the tessellator layout of a tessellation entry
// from its modifiers (PATCH_16 QUADS SPACE_FRACTIONAL_ODD ORDER_CCW) into
// `binding`; throws TranslateError at `token` without a PATCH_n.
void readTessellationModifiers(const TokenView& tokens, const FunctionDecl& entry, int token, ProgramBinding& binding);

class GlslWriter {
public:
    GlslWriter(const TokenView& tokens, const ParseResult& parsed, const TypedProgram& typed,
               const Dialect& dialect, const ProgramBinding& binding);
    // Fills glsl, uniforms, attributes and drawBuffers. Throws TranslateError.
    void write(TranslatedProgram& out);
    // Per line of the GLSL written, the token of the Cg construct it was
    // written for, or -1 (LineOrigins.h).
    const std::vector<int>& lineTokens() const { return _lineTokens; }

    // The parameter path of a compile argument that names an effect
    // parameter ("g", "s.m", "a[2]"), or "" for any other expression.
    std::string parameterPath(const Expr* e) const;

private:
    // Calls visit(declarator, type) for each variable member of the struct
    // `user`, in order; the type carries the declarator's array sizes (-1 for
    // a size that is not a plain number).
    template <typename Visit>
    void eachMember(int user, Visit&& visit) const
    {
        const StructDecl* sd = _parsed.userTypes[static_cast<std::size_t>(user)].decl;
        for (int m = 0; sd && m < sd->memberCount; ++m) {
            const Decl* md = sd->member(m);
            if (md->kind != DeclKind::Var || !md->var()) continue;
            for (int d = 0; d < md->var()->declaratorCount; ++d) {
                const Declarator& dd = md->var()->declarators()[d];
                Ty mt{md->var()->type->type};
                for (int k = 0; k < dd.dimCount(); ++k)
                    mt.dims[static_cast<std::size_t>(mt.dimCount++)] =
                        dd.dims()[k] && dd.dims()[k]->kind == ExprKind::IntLiteral ? static_cast<int>(dd.dims()[k]->number) : -1;
                visit(dd, mt);
            }
        }
    }

    // Types (WriteTypes.cpp)
    std::string typeName(const TypeRef& t, int token) const;
    std::string typeName(const Ty& t, int token) const;  // element type with array suffix
    std::string arraySuffix(const Ty& t, int token = -1) const;
    std::string convert(const std::string& code, const Ty& from, const Ty& to, int token,
                        const Expr* source = nullptr) const;
    std::string zeroValue(const Ty& t, int token) const;
    std::string floatLiteral(double v) const;
    std::string structName(int user) const;
    std::string fieldName(int token) const;
    static int glslComponents(const TypeRef& t);

    // Expressions (WriteExpressions.cpp)
    std::string expr(const Expr* e);
    std::string exprAs(const Expr* e, const Ty& to);  // converted to `to`
    std::string statementExpr(const Expr* e);          // without the outer parentheses
    std::string initializer(const Expr* init, const Ty& t);
    std::string nameOf(const Expr* e);
    std::string member(const Expr* e);
    std::string index(const Expr* e);
    std::string unary(const Expr* e);
    std::string binary(const Expr* e);
    std::string assign(const Expr* e);
    std::string ternary(const Expr* e);
    std::string call(const Expr* e);
    std::string construct(const Expr* e, const Ty& t, int firstArg);
    std::string arguments(const Expr* e, const FunctionDecl* f, int firstArg, bool leadingComma);
    std::string glstate(const Expr* e);
    const ExprInfo& info(const Expr* e) const;

    // The standard library (BuiltinCalls.cpp)
    std::string builtinCall(const Expr* e);
    std::string textureCall(const Expr* e, std::string_view name);
    std::string mulCall(const Expr* e);

    // Statements and functions (WriteStatements.cpp)
    void statement(const Stmt* s, int indent);
    void loopBody(const Stmt* body, int indent);
    void localDeclaration(const VarDecl* v, int indent);
    // Declarators [first, first + count) of v; count -1: to the last.
    std::string localDeclarators(const VarDecl* v, int first = 0, int count = -1);
    void line(int indent, const std::string& text);
    std::string condition(const Expr* e);
    void nameFunctions();
    std::string functionSignature(const FunctionDecl* f);
    void writeFunctions();
    void writeDispatchers();
    std::string calledDispatchers() const;
    void writeStructs();

    // Loops over a specialised interface array (WriteUnrolledLoops.cpp)
    struct UnrolledLoop {
        const Symbol* counter = nullptr;
        int first = 0;
        int end = 0;
    };
    bool unrollable(const Stmt* loop, UnrolledLoop& plan) const;
    void writeUnrolled(const Stmt* loop, const UnrolledLoop& plan, int indent);
    std::string knownElementCall(const Expr* call, const Dispatch& d, const Expr* element);

    // The interface (WriteInterface.cpp)
    void nameGlobals();
    void writeUniforms();
    void declareUniform(const Symbol* s, const std::string& name, const std::string& path, std::string& init);
    bool feedsDirectly(const Symbol* entryUniform, const Expr* argument) const;
    void assignSamplerUnits();
    void uniformLeaves(const std::string& glsl, const std::string& path, const Ty& t, int token);
    void writeMain();
    struct Leaf {
        std::string access;  // from the entry's local (`_p0.position`)
        Ty type;
        std::string semantic;  // canonical
        int token;
        int vertex = -1;       // geometry inputs: the vertex of the primitive
    };
    void emitVertex(const Expr* call, int indent);
    std::string argumentSemantic(const Expr* call, int argument, const Expr* value) const;
    void collectLeaves(const std::string& access, const Ty& t, const SemanticSpec& semantic, int token,
                       std::vector<Leaf>& out);
    std::string semanticText(const SemanticSpec& s) const;
    std::string readInput(const Leaf& leaf);
    void writeOutput(const Leaf& leaf, int indent);
    std::string fromVec4(const std::string& v, const Ty& to) const;
    std::string toVec4(const std::string& v, const Ty& from, int token) const;
    int perVertexLength(const ParamDecl& p, const Ty& t) const;

    // Tessellation programs (WriteTessellation.cpp)
    std::string tessellationInput(const Leaf& leaf);
    void tessellationControlOutput(const Leaf& leaf, const std::string& pad);
    std::string tessellationLayout() const;

    [[noreturn]] void fail(int token, const std::string& message) const;
    std::string text(int token) const { return std::string(_tokens.text(token)); }

    const TokenView& _tokens;
    const ParseResult& _parsed;
    const TypedProgram& _typed;
    const Dialect& _dialect;
    const ProgramBinding& _binding;
    TranslatedProgram* _out = nullptr;

    std::string _body;          // the function being written
    std::string _declarations;  // structs, uniforms, private globals
    std::string _ioDeclarations;
    std::string _prototypes;
    std::vector<std::pair<std::string, std::string>> _dispatchers;  // name, definition
    std::unordered_set<std::string> _calledDispatchers;
    std::string _definitions;
    std::string _prologue;      // the start of main(): static globals, computed entry arguments
    std::string _main;
    std::unordered_map<const Symbol*, std::string> _names;
    std::unordered_map<const FunctionDecl*, std::string> _functionNames;
    std::unordered_set<std::string> _globalNames;
    std::unordered_set<std::string> _declaredInputs;
    std::unordered_set<std::string> _declaredOutputs;
    std::vector<std::string> _dispatchNames;
    std::unordered_map<const Symbol*, int> _knownCounters;  // counters of the unrolled copy being written
    const FunctionDecl* _function = nullptr;  // being written
    const Symbol* _leafOwner = nullptr;  // whose leaves uniformLeaves is listing
    std::vector<std::pair<const Symbol*, std::size_t>> _samplerSlots;  // owner, index in uniforms
    int _origin = -1;           // the token that the lines being written come from
    std::vector<int> _lineTokens;
    int _loopDepth = 0;
    int _emitCalls = 0;         // emitVertex calls written
    bool _emitInLoop = false;
};

}  // namespace cgfx
