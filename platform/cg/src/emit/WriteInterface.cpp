// The shader's interface: effect parameters as uniforms (with the leaves
// the GL layer uploads), entry inputs and outputs by semantic, glstate, and
// the main() that calls the entry function.
#include <algorithm>

#include "emit/GlslNames.h"
#include "emit/GlslWriter.h"
#include "emit/LineOrigins.h"
#include "emit/Semantics.h"
#include "type/Conversions.h"
#include "type/Typer.h"

namespace cgfx {

// The constructor only stores its inputs. Nothing is generated until write() sets _out and runs
// the passes, so helpers here that fill _out, such as uniformLeaves() and readInput(), must not
// run before it.
GlslWriter::GlslWriter(const TokenView& tokens, const ParseResult& parsed, const TypedProgram& typed,
                       const Dialect& dialect, const ProgramBinding& binding)
    : _tokens(tokens), _parsed(parsed), _typed(typed), _dialect(dialect), _binding(binding)
{
}

// Builds the effect-side name of an expression from the inside out: lights[2].color gives
// "lights", then "lights[2]", then "lights[2].color". An empty string means the expression is not
// a plain reference to a parameter, and one empty step makes the whole path empty. feedsDirectly()
// relies on this to tell a bindable argument from one that has to be computed.
std::string GlslWriter::parameterPath(const Expr* e) const
{
    const auto it = _typed.exprs.find(e);
    if (it == _typed.exprs.end()) return "";
    switch (e->kind) {
    case ExprKind::Name: {
        const Symbol* s = it->second.symbol;
        // A static global is private to the shader and gets its value in main(), so it has no
        // parameter path.
        if (!s || s->kind != SymbolKind::Global || (s->qualifiers & QualStatic)) return "";
        return text(e->token);
    }
    case ExprKind::Member: {
        const Expr* object = e->kids()[0];
        const auto o = _typed.exprs.find(object);
        // Only a member of a struct extends the path. A swizzle such as color.rgb also parses as a
        // Member, but its object is a vector, so it yields an empty path and is treated as a
        // computed value.
        if (o == _typed.exprs.end() || o->second.type.isArray() || o->second.type.ref.base != BaseType::User) return "";
        const std::string base = parameterPath(object);
        return base.empty() ? "" : base + "." + text(e->token);
    }
    case ExprKind::Index: {
        const Expr* object = e->kids()[0];
        const auto o = _typed.exprs.find(object);
        // The index has to be a literal, because the path is fixed at translation time; lights[i]
        // has no single parameter behind it.
        if (o == _typed.exprs.end() || !o->second.type.isArray() || e->kids()[1]->kind != ExprKind::IntLiteral) return "";
        const std::string base = parameterPath(object);
        return base.empty() ? "" : base + "[" + std::to_string(static_cast<long long>(e->kids()[1]->number)) + "]";
    }
    default: return "";
    }
}

// ---------------------------------------------------------------- uniforms

void GlslWriter::nameGlobals()
{
    std::unordered_set<std::string> used;
    // Globals claim their names first, so that an entry uniform gives way to a global on a clash
    // and not the reverse.
    for (const Symbol* g : _typed.globals) {
        const std::string name = glslIdentifier(_tokens.text(g->name));
        _names[g] = name;
        used.insert(name);
    }
    // An entry uniform is named after its entry as well: the vertex and
    // fragment programs of a pass are linked into one GL program, where two
    // uniforms of one name are one uniform.
    const std::string entry(_tokens.text(_binding.entry->name));
    for (const Symbol* u : _typed.entryUniforms) {
        // With entry mainVS, uniform k becomes mainVS_k, or mainVS_k_ if a global already has that
        // name. Underscores are added until the name is free.
        std::string name = glslIdentifier(entry + "_" + std::string(_tokens.text(u->name)));
        while (used.count(name)) name += "_";
        _names[u] = name;
        used.insert(name);
    }
    _globalNames = used;
}

// Splits one uniform into the slots that are uploaded separately. Structs and arrays of structs or
// arrays are unfolded by recursion, while an array of plain values stays one slot. So float4 w[8]
// gives a single slot with arraySize 8, and float4 m[2][3] gives m[0] and m[1] with arraySize 3
// each. The GLSL name and the effect path grow side by side because fieldName() may spell a member
// differently from the source.
void GlslWriter::uniformLeaves(const std::string& glsl, const std::string& path, const Ty& t, int token)
{
    if (t.isArray()) {
        const Ty e = t.element();
        if (e.isArray() || e.ref.base == BaseType::User) {
            for (int i = 0; i < t.dims[0]; ++i)
                uniformLeaves(glsl + "[" + std::to_string(i) + "]", path + "[" + std::to_string(i) + "]", e, token);
            return;
        }
    }
    if (!t.isArray() && t.ref.base == BaseType::User) {
        eachMember(t.ref.user, [&](const Declarator& dd, const Ty& mt) {
            uniformLeaves(glsl + "." + fieldName(dd.name), path + "." + text(dd.name), mt, dd.name);
        });
        return;
    }
    UniformSlot slot;
    slot.glslName = glsl;
    slot.parameter = path;
    slot.type = t.ref;
    if (isNumeric(slot.type.base)) slot.type.base = computedBase(slot.type.base);
    // Zero marks a slot that is not an array, which differs from an array of length 1.
    slot.arraySize = t.isArray() ? t.dims[0] : 0;
    if (!isNumeric(t.ref.base) && !isSampler(t.ref.base)) return;
    (void)token;
    // The index is recorded before the push, so uniforms.size() is the position the slot is about
    // to take. The owner comes from _leafOwner, which the caller must set before calling
    // uniformLeaves().
    if (isSampler(t.ref.base)) _samplerSlots.emplace_back(_leafOwner, _out->uniforms.size());
    _out->uniforms.push_back(std::move(slot));
}

// A uniform that code writes to is copied into a private global of its
// name at the start of main().
void GlslWriter::declareUniform(const Symbol* s, const std::string& name, const std::string& path, std::string& init)
{
    // GLSL uniforms are read-only. A written parameter tint is therefore declared as uniform
    // _u_tint plus a private global tint, and init receives tint = _u_tint. Function bodies keep
    // using the plain name, while the slots carry the _u_ name, since that is the one the GL layer
    // has to look up.
    const Ty& t = s->type;
    const bool written = _typed.writtenUniforms.count(s) != 0;
    const std::string glsl = written ? "_u_" + name : name;
    _leafOwner = s;
    _declarations += originMark(s->name) + "uniform " + typeName(t.ref, s->name) + " " + glsl + arraySuffix(t) + ";\n";
    if (written) {
        _declarations += originMark(s->name) + typeName(t.ref, s->name) + " " + name + arraySuffix(t) + ";\n";
        init += originMark(s->name) + "    " + name + " = " + glsl + ";\n";
    }
    uniformLeaves(glsl, path, t, s->name);
}

namespace {

// Collects the symbols an expression mentions, at any depth. The set may also hold symbols that
// are not globals, which does no harm because it is only queried with globals. A new expression
// kind that has operands must be added to the case list, or the names below it are missed.
void namesIn(const Expr* e, const TypedProgram& typed, std::unordered_set<const Symbol*>& out)
{
    if (const auto it = typed.exprs.find(e); it != typed.exprs.end() && it->second.symbol) out.insert(it->second.symbol);
    switch (e->kind) {
    case ExprKind::Unary: case ExprKind::Postfix: case ExprKind::Binary: case ExprKind::Assign:
    case ExprKind::Ternary: case ExprKind::Comma: case ExprKind::Call: case ExprKind::Construct:
    case ExprKind::Cast: case ExprKind::Member: case ExprKind::Index: case ExprKind::InitList:
        for (int i = 0; i < e->count; ++i) namesIn(e->kids()[i], typed, out);
        break;
    default: break;
    }
}

}  // namespace

bool GlslWriter::feedsDirectly(const Symbol* u, const Expr* arg) const
{
    // A missing argument leaves the uniform to be set from outside, and a sampler cannot be
    // computed in GLSL, so both count as direct. Whether the sampler argument really names a
    // parameter is checked later, in writeUniforms().
    if (!arg || isSampler(u->type.ref.base)) return true;
    const std::string path = parameterPath(arg);
    // Types are compared by their GLSL spelling. A float3 parameter given to a float4 uniform is
    // not direct and goes through a conversion in main().
    return !path.empty() && typeName(info(arg).type, arg->token) == typeName(u->type, u->name);
}

void GlslWriter::writeUniforms()
{
    // Collects the assignments for the start of main(). The order of appending matters: first the
    // copies of written uniforms, then static globals, then the entry's own uniforms, so that a
    // static initializer can read a copied uniform and a computed argument can read either.
    std::string init;
    // Globals that a computed compile argument reads.
    std::unordered_set<const Symbol*> argumentGlobals;
    for (std::size_t k = 0; k < _typed.entryUniforms.size() && k < _binding.arguments.size(); ++k)
        if (!feedsDirectly(_typed.entryUniforms[k], _binding.arguments[k])) namesIn(_binding.arguments[k], _typed, argumentGlobals);
    // Static globals: their initial values are computed at the start of
    // main(), in declaration order (GLSL takes only constants there).
    std::vector<const Symbol*> statics;
    for (const Symbol* g : _typed.globals) {
        const Ty& t = g->type;
        const std::string& name = _names.at(g);
        if (t.ref.base == BaseType::User &&
            _parsed.userTypes[static_cast<std::size_t>(t.ref.user)].kind == UserKind::Interface) {
            // one uniform per connected element, of the connected struct
            std::vector<std::pair<int, int>> elements;  // element, user
            // Several calls through the same interface object list the same element again, so the
            // pairs are sorted and made unique before declaring. An interface object that is never
            // dispatched on yields no pairs and no uniform.
            for (const Dispatch& d : _typed.dispatches)
                if (d.object == g)
                    for (const DispatchTarget& target : d.targets) elements.emplace_back(target.element, target.user);
            std::sort(elements.begin(), elements.end());
            elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
            for (const auto& [element, user] : elements) {
                // Elements of an interface array may be connected to different structs, which one
                // GLSL array cannot hold. Each gets its own uniform: element 1 of lights is
                // lights_1 in GLSL but still lights[1] in its parameter path.
                const std::string glsl = t.isArray() ? name + "_" + std::to_string(element) : name;
                const std::string path = t.isArray() ? text(g->name) + "[" + std::to_string(element) + "]" : text(g->name);
                _declarations += originMark(g->name) + "uniform " + structName(user) + " " + glsl + ";\n";
                _leafOwner = g;
                uniformLeaves(glsl, path, Ty{TypeRef{BaseType::User, 0, 0, user}}, g->name);
            }
            continue;
        }
        if (!isNumeric(t.ref.base) && !isSampler(t.ref.base) && t.ref.base != BaseType::User) continue;
        // Unused globals are left out. A parameter read only by a compile argument, as in scale *
        // 2, does not have to occur in the code, yet the prologue reads it, so argumentGlobals
        // keeps it declared.
        if (!_typed.usedInCode.count(g) && !argumentGlobals.count(g)) continue;
        // A static becomes an ordinary private global with no slot to upload. Without an
        // initializer it gets no assignment in the prologue either.
        if (g->qualifiers & QualStatic) {
            _declarations += originMark(g->name) + typeName(t.ref, g->name) + " " + name + arraySuffix(t) + ";\n";
            if (g->declarator->init()) statics.push_back(g);
            continue;
        }
        declareUniform(g, name, text(g->name), init);
    }
    // Symbol::name is a token index, so comparing names gives source order, whatever order
    // _typed.globals has.
    std::sort(statics.begin(), statics.end(), [](const Symbol* a, const Symbol* b) { return a->name < b->name; });
    for (const Symbol* g : statics)
        init += originMark(g->name) + "    " + _names.at(g) + " = " + initializer(g->declarator->init(), g->type) + ";\n";
    // Uniform parameters of the entry: an argument that names an effect
    // parameter of the same type feeds the uniform directly; any other
    // argument is computed at the start of main().
    for (std::size_t k = 0; k < _typed.entryUniforms.size(); ++k) {
        const Symbol* u = _typed.entryUniforms[k];
        // There may be fewer arguments than entry uniforms. The remaining ones get a null argument
        // and an empty path, and are declared as uniforms whose slots name no effect parameter at
        // the root.
        const Expr* arg = k < _binding.arguments.size() ? _binding.arguments[k] : nullptr;
        const std::string& name = _names.at(u);
        const std::string path = arg ? parameterPath(arg) : "";
        const Ty& t = u->type;
        const bool direct = feedsDirectly(u, arg);
        if (direct) {
            // feedsDirectly() accepts any sampler, so an argument without a path is rejected here;
            // there is no way to evaluate it in main().
            if (arg && isSampler(t.ref.base) && path.empty())
                fail(arg->token, "a sampler argument must name a sampler parameter");
            declareUniform(u, name, path, init);
            continue;
        }
        // A computed uniform is a private global, not a GLSL uniform. It adds no slot, and its
        // value depends on the parameters its argument reads.
        _declarations += originMark(u->name) + typeName(t.ref, u->name) + " " + name + arraySuffix(t) + ";\n";
        init += originMark(arg->token) + "    " + name + " = " + exprAs(arg, t) + ";\n";
    }
    // writeMain() puts this text ahead of everything else in main(), so writeUniforms() has to run
    // first.
    _prologue = init;
    // Units can be given out only once all slots exist, because the search goes over the complete
    // list of sampler slots.
    assignSamplerUnits();
}

// Texture units go to samplers in the order the code first names them.
void GlslWriter::assignSamplerUnits()
{
    std::vector<std::size_t> order;
    // One symbol can own several sampler slots, for example a struct with two samplers. They are
    // taken together, in slot order, at the place of the symbol's first use.
    for (const Symbol* s : _typed.useOrder)
        for (const auto& [owner, index] : _samplerSlots)
            if (owner == s) order.push_back(index);
    // Samplers that useOrder does not mention still need a unit, so they follow after the used
    // ones.
    for (const auto& [owner, index] : _samplerSlots)
        if (std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
    // Each stage takes units from its own first one, so that the programs
    // of a pass never share one.
    int unit = 0;
    switch (_binding.stage) {
    case ShaderStage::Vertex: unit = kVertexSamplerUnits; break;
    case ShaderStage::Geometry: unit = kGeometrySamplerUnits; break;
    case ShaderStage::TessControl: unit = kTessControlSamplerUnits; break;
    case ShaderStage::TessEvaluation: unit = kTessEvaluationSamplerUnits; break;
    default: break;
    }
    for (std::size_t index : order) {
        cgfx::UniformSlot& slot = _out->uniforms[index];
        slot.samplerUnit = unit;
        // A sampler array occupies consecutive units: sampler s[3] starting at unit 2 takes 2, 3
        // and 4, and the next sampler gets 5. A single sampler has arraySize 0, hence the max with
        // 1.
        unit += std::max(1, slot.arraySize);
    }
}

// ------------------------------------------------------- inputs and outputs

std::string GlslWriter::semanticText(const SemanticSpec& s) const
{
    std::string out;
    for (int t = s.first; t < s.end; ++t) out += _tokens.text(t);
    return out;
}

// Breaks a parameter or result into values that each carry one semantic. For a struct the members'
// own semantics count and the one passed in is ignored; for example, a result struct with p :
// POSITION and uv : TEXCOORD0 gives the leaves _result.p and _result.uv. Leaves come out in member
// order, and their access strings can be both read and assigned.
void GlslWriter::collectLeaves(const std::string& access, const Ty& t, const SemanticSpec& semantic, int token,
                               std::vector<Leaf>& out)
{
    if (!t.isArray() && t.ref.base == BaseType::User) {
        eachMember(t.ref.user, [&](const Declarator& dd, const Ty& mt) {
            if (dd.dimCount()) fail(dd.name, "array members with a semantic are not translated");
            collectLeaves(access + "." + fieldName(dd.name), mt, dd.semantic, dd.name, out);
        });
        return;
    }
    // This test comes after the struct case, since a struct needs no semantic of its own. Anything
    // that is not a struct must have one.
    if (!semantic.present()) fail(token, "'" + text(token) + "' has no semantic");
    if (t.isArray()) {
        // float3 s[4] : TEXCOORD0 takes TEXCOORD0 to TEXCOORD3
        std::string first = canonicalSemantic(semanticText(semantic));
        // float e[4] : EDGETESS holds the levels EDGETESS0 to EDGETESS3
        if (first == "EDGETESS" || first == "INNERTESS") first += "0";
        // Finds where the trailing number starts. For TEXCOORD2, digits ends at 8, the prefix is
        // TEXCOORD and index is 2, so a two-element array takes TEXCOORD2 and TEXCOORD3.
        std::size_t digits = first.size();
        while (digits > 0 && first[digits - 1] >= '0' && first[digits - 1] <= '9') --digits;
        const Ty e = t.element();
        // Without a trailing number there is nothing to count up from, and an element that is
        // itself an array or a struct would need more than one semantic.
        if (digits == first.size() || e.isArray() || e.ref.base == BaseType::User)
            fail(token, "this array with a semantic is not translated");
        const int index = std::atoi(first.c_str() + digits);
        for (int k = 0; k < t.dims[0]; ++k)
            out.push_back(Leaf{access + "[" + std::to_string(k) + "]", e, first.substr(0, digits) + std::to_string(index + k), token});
        return;
    }
    // TEXCOORD0.FLAT, .CENTROID, .NOPERSPECTIVE: the interpolation is not
    // kept (every varying is a smooth vec4, so that any two programs link).
    std::string written = semanticText(semantic);
    if (const auto dot = written.find('.'); dot != std::string::npos) written.erase(dot);
    out.push_back(Leaf{access, t, canonicalSemantic(written), token});
}

std::string GlslWriter::fromVec4(const std::string& v, const Ty& to) const
{
    // Inputs are declared as vec4 whatever the type in the source, so each read converts down to
    // the type the leaf wants.
    return convert(v, vectorTy(BaseType::Float, 4), to, -1);
}

std::string GlslWriter::toVec4(const std::string& v, const Ty& from, int token) const
{
    // The value is first converted to a float vector of its own size, then padded. An int2 thus
    // becomes a vec2 and then vec4(f, 0.0, 1.0).
    const int n = glslComponents(from.ref);
    if (from.ref.isMatrix()) fail(token, "a matrix through a semantic is not translated");
    const std::string f = convert(v, from, vectorTy(BaseType::Float, n), token);
    // missing components read as (0, 0, 0, 1)
    switch (n) {
    case 1: return "vec4(" + f + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + f + ", 0.0, 1.0)";
    case 3: return "vec4(" + f + ", 1.0)";
    default: return f;
    }
}

// Returns the GLSL expression for one input leaf and, as a side effect, declares the input on its
// first use. Built-in values are tested before the location lookups, because they are read from
// gl_ variables and need no declaration.
std::string GlslWriter::readInput(const Leaf& leaf)
{
    const std::string& s = leaf.semantic;
    if (_binding.stage == ShaderStage::Vertex) {
        if (s == "VERTEXID") return convert("gl_VertexID", scalarTy(BaseType::Int), leaf.type, leaf.token);
        if (s == "INSTANCEID") return convert("gl_InstanceID", scalarTy(BaseType::Int), leaf.type, leaf.token);
        const int location = attributeLocation(s);
        if (location < 0) fail(leaf.token, "vertex input semantic " + s + " names no attribute");
        // Semantics that share a generic attribute (TEXCOORD6 and TANGENT,
        // ATTR0 and POSITION) read the one input of that attribute.
        for (const AttributeSlot& a : _out->attributes)
            if (a.location == location) return fromVec4(a.glslName, leaf.type);
        const std::string name = "_in_" + s;
        _ioDeclarations += "layout(location = " + std::to_string(location) + ") in vec4 " + name + ";\n";
        // This list is both the result for the GL layer and the record that the loop above
        // searches, so a second semantic on the same location finds this entry and declares
        // nothing.
        _out->attributes.push_back(AttributeSlot{name, s, location});
        return fromVec4(name, leaf.type);
    }
    if (_binding.stage == ShaderStage::TessControl || _binding.stage == ShaderStage::TessEvaluation)
        return tessellationInput(leaf);
    if (_binding.stage == ShaderStage::Geometry) {
        if (s == "PRIMITIVEID") return convert("gl_PrimitiveIDIn", scalarTy(BaseType::Int), leaf.type, leaf.token);
        // Only leaves of a per-vertex array carry a vertex number, which writeMain() sets.
        // Geometry inputs are arrays over the primitive's vertices, so without a number there is
        // no element to read.
        if (leaf.vertex < 0) fail(leaf.token, "geometry input semantic " + s + " is not translated");
        const std::string vertex = "[" + std::to_string(leaf.vertex) + "]";
        if (s == "POSITION") return fromVec4("gl_in" + vertex + ".gl_Position", leaf.type);
        const int location = varyingLocation(s);
        if (location < 0) fail(leaf.token, "geometry input semantic " + s + " is not a varying");
        // A geometry program both reads and writes varyings, and outputs use the _v_ prefix. The
        // separate _g_ prefix keeps an input and an output of the same semantic from clashing
        // within one shader.
        const std::string name = "_g_" + s;
        // Each vertex of a primitive reads the same varying, so a triangle reaches this point
        // three times per semantic; insert() lets only the first one declare it.
        if (_declaredInputs.insert(name).second)
            _ioDeclarations += _dialect.varyingLayout(location) + "in vec4 " + name + "[];\n";
        return fromVec4(name + vertex, leaf.type);
    }
    if (s == "WPOS" || s == "POSITION") return fromVec4("gl_FragCoord", leaf.type);
    // GLSL gives the facing as a bool, while the source expects a signed number: 1.0 for front and
    // -1.0 for back.
    if (s == "FACE" || s == "VFACE")
        return convert("(gl_FrontFacing ? 1.0 : -1.0)", scalarTy(BaseType::Float), leaf.type, leaf.token);
    const int location = varyingLocation(s);
    if (location < 0) fail(leaf.token, "fragment input semantic " + s + " is not a varying");
    const std::string name = "_v_" + s;
    if (_declaredInputs.insert(name).second) {
        _ioDeclarations += varyingInputDeclaration(_dialect, s);
        _out->varyingsRead.push_back(s);
    }
    return fromVec4(name, leaf.type);
}

// Appends the assignment for one output leaf to _main and declares the output the first time it is
// seen. emitVertex() depends on the text going to _main, because it borrows that buffer.
void GlslWriter::writeOutput(const Leaf& leaf, int indent)
{
    const std::string& s = leaf.semantic;
    const std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
    if (_binding.stage == ShaderStage::TessControl) return tessellationControlOutput(leaf, pad);
    if (_binding.stage == ShaderStage::Vertex || _binding.stage == ShaderStage::Geometry ||
        _binding.stage == ShaderStage::TessEvaluation) {
        if (s == "POSITION") {
            _main += pad + "gl_Position = " + toVec4(leaf.access, leaf.type, leaf.token) + ";\n";
            return;
        }
        if (s == "PSIZE") {
            _main += pad + "gl_PointSize = " + convert(leaf.access, leaf.type, scalarTy(BaseType::Float), leaf.token) + ";\n";
            return;
        }
        if (s == "BCOL0" || s == "BCOL1") return;  // two-sided colours: the front colour is used
        const int location = varyingLocation(s);
        if (location < 0) fail(leaf.token, "vertex output semantic " + s + " is not a varying");
        const std::string name = "_v_" + s;
        // A geometry program can write the same output before several EmitVertex() calls. The
        // declaration is made once, but the assignment below is emitted each time.
        if (_declaredOutputs.insert(name).second) {
            _ioDeclarations += _dialect.varyingLayout(location) + "out vec4 " + name + ";\n";
            _out->varyingsWritten.push_back(s);
        }
        _main += pad + name + " = " + toVec4(leaf.access, leaf.type, leaf.token) + ";\n";
        return;
    }
    if (s == "DEPTH") {
        _main += pad + "gl_FragDepth = " + convert(leaf.access, leaf.type, scalarTy(BaseType::Float), leaf.token) + ";\n";
        return;
    }
    int buffer = -1;
    // Only COLOR0 to COLOR3 are accepted, and the last digit is the draw buffer: COLOR2 gives
    // buffer 2.
    if (s.size() == 6 && s.substr(0, 5) == "COLOR" && s[5] >= '0' && s[5] <= '3') buffer = s[5] - '0';
    if (buffer < 0) fail(leaf.token, "fragment output semantic " + s + " is not translated");
    const std::string name = "_out_" + s;
    if (_declaredOutputs.insert(name).second)
        _ioDeclarations += "layout(location = " + std::to_string(buffer) + ") out vec4 " + name + ";\n";
    // Holds the highest buffer plus one, not the number written. A program that writes COLOR0 and
    // COLOR2 gets 3.
    _out->drawBuffers = std::max(_out->drawBuffers, buffer + 1);
    _main += pad + name + " = " + toVec4(leaf.access, leaf.type, leaf.token) + ";\n";
}

// The vertices of a per-vertex input array of the entry: one element per
// vertex of a geometry program's primitive, or of a tessellation program's
// patch for an AttribArray parameter; 0 for any other parameter.
int GlslWriter::perVertexLength(const ParamDecl& p, const Ty& t) const
{
    if (!t.isArray()) return 0;
    // The array length has to match the primitive. With triangles, an array of 3 is per vertex,
    // while an array of 4 returns 0 and is then treated as an ordinary array over consecutive
    // semantics.
    if (_binding.stage == ShaderStage::Geometry)
        return _binding.geometryVertices > 0 && t.dims[0] == _binding.geometryVertices ? t.dims[0] : 0;
    if (_binding.stage == ShaderStage::TessControl || _binding.stage == ShaderStage::TessEvaluation)
        return isAttribArrayParameter(_tokens, p) ? t.dims[0] : 0;
    return 0;
}

void GlslWriter::writeMain()
{
    // main() is laid out as prologue, one local per passed parameter with its input reads, the
    // entry call, then the output writes. It takes names from nameFunctions() and the prologue
    // from writeUniforms(), so both must have run.
    const FunctionDecl* f = _binding.entry;
    _main = "\nvoid main()\n{\n" + _prologue;
    std::string args;
    std::vector<Leaf> outputs;
    int local = 0;
    for (int i = 0; i < f->paramCount; ++i) {
        const ParamDecl& p = f->params()[i];
        // Unnamed parameters, and the entry uniforms skipped below, are not passed in the call.
        // The emitted entry function must leave out the same ones, or the argument lists no longer
        // match.
        if (p.declarator().name < 0) continue;
        const Symbol* sym = _typed.declared.at(&p.declarator());
        if (sym->kind == SymbolKind::EntryUniform) continue;
        const std::string name = "_p" + std::to_string(local++);
        _main += "    " + typeName(sym->type.ref, p.declarator().name) + " " + name + arraySuffix(sym->type) + ";\n";
        std::vector<Leaf> leaves;
        if (const int vertices = perVertexLength(p, sym->type); vertices > 0) {
            // one element per vertex of the input primitive or patch
            for (int k = 0; k < vertices; ++k) {
                std::vector<Leaf> vertex;
                collectLeaves(name + "[" + std::to_string(k) + "]", sym->type.element(), p.declarator().semantic,
                              p.declarator().name, vertex);
                for (Leaf& leaf : vertex) {
                    // The number tells readInput() which vertex to index; the access string
                    // already names the same element of the local array.
                    leaf.vertex = k;
                    leaves.push_back(leaf);
                }
            }
        } else {
            collectLeaves(name, sym->type, p.declarator().semantic, p.declarator().name, leaves);
        }
        // A parameter with no qualifier counts as an input. A pure out parameter is not read, and
        // an inout one is read before the call and written after it.
        const bool out = p.qualifiers & QualOut, in = p.qualifiers & QualIn;
        if (!out || in)
            for (const Leaf& leaf : leaves) _main += "    " + leaf.access + " = " + readInput(leaf) + ";\n";
        if (out)
            for (const Leaf& leaf : leaves) outputs.push_back(leaf);
        args += (args.empty() ? "" : ", ") + name;
    }
    const Ty result{f->returnType ? f->returnType->type : TypeRef{BaseType::Void}};
    const std::string call = _functionNames.at(f) + "(" + args + ")";
    if (result.isVoid()) {
        _main += "    " + call + ";\n";
    } else {
        _main += "    " + typeName(result, f->name) + " _result = " + call + ";\n";
        std::vector<Leaf> leaves;
        // The semantic written on the function applies when the result is a plain value, as in
        // float4 main() : COLOR0. A struct result uses its members' semantics.
        collectLeaves("_result", result, f->semantic, f->name, leaves);
        for (const Leaf& leaf : leaves) outputs.push_back(leaf);
    }
    // Outputs wait until after the call, when the out parameters and the result have their final
    // values.
    for (const Leaf& leaf : outputs) writeOutput(leaf, 1);
    _main += "}\n";
}

// ------------------------------------------------------ geometry programs

// The semantic written after an argument of a call (`emitVertex(p :
// POSITION, c : COLOR0)`): the parser keeps the arguments, not these, so
// they are read back from the tokens of the call.
std::string GlslWriter::argumentSemantic(const Expr* call, int argument, const Expr* value) const
{
    int t = call->token + 1;  // the '('
    if (_tokens.text(t) != "(") return "";
    // depth counts brackets inside the call, index the arguments passed so far, and questions the
    // ?: operators still waiting for their colon. In emitVertex(a ? b : c : COLOR0) the first
    // colon closes the ternary and the second one introduces the semantic.
    int depth = 0, index = 0, questions = 0;
    for (++t; t < _tokens.size(); ++t) {
        const std::string_view x = _tokens.text(t);
        if (x == "(" || x == "[" || x == "{") ++depth;
        else if (x == ")" || x == "]" || x == "}") {
            // A closing bracket at depth 0 is the end of the call itself, so the scan stops there.
            if (depth-- == 0) break;
        } else if (depth == 0 && x == ",") {
            ++index;
            questions = 0;
        } else if (depth == 0 && x == "?") {
            ++questions;
        } else if (depth == 0 && x == ":") {
            if (questions > 0) {
                --questions;
                continue;
            }
            if (index == argument) return canonicalSemantic(_tokens.text(t + 1));
        }
    }
    // Without one, the semantic of the variable the value comes from:
    // `uv` declared `float2 uv : TEXCOORD0`, `position[0]` of an
    // AttribArray parameter with POSITION.
    const Expr* root = value;
    // Walks down to the variable, taking the left operand of a binary expression: uv * 2 finds uv,
    // but 2 * uv ends at a literal and yields no semantic.
    while (root->kind == ExprKind::Index || root->kind == ExprKind::Member || root->kind == ExprKind::Binary ||
           root->kind == ExprKind::Cast || root->kind == ExprKind::Unary)
        root = root->kids()[0];
    if (root->kind == ExprKind::Name) {
        const Symbol* s = info(root).symbol;
        if (s && s->declarator && s->declarator->semantic.present())
            return canonicalSemantic(semanticText(s->declarator->semantic));
    }
    return "";
}

void GlslWriter::emitVertex(const Expr* call, int indent)
{
    if (_binding.stage != ShaderStage::Geometry) fail(call->token, "emitVertex() in a program that is not a geometry program");
    // writeOutput() appends to _main, so the buffer is emptied for the loop, its text is moved to
    // the function body, and the earlier content is restored afterwards.
    const std::string saved = _main;
    _main.clear();
    // The count starts at 1 because the arguments follow the first kid, while argumentSemantic()
    // numbers them from 0.
    for (int i = 1; i < call->count; ++i) {
        const Expr* a = call->kids()[i];
        const std::string semantic = argumentSemantic(call, i - 1, a);
        if (semantic.empty()) fail(a->token, "an emitVertex() argument without a semantic");
        writeOutput(Leaf{expr(a), info(a).type, semantic, a->token}, indent);
    }
    _body += markLines(_main, _origin);
    _main = saved;
    // EmitVertex() captures the current output values, so the assignments have to stand before it.
    line(indent, "EmitVertex();");
    // Counts emitting places in the code, not vertices at run time. write() uses the count, and
    // the loop flag, to choose max_vertices.
    ++_emitCalls;
    if (_loopDepth > 0) _emitInLoop = true;
}

// --------------------------------------------------------------- glstate

std::string GlslWriter::glstate(const Expr* e)
{
    _dialect.require(GlslFeature::Glstate, e->token);
    // The chain of members and indices below `glstate`, outermost last.
    std::vector<std::string> names;
    std::vector<std::string> indices;
    std::string path;
    std::vector<const Expr*> chain;
    // The tree is walked from the outermost access inward, then reversed into source order. For
    // glstate.light[0].diffuse this gives the names light and diffuse, the index 0 and the path
    // light[].diffuse, where [] stands for whatever index was written.
    for (const Expr* x = e; x->kind != ExprKind::Name; x = x->kids()[0]) chain.push_back(x);
    std::reverse(chain.begin(), chain.end());
    for (const Expr* x : chain) {
        if (x->kind == ExprKind::Member) {
            names.push_back(text(x->token));
            path += (path.empty() ? "" : ".") + text(x->token);
        } else {
            indices.push_back(exprAs(x->kids()[1], scalarTy(BaseType::Int)));
            path += "[]";
        }
    }
    const std::string index = indices.empty() ? "" : indices[0];
    auto at = [&](const std::string& array) { return array + "[" + index + "]"; };
    if (names.size() >= 2 && names[0] == "matrix") {
        // Cg sees the matrix GL applies; its GLSL value is the transpose.
        std::string form = names.size() == 3 ? names[1] : "";
        const std::string& which = names.back();
        // Because of the transposition, the suffixes look inverted: matrix.mvp becomes the
        // Transpose form, matrix.inverse.mvp the InverseTranspose form, and matrix.transpose.mvp
        // the plain matrix. Any other middle word selects Inverse.
        const char* suffix = form.empty() ? "Transpose" : form == "inverse" ? "InverseTranspose" : form == "transpose" ? "" : "Inverse";
        if (which == "mvp") return std::string("gl_ModelViewProjectionMatrix") + suffix;
        if (which == "projection") return std::string("gl_ProjectionMatrix") + suffix;
        if (which == "modelview") {
            // The test is on the generated index text, so a computed index fails even if it would
            // be 0, and so does a missing one.
            if (index != "0") fail(e->token, "glstate.matrix.modelview other than [0] is not translated");
            return std::string("gl_ModelViewMatrix") + suffix;
        }
        if (which == "texture") return at(std::string("gl_TextureMatrix") + suffix);
        fail(e->token, "glstate.matrix." + which + " is not translated");
    }
    const std::string& last = names.back();
    if (names[0] == "light") {
        const std::string l = at("gl_LightSource");
        // Cg reads these light values as one vector where GLSL has separate fields, so they are
        // packed together. Members not handled here pass through under their own name, as
        // light[0].diffuse does in gl_LightSource[0].diffuse.
        if (path == "light[].attenuation")
            return "vec4(" + l + ".constantAttenuation, " + l + ".linearAttenuation, " + l + ".quadraticAttenuation, " + l + ".spotExponent)";
        if (path == "light[].spot.direction") return "vec4(" + l + ".spotDirection, " + l + ".spotCosCutoff)";
        if (last == "half") return l + ".halfVector";
        return l + "." + last;
    }
    if (names[0] == "lightmodel") {
        if (last == "ambient") return "gl_LightModel.ambient";
        return names.size() == 3 && names[1] == "back" ? "gl_BackLightModelProduct.sceneColor" : "gl_FrontLightModelProduct.sceneColor";
    }
    if (names[0] == "lightprod")
        return at(names[1] == "back" ? "gl_BackLightProduct" : "gl_FrontLightProduct") + "." + last;
    if (names[0] == "material") {
        const std::string m = names.size() == 3 && names[1] == "back" ? "gl_BackMaterial" : "gl_FrontMaterial";
        if (last == "shininess") return "vec4(" + m + ".shininess, 0.0, 0.0, 1.0)";
        return m + "." + last;
    }
    if (path == "fog.color") return "gl_Fog.color";
    if (path == "fog.params") return "vec4(gl_Fog.density, gl_Fog.start, gl_Fog.end, gl_Fog.scale)";
    if (path == "clip[].plane") return at("gl_ClipPlane");
    if (names[0] == "texgen") {
        std::string plane = last;
        // GLSL names the planes with a capital letter, so texgen[0].eye.s becomes gl_EyePlaneS[0].
        plane[0] = static_cast<char>(plane[0] - 'a' + 'A');
        return at((names[1] == "eye" ? "gl_EyePlane" : "gl_ObjectPlane") + plane);
    }
    if (path == "point.size") return "vec4(gl_Point.size, gl_Point.sizeMin, gl_Point.sizeMax, gl_Point.fadeThresholdSize)";
    if (path == "point.attenuation")
        return "vec4(gl_Point.distanceConstantAttenuation, gl_Point.distanceLinearAttenuation, "
               "gl_Point.distanceQuadraticAttenuation, 1.0)";
    fail(e->token, "glstate." + path + " is not translated");
}

// ------------------------------------------------------------------ whole

void GlslWriter::write(TranslatedProgram& out)
{
    // The order of the passes matters. Names must exist before code refers to them, and the
    // function bodies and main() have to be written before the layout is made, because they add
    // the output declarations and emit counts it depends on.
    _out = &out;
    out.stage = _binding.stage;
    nameGlobals();
    nameFunctions();
    writeStructs();
    writeUniforms();
    writeDispatchers();
    writeFunctions();
    writeMain();
    std::string layout = tessellationLayout();
    if (_binding.stage == ShaderStage::Geometry) {
        // A strip's vertices are bounded by what the code emits; inside a
        // loop, by the output components a geometry program may write (1024).
        const int outputs = static_cast<int>(_declaredOutputs.size()) + 1;
        // Outside loops the number of emitting places is used, at least 1. Inside one, three
        // declared outputs plus the position make 4 vec4 values, and 1024 / (4 * 4) gives 64
        // vertices. The result is capped at 256.
        int vertices = std::max(1, _emitCalls);
        if (_emitInLoop) vertices = std::max(vertices, 1024 / (4 * outputs));
        vertices = std::min(vertices, 256);
        layout = "layout(" + _binding.geometryInput + ") in;\nlayout(" + _binding.geometryOutput +
                 ", max_vertices = " + std::to_string(vertices) + ") out;\n";
    }
    out.patchVertices = _binding.patchVertices;
    // The parts are joined only now because the passes fill them in a mixed order. GLSL needs a
    // name declared before its use, so globals and prototypes precede the definitions, which lets
    // functions call each other in any order, and main() comes last.
    const std::string marked =
        _dialect.preamble() + layout + _declarations + _ioDeclarations + _prototypes + calledDispatchers() + _definitions + _main;
    // The joined text still carries the marks added by originMark() and markLines(). takeOrigins()
    // turns it into the final source and fills _lineTokens, so it must run on the complete text.
    out.glsl = takeOrigins(marked, _lineTokens);
}

}  // namespace cgfx
