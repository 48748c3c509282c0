// Uploading the current values of a pass's uniforms to its program object.
#include "gl/UniformUpload.h"

#include <algorithm>
#include <vector>

#include "api/Context.h"
#include "api/ValueStore.h"
#include "gl/SamplerStates.h"
#include "reflect/ParameterTree.h"

namespace cgfx {
namespace {

// The values of `count` elements (or of the parameter itself when count is
// 0) with `components` each; missing parameters and elements read zeros.
std::vector<double> gather(ParameterObject* p, int count, int components)
{
    const std::size_t each = static_cast<std::size_t>(components);
    // Starting from zeros is what makes missing data read as zero. Three elements of four
    // components take 12 values; a count of 0 still makes room for one element.
    std::vector<double> out(each * static_cast<std::size_t>(count ? count : 1), 0.0);
    if (!p) return out;
    p = effectiveParameter(p);
    // When the slot is an array but the connected source is not, the read asks for the whole
    // buffer from that one parameter.
    if (count == 0 || !p->type.isArray()) {
        ValueStore::read(*p, out.data(), count ? out.size() : each);
        return out;
    }
    // Stops at the shorter of the two arrays. With count 5, a parameter of 3 elements and 4
    // components, out[12] to out[19] stay zero.
    for (int k = 0; k < count && k < p->arraySize(); ++k) {
        ParameterObject* element = ParameterTree::element(*p, k, onParameterMade, nullptr);
        // Elements can be connected one by one, so the source is looked up again for each, beyond
        // the lookup done for the array.
        if (element) ValueStore::read(*effectiveParameter(element), out.data() + each * static_cast<std::size_t>(k), each);
    }
    return out;
}

// Expects `v` as gather() lays it out, `count` elements of type.components() values back to back,
// because GL reads that many from the pointer.
void uploadFloats(const GLFunctions& gl, GLint location, const TypeRef& type, GLsizei count, const std::vector<double>& v)
{
    std::vector<GLfloat> f(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) f[k] = narrowToFloat(v[k]);
    // A Cg floatRxC is a GLSL matRxC holding its transpose: the row-major
    // list goes up as it is.
    if (type.isMatrix() && type.rows > 1 && type.cols > 1) {
        // Rows become the tens digit and columns the units, so a float3x4 gives 34.
        const int key = type.rows * 10 + type.cols;
        switch (key) {
        case 22: gl.UniformMatrix2fv(location, count, GL_FALSE, f.data()); return;
        case 33: gl.UniformMatrix3fv(location, count, GL_FALSE, f.data()); return;
        case 44: gl.UniformMatrix4fv(location, count, GL_FALSE, f.data()); return;
        // GL names the column count first, so matrix2x3 has two columns of three. That matches the
        // two rows of three in a Cg float2x3, and the digits need no swapping.
        case 23: gl.UniformMatrix2x3fv(location, count, GL_FALSE, f.data()); return;
        case 32: gl.UniformMatrix3x2fv(location, count, GL_FALSE, f.data()); return;
        case 24: gl.UniformMatrix2x4fv(location, count, GL_FALSE, f.data()); return;
        case 42: gl.UniformMatrix4x2fv(location, count, GL_FALSE, f.data()); return;
        case 34: gl.UniformMatrix3x4fv(location, count, GL_FALSE, f.data()); return;
        case 43: gl.UniformMatrix4x3fv(location, count, GL_FALSE, f.data()); return;
        default: return;
        }
    }
    // Scalars and vectors come here, and so do matrices with a single row or column, which go up
    // as plain vectors.
    switch (type.components()) {
    case 1: gl.Uniform1fv(location, count, f.data()); break;
    case 2: gl.Uniform2fv(location, count, f.data()); break;
    case 3: gl.Uniform3fv(location, count, f.data()); break;
    case 4: gl.Uniform4fv(location, count, f.data()); break;
    default: break;
    }
}

// Serves Int and Bool slots alike, as GL accepts the integer calls for bool uniforms and takes any
// nonzero value as true.
void uploadInts(const GLFunctions& gl, GLint location, const TypeRef& type, GLsizei count, const std::vector<double>& v)
{
    std::vector<GLint> n(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) n[k] = static_cast<GLint>(static_cast<long long>(v[k]));
    switch (type.components()) {
    case 1: gl.Uniform1iv(location, count, n.data()); break;
    case 2: gl.Uniform2iv(location, count, n.data()); break;
    case 3: gl.Uniform3iv(location, count, n.data()); break;
    case 4: gl.Uniform4iv(location, count, n.data()); break;
    default: break;
    }
}

void uploadUInts(const GLFunctions& gl, GLint location, const TypeRef& type, GLsizei count, const std::vector<double>& v)
{
    std::vector<GLuint> n(v.size());
    // The step through long long matters for negative values: -1 becomes 4294967295, whereas
    // casting a negative double straight to an unsigned type is undefined.
    for (std::size_t k = 0; k < v.size(); ++k) n[k] = static_cast<GLuint>(static_cast<long long>(v[k]));
    switch (type.components()) {
    case 1: gl.Uniform1uiv(location, count, n.data()); break;
    case 2: gl.Uniform2uiv(location, count, n.data()); break;
    case 3: gl.Uniform3uiv(location, count, n.data()); break;
    case 4: gl.Uniform4uiv(location, count, n.data()); break;
    default: break;
    }
}

}  // namespace

// The order is fixed: the unit has to be active before the bind, and the texture bound before its
// states are set, since both calls act on the current unit. The texture stays bound on return;
// only the active unit is put back.
void bindSamplerTexture(const GLFunctions& gl, GLuint texture, const ParameterObject& states, int unit, GLenum target)
{
    GLint previous = 0;
    // GL reports this as GL_TEXTURE0 plus the unit, so the value can go back to ActiveTexture
    // unchanged.
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.BindTexture(target, texture);
    // Texture 0 merely clears the binding; applying states then would alter GL's default texture
    // for the target.
    if (texture) applySamplerStates(gl, target, states);
    gl.ActiveTexture(static_cast<GLenum>(previous));
}

// Walks two parallel structures: locations[i][j] belongs to uniform j of active program i, and the
// loops stop at the shorter of each pair. Sampler slots are handled entirely in the first branch,
// and numeric slots go through gather() and one of the upload functions.
void uploadUniforms(const GLFunctions& gl, PassObject& pass, bool bindTextures, PassRestore& restore)
{
    Effect& effect = *pass.technique->effect;
    for (std::size_t i = 0; i < pass.active.size() && i < pass.locations.size(); ++i) {
        const TranslatedProgram& program = pass.active[i]->program;
        for (std::size_t j = 0; j < program.uniforms.size() && j < pass.locations[i].size(); ++j) {
            const UniformSlot& slot = program.uniforms[j];
            const GLint location = pass.locations[i][j];
            // A null parameter is not an error: numeric slots then upload the zeros from gather(),
            // and sampler slots set their units without binding a texture.
            ParameterObject* p = slot.parameter.empty() ? nullptr : findEffectParameter(effect, slot.parameter);
            if (isSampler(slot.type.base)) {
                if (slot.samplerUnit < 0) continue;
                // An array of samplers takes consecutive units.
                const int count = slot.arraySize ? slot.arraySize : 1;
                std::vector<GLint> units(static_cast<std::size_t>(count));
                // With samplerUnit 2 and three elements the units are 2, 3 and 4, sent in a single
                // call below.
                for (int k = 0; k < count; ++k) units[static_cast<std::size_t>(k)] = slot.samplerUnit + k;
                // A negative location skips only the uniform call; the textures are still bound
                // below.
                if (location >= 0) gl.Uniform1iv(location, count, units.data());
                if (!bindTextures || !p) continue;
                const GLenum target = textureTarget(slot.type.base);
                for (int k = 0; k < count; ++k) {
                    ParameterObject* declared = p;
                    if (slot.arraySize) {
                        ParameterObject* array = effectiveParameter(p);
                        // The element is taken from the source array, after following a connection
                        // of the array as a whole. When the source is no array, or has no such
                        // element, that unit is left as it is.
                        declared = array->type.isArray() ? ParameterTree::element(*array, k, onParameterMade, nullptr) : nullptr;
                        if (!declared) continue;
                    }
                    // The texture comes from the parameter that feeds the
                    // sampler; the sampler states written with the effect's
                    // parameter apply, else those of its source.
                    const ParameterObject* source = effectiveParameter(declared);
                    // The texture is looked up from `declared`, as samplerTexture() follows
                    // connections itself; only the choice of states needs `source` here.
                    bindSamplerTexture(gl, samplerTexture(*declared), declared->samplerStates.empty() ? *source : *declared,
                                       slot.samplerUnit + k, target);
                    const std::pair<int, unsigned> bound(slot.samplerUnit + k, target);
                    // Programs of one pass may share a unit, so each pair is recorded once. The
                    // target is part of the pair because a unit holds a separate binding for each
                    // target.
                    if (std::find(restore.textures.begin(), restore.textures.end(), bound) == restore.textures.end())
                        restore.textures.push_back(bound);
                }
                continue;
            }
            // GL gives location -1 to a uniform the linked program does not use, so gathering its
            // values would be wasted work.
            if (location < 0 || !isNumeric(slot.type.base)) continue;
            const int components = slot.type.components();
            const std::vector<double> values = gather(p, slot.arraySize, components);
            const GLsizei count = slot.arraySize ? slot.arraySize : 1;
            // The slot's type decides, not the parameter's, because GL rejects a call that does
            // not fit the uniform declared in the program. An int parameter feeding a float slot
            // therefore goes up as floats.
            switch (slot.type.base) {
            case BaseType::Int:
            case BaseType::Bool: uploadInts(gl, location, slot.type, count, values); break;
            case BaseType::UInt: uploadUInts(gl, location, slot.type, count, values); break;
            default: uploadFloats(gl, location, slot.type, count, values); break;
            }
        }
    }
}

}  // namespace cgfx
