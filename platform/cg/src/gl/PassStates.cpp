// The pass states of the OpenGL catalogue that mean something in a 4.5
// compatibility context, each with the calls that apply it and the default
// that resetting the pass puts back. The states the table leaves out are
// listed in the runtime's README.
#include "gl/PassStates.h"

#include <strings.h>

#include <array>
#include <cmath>

namespace cgfx {
namespace {

// State values arrive as doubles, OpenGL enumerants included; a double holds every 32-bit integer
// exactly, so nothing is lost on the way. The step through long long matters because C++ leaves
// the conversion of a negative double straight to an unsigned type undefined. Fractions are cut
// toward zero.
GLenum e(double v) { return static_cast<GLenum>(static_cast<long long>(v)); }
// A value written as an unsigned 32-bit number still converts: 4294967295 fits in a long long and
// then narrows to -1, where a direct cast from double to GLint would be undefined.
GLint i(double v) { return static_cast<GLint>(static_cast<long long>(v)); }
// The -1 defaults in the table rely on this conversion: -1.0 becomes -1 as a long long and then
// wraps to 0xFFFFFFFF, a mask with every bit set, which is what the stencil masks need on a reset.
GLuint u(double v) { return static_cast<GLuint>(static_cast<long long>(v)); }
GLfloat f(double v) { return static_cast<GLfloat>(v); }
// Tests the double itself without truncating it first, so 0.5 and -1 both give GL_TRUE.
GLboolean b(double v) { return v != 0 ? GL_TRUE : GL_FALSE; }

// A value with at least `count` components: the given ones, the rest from
// `fallback` (also used whole when n == 0).
template <std::size_t N>
std::array<double, N> values(const double* v, int n, std::array<double, N> fallback)
{
    // Overwrites the front of the by-value copy and leaves the tail: BlendFunc given only
    // GL_SRC_ALPHA starts from {GL_ONE, GL_ZERO} and yields {GL_SRC_ALPHA, GL_ZERO}. Values past N
    // are ignored, and with n == 0 `v` is never read. n must not be negative, because the cast
    // would turn it into a huge count.
    for (std::size_t k = 0; k < N && k < static_cast<std::size_t>(n); ++k) fallback[k] = v[k];
    return fallback;
}

// Serves the global enable bits as well as those of lights, clip planes and texture units. For a
// capability kept per texture unit it acts on whichever unit is active, so those states call it
// from inside onUnit.
void enable(const GLFunctions& gl, GLenum cap, bool on)
{
    if (on)
        gl.Enable(cap);
    else
        gl.Disable(cap);
}

// Reads back one integer of the current context, so that a state covering one argument of a call
// can pass the others unchanged. SrcBlend fetches GL_BLEND_DST_RGB and DestBlend fetches
// GL_BLEND_SRC_RGB, so the two can be applied in either order. Both then go through glBlendFunc,
// which gives the alpha factors the same values as the RGB ones.
GLint integer(const GLFunctions& gl, GLenum what)
{
    // OpenGL leaves the output untouched when a query raises an error, so the starting 0 keeps the
    // result defined.
    GLint value = 0;
    gl.GetIntegerv(what, &value);
    return value;
}

// The floating-point counterpart of integer(). DepthBias uses it to keep the factor of
// glPolygonOffset and SlopScaleDepthBias to keep the units, so neither undoes the other. AlphaFunc
// with one value keeps the current reference through it, while a reset of AlphaFunc skips the
// query and passes 0.
GLfloat real(const GLFunctions& gl, GLenum what)
{
    GLfloat value = 0;
    gl.GetFloatv(what, &value);
    return value;
}

// Runs `body` with texture unit `unit` active, then makes the previous unit active again.
template <typename Body>
void onUnit(const GLFunctions& gl, int unit, Body&& body)
{
    // The query gives the enumerant and not a bare number (GL_TEXTURE0 + 3 when unit 3 is active),
    // so the restoring call below passes it back without adding GL_TEXTURE0 again.
    const GLint previous = integer(gl, GL_ACTIVE_TEXTURE);
    // The unit must lie below the context's limit: glActiveTexture rejects a larger one and leaves
    // the active unit as it was, so the body would then act on that one.
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // The body has finished before onUnit returns, so the callers' lambdas can capture their
    // arguments and local arrays by reference.
    body();
    // The active unit is context state that texture binding and texture environment calls depend
    // on; without this call, later ones would land on the unit of this state.
    gl.ActiveTexture(static_cast<GLenum>(previous));
}

// Replaces the top matrix of the stack that `mode` selects. Nothing is pushed, so the matrix that
// was there is gone, and a later reset loads the identity instead of bringing it back.
void loadMatrix(const GLFunctions& gl, GLenum mode, const double* v, int n)
{
    // Matrix calls act on the stack selected by the matrix mode, so the mode is saved here and put
    // back at the end; otherwise the next matrix call made outside would change a different stack.
    const GLint previous = integer(gl, GL_MATRIX_MODE);
    gl.MatrixMode(mode);
    if (n >= 16) {
        // Cg matrices are row by row: the transpose of what glLoadMatrixf takes.
        GLfloat m[16];
        // The fixed-function call takes floats, so the sixteen doubles are narrowed first, keeping
        // their order; the reordering is left to OpenGL.
        for (int k = 0; k < 16; ++k) m[k] = f(v[k]);
        // For example, a row-by-row translation matrix has its offsets at elements 3, 7 and 11,
        // while glLoadMatrixf would look for them at 12, 13 and 14. The transposing call accepts
        // the first layout as it is.
        gl.LoadTransposeMatrixf(m);
    } else {
        // Reached on a reset (n == 0) and also for any value with fewer than 16 components, which
        // is not padded out but replaced whole by the identity.
        gl.LoadIdentity();
    }
    gl.MatrixMode(static_cast<GLenum>(previous));
}

// Completes a value to the four floats the light, material, fog and texture vector calls read. The
// fallback's last component matters for three-component values: LightAmbient (0.5, 0.5, 0.5) gets
// alpha 1, while LightPosition (1, 2, 3) gets w = 0, which OpenGL treats as a directional light.
void vector4(const double* v, int n, const std::array<double, 4>& fallback, GLfloat out[4])
{
    // The filling is done in doubles and narrowed afterwards, so given components and defaults go
    // through the same conversion.
    const auto a = values(v, n, fallback);
    for (int k = 0; k < 4; ++k) out[k] = f(a[static_cast<std::size_t>(k)]);
}

// ColorMask and ColorWriteEnable: four booleans, or one number that is a
// mask of bits, red first.
void colorMask(const GLFunctions& gl, const double* v, int n)
{
    // Only a count of exactly one selects the bit mask form, so the same number means different
    // things by itself and as the first of several booleans.
    if (n == 1) {
        const long long m = static_cast<long long>(v[0]);
        // The mask 5 (binary 0101) writes red and blue and leaves green and alpha alone; 15 writes
        // all four and 0 none. A lone 1 therefore enables red only.
        gl.ColorMask(b(m & 1), b(m & 2), b(m & 4), b(m & 8));
        return;
    }
    // With no values every channel is writable, which is OpenGL's default. Two or three values
    // leave the channels not given enabled: (0, 0) blocks red and green but still writes blue and
    // alpha.
    const auto a = values(v, n, std::array<double, 4>{1, 1, 1, 1});
    gl.ColorMask(b(a[0]), b(a[1]), b(a[2]), b(a[3]));
}

// Builds one table row. The lambda captures nothing, which is what lets it convert to the plain
// function pointer in `apply`; a body can use only gl, v, n and index. The body is taken as
// variadic arguments because braces do not protect commas from the preprocessor. Rows that have no
// use for the index cast it to void to avoid an unused parameter warning.
#define TEQ_STATE(name, use, ...) \
    PassStateApplier { name, EnumerantUse::use, [](const GLFunctions& gl, const double* v, int n, int index) __VA_ARGS__ }
// An enable bit: on when the value is true, off by default.
#define TEQ_ENABLE(name, cap, byDefault) \
    TEQ_STATE(name, General, { (void)index; enable(gl, cap, n ? v[0] != 0 : byDefault); })
// One four-component parameter of light `index`, relying on the light enumerants being
// consecutive: index 2 addresses GL_LIGHT2. For positions and spot directions OpenGL applies the
// modelview matrix current at the time of the call, so a modelview state applied later does not
// move a light already set.
#define TEQ_LIGHT_VECTOR(name, pname, d0, d1, d2, d3)                                    \
    TEQ_STATE(name, General, {                                                            \
        GLfloat c[4];                                                                     \
        vector4(v, n, {d0, d1, d2, d3}, c);                                               \
        gl.Lightfv(GL_LIGHT0 + static_cast<GLenum>(index), pname, c);                     \
    })
// One single-number parameter of light `index`, with `d` used on a reset. The default cutoff of
// 180 is OpenGL's special value for a light that shines in all directions instead of in a cone.
#define TEQ_LIGHT_SCALAR(name, pname, d)                                                   \
    TEQ_STATE(name, General, { gl.Lightf(GL_LIGHT0 + static_cast<GLenum>(index), pname, f(n ? v[0] : d)); })
// Materials have no index, and front and back faces are set together, so a pass cannot give the
// two sides different materials through these states. A three-component colour takes its alpha
// from d3, which is 1 in all the rows that use this macro.
#define TEQ_MATERIAL(name, pname, d0, d1, d2, d3)                                        \
    TEQ_STATE(name, General, {                                                            \
        (void)index;                                                                      \
        GLfloat c[4];                                                                     \
        vector4(v, n, {d0, d1, d2, d3}, c);                                               \
        gl.Materialfv(GL_FRONT_AND_BACK, pname, c);                                       \
    })
// An enable bit held per texture unit, with `index` as the unit. It serves both the texture
// targets and the texture coordinate generation switches. With no values it turns the capability
// off, so n is tested before v[0] is read.
#define TEQ_UNIT_ENABLE(name, cap) \
    TEQ_STATE(name, General, { onUnit(gl, index, [&] { enable(gl, cap, n && v[0] != 0); }); })
// Sets how one coordinate (S, T, R or Q) is generated on unit `index`. The default enumerant
// becomes a double in the conditional expression and is turned back by i(), which is exact for a
// value of that size.
#define TEQ_TEXGEN_MODE(name, coord) \
    TEQ_STATE(name, General, { onUnit(gl, index, [&] { gl.TexGeni(coord, GL_TEXTURE_GEN_MODE, i(n ? v[0] : GL_EYE_LINEAR)); }); })
// Sets one generation plane of a coordinate on unit `index`. OpenGL transforms an eye plane by the
// inverse of the modelview matrix current at the call, so eye planes depend on the order relative
// to the modelview states, while object planes are stored as given. The defaults make S follow x
// and T follow y and leave R and Q at zero.
#define TEQ_TEXGEN_PLANE(name, coord, pname, d0, d1, d2, d3)   \
    TEQ_STATE(name, General, {                                  \
        GLfloat c[4];                                           \
        vector4(v, n, {d0, d1, d2, d3}, c);                     \
        onUnit(gl, index, [&] { gl.TexGenfv(coord, pname, c); }); \
    })
// Pairs of names, such as ModelViewMatrix and ModelViewTransform, share one matrix stack through
// this macro, so the one applied last decides the matrix.
#define TEQ_MATRIX(name, mode) TEQ_STATE(name, General, { (void)index; loadMatrix(gl, mode, v, n); })

// Texture units the Texture1D[i] ... states bind are handled with the
// samplers; their enables are fixed-function texturing.
const std::array kAppliers{
    // Blending and colour output
    TEQ_ENABLE("BlendEnable", GL_BLEND, false),
    TEQ_ENABLE("AlphaBlendEnable", GL_BLEND, false),
    TEQ_STATE("BlendFunc", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{GL_ONE, GL_ZERO});
        gl.BlendFunc(e(a[0]), e(a[1]));
    }),
    TEQ_STATE("BlendFuncSeparate", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 4>{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO});
        gl.BlendFuncSeparate(e(a[0]), e(a[1]), e(a[2]), e(a[3]));
    }),
    TEQ_STATE("SrcBlend", General, {
        (void)index;
        gl.BlendFunc(n ? e(v[0]) : GL_ONE, static_cast<GLenum>(integer(gl, GL_BLEND_DST_RGB)));
    }),
    TEQ_STATE("DestBlend", General, {
        (void)index;
        gl.BlendFunc(static_cast<GLenum>(integer(gl, GL_BLEND_SRC_RGB)), n ? e(v[0]) : GL_ZERO);
    }),
    TEQ_STATE("BlendEquation", General, { (void)index; gl.BlendEquation(n ? e(v[0]) : GL_FUNC_ADD); }),
    TEQ_STATE("BlendOp", General, { (void)index; gl.BlendEquation(n ? e(v[0]) : GL_FUNC_ADD); }),
    TEQ_STATE("BlendEquationSeparate", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{GL_FUNC_ADD, GL_FUNC_ADD});
        gl.BlendEquationSeparate(e(a[0]), e(a[1]));
    }),
    TEQ_STATE("BlendColor", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 4>{0, 0, 0, 0});
        gl.BlendColor(f(a[0]), f(a[1]), f(a[2]), f(a[3]));
    }),
    TEQ_ENABLE("AlphaTestEnable", GL_ALPHA_TEST, false),
    TEQ_STATE("AlphaFunc", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{GL_ALWAYS, n ? real(gl, GL_ALPHA_TEST_REF) : 0.0});
        gl.AlphaFunc(e(a[0]), f(a[1]));
    }),
    TEQ_STATE("AlphaRef", General, {
        (void)index;
        gl.AlphaFunc(static_cast<GLenum>(integer(gl, GL_ALPHA_TEST_FUNC)), f(n ? v[0] : 0));
    }),
    TEQ_STATE("ColorMask", General, { (void)index; colorMask(gl, v, n); }),
    TEQ_STATE("ColorWriteEnable", General, { (void)index; colorMask(gl, v, n); }),
    TEQ_ENABLE("ColorLogicOpEnable", GL_COLOR_LOGIC_OP, false),
    TEQ_ENABLE("LogicOpEnable", GL_COLOR_LOGIC_OP, false),
    TEQ_STATE("LogicOp", General, { (void)index; gl.LogicOp(n ? e(v[0]) : GL_COPY); }),
    TEQ_ENABLE("DitherEnable", GL_DITHER, true),
    TEQ_STATE("ClearColor", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 4>{0, 0, 0, 0});
        gl.ClearColor(f(a[0]), f(a[1]), f(a[2]), f(a[3]));
    }),
    // Depth
    TEQ_ENABLE("DepthTestEnable", GL_DEPTH_TEST, false),
    TEQ_ENABLE("ZEnable", GL_DEPTH_TEST, false),
    TEQ_STATE("DepthFunc", General, { (void)index; gl.DepthFunc(n ? e(v[0]) : GL_LESS); }),
    TEQ_STATE("ZFunc", General, { (void)index; gl.DepthFunc(n ? e(v[0]) : GL_LESS); }),
    TEQ_STATE("DepthMask", General, { (void)index; gl.DepthMask(n ? b(v[0]) : GL_TRUE); }),
    TEQ_STATE("ZWriteEnable", General, { (void)index; gl.DepthMask(n ? b(v[0]) : GL_TRUE); }),
    TEQ_STATE("DepthRange", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{0, 1});
        gl.DepthRange(a[0], a[1]);
    }),
    TEQ_ENABLE("DepthClampEnable", GL_DEPTH_CLAMP, false),
    TEQ_STATE("DepthBias", General, {
        (void)index;
        gl.PolygonOffset(real(gl, GL_POLYGON_OFFSET_FACTOR), f(n ? v[0] : 0));
    }),
    TEQ_STATE("SlopScaleDepthBias", General, {
        (void)index;
        gl.PolygonOffset(f(n ? v[0] : 0), real(gl, GL_POLYGON_OFFSET_UNITS));
    }),
    TEQ_STATE("ClearDepth", General, { (void)index; gl.ClearDepth(n ? v[0] : 1.0); }),
    // Stencil
    TEQ_ENABLE("StencilTestEnable", GL_STENCIL_TEST, false),
    TEQ_ENABLE("StencilEnable", GL_STENCIL_TEST, false),
    TEQ_STATE("StencilFunc", General, {
        (void)index;
        if (n == 1) {
            // A single value is the comparison alone, so the reference and mask already in the
            // context are passed back. StencilRef does the reverse and keeps the comparison, so
            // the two can be combined in either order. Padding with the defaults instead would
            // wipe out a reference set earlier.
            gl.StencilFunc(e(v[0]), integer(gl, GL_STENCIL_REF), static_cast<GLuint>(integer(gl, GL_STENCIL_VALUE_MASK)));
            return;
        }
        const auto a = values(v, n, std::array<double, 3>{GL_ALWAYS, 0, -1});
        gl.StencilFunc(e(a[0]), i(a[1]), u(a[2]));
    }),
    TEQ_STATE("StencilFuncSeparate", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 4>{GL_FRONT_AND_BACK, GL_ALWAYS, 0, -1});
        gl.StencilFuncSeparate(e(a[0]), e(a[1]), i(a[2]), u(a[3]));
    }),
    TEQ_STATE("StencilRef", General, {
        (void)index;
        gl.StencilFunc(static_cast<GLenum>(integer(gl, GL_STENCIL_FUNC)), i(n ? v[0] : 0),
                       static_cast<GLuint>(integer(gl, GL_STENCIL_VALUE_MASK)));
    }),
    TEQ_STATE("StencilMask", General, { (void)index; gl.StencilMask(n ? u(v[0]) : ~0u); }),
    TEQ_STATE("StencilWriteMask", General, { (void)index; gl.StencilMask(n ? u(v[0]) : ~0u); }),
    TEQ_STATE("StencilMaskSeparate", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{GL_FRONT_AND_BACK, -1});
        gl.StencilMaskSeparate(e(a[0]), u(a[1]));
    }),
    TEQ_STATE("StencilOp", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 3>{GL_KEEP, GL_KEEP, GL_KEEP});
        gl.StencilOp(e(a[0]), e(a[1]), e(a[2]));
    }),
    TEQ_STATE("StencilOpSeparate", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 4>{GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP});
        gl.StencilOpSeparate(e(a[0]), e(a[1]), e(a[2]), e(a[3]));
    }),
    TEQ_STATE("StencilFail", General, {
        (void)index;
        gl.StencilOp(n ? e(v[0]) : GL_KEEP, static_cast<GLenum>(integer(gl, GL_STENCIL_PASS_DEPTH_FAIL)),
                     static_cast<GLenum>(integer(gl, GL_STENCIL_PASS_DEPTH_PASS)));
    }),
    TEQ_STATE("StencilZFail", General, {
        (void)index;
        gl.StencilOp(static_cast<GLenum>(integer(gl, GL_STENCIL_FAIL)), n ? e(v[0]) : GL_KEEP,
                     static_cast<GLenum>(integer(gl, GL_STENCIL_PASS_DEPTH_PASS)));
    }),
    TEQ_STATE("StencilPass", General, {
        (void)index;
        gl.StencilOp(static_cast<GLenum>(integer(gl, GL_STENCIL_FAIL)),
                     static_cast<GLenum>(integer(gl, GL_STENCIL_PASS_DEPTH_FAIL)), n ? e(v[0]) : GL_KEEP);
    }),
    TEQ_STATE("ClearStencil", General, { (void)index; gl.ClearStencil(n ? i(v[0]) : 0); }),
    // Rasterisation
    TEQ_ENABLE("CullFaceEnable", GL_CULL_FACE, false),
    TEQ_STATE("CullFace", General, { (void)index; gl.CullFace(n ? e(v[0]) : GL_BACK); }),
    TEQ_STATE("CullMode", General, {
        (void)index;
        // Face names cull those faces; None turns culling off. The Direct3D
        // windings (CW, CCW) have no fixed meaning here and change nothing.
        if (n && e(v[0]) == GL_NONE) {
            gl.Disable(GL_CULL_FACE);
        } else if (!n || e(v[0]) == GL_FRONT || e(v[0]) == GL_BACK || e(v[0]) == GL_FRONT_AND_BACK) {
            // A reset also ends here: !n is tested first, so v[0] is not read and GL_BACK is put
            // back. The explicit list of faces keeps other values away from glCullFace, which
            // would raise GL_INVALID_ENUM for them.
            gl.CullFace(n ? e(v[0]) : GL_BACK);
        }
    }),
    TEQ_STATE("FrontFace", General, { (void)index; gl.FrontFace(n ? e(v[0]) : GL_CCW); }),
    TEQ_STATE("PolygonMode", FillMode, {
        (void)index;
        if (n == 1) {
            // A single value is the mode, not the face, and applies to both sides; with two values
            // the face comes first and the mode second. Without this branch a lone GL_LINE would
            // land in the face argument.
            gl.PolygonMode(GL_FRONT_AND_BACK, e(v[0]));
            return;
        }
        const auto a = values(v, n, std::array<double, 2>{GL_FRONT_AND_BACK, GL_FILL});
        gl.PolygonMode(e(a[0]), e(a[1]));
    }),
    TEQ_STATE("FillMode", FillMode, { (void)index; gl.PolygonMode(GL_FRONT_AND_BACK, n ? e(v[0]) : GL_FILL); }),
    TEQ_STATE("PolygonOffset", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{0, 0});
        gl.PolygonOffset(f(a[0]), f(a[1]));
    }),
    TEQ_ENABLE("PolygonOffsetFillEnable", GL_POLYGON_OFFSET_FILL, false),
    TEQ_ENABLE("PolygonOffsetLineEnable", GL_POLYGON_OFFSET_LINE, false),
    TEQ_ENABLE("PolygonOffsetPointEnable", GL_POLYGON_OFFSET_POINT, false),
    TEQ_ENABLE("PolygonSmoothEnable", GL_POLYGON_SMOOTH, false),
    TEQ_ENABLE("PolygonStippleEnable", GL_POLYGON_STIPPLE, false),
    TEQ_STATE("LineWidth", General, { (void)index; gl.LineWidth(f(n ? v[0] : 1)); }),
    TEQ_ENABLE("LineSmoothEnable", GL_LINE_SMOOTH, false),
    TEQ_ENABLE("LineStippleEnable", GL_LINE_STIPPLE, false),
    TEQ_STATE("LineStipple", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{1, 0xFFFF});
        gl.LineStipple(i(a[0]), static_cast<GLushort>(u(a[1])));
    }),
    TEQ_STATE("PointSize", General, { (void)index; gl.PointSize(f(n ? v[0] : 1)); }),
    TEQ_STATE("PointSizeMin", General, { (void)index; gl.PointParameterf(GL_POINT_SIZE_MIN, f(n ? v[0] : 0)); }),
    TEQ_STATE("PointSizeMax", General, {
        (void)index;
        GLfloat range[2] = {1, 1};
        gl.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
        gl.PointParameterf(GL_POINT_SIZE_MAX, n ? f(v[0]) : range[1]);
    }),
    TEQ_STATE("PointFadeThresholdSize", General, {
        (void)index;
        gl.PointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, f(n ? v[0] : 1));
    }),
    TEQ_STATE("PointDistanceAttenuation", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 3>{1, 0, 0});
        const GLfloat c[3] = {f(a[0]), f(a[1]), f(a[2])};
        gl.PointParameterfv(GL_POINT_DISTANCE_ATTENUATION, c);
    }),
    TEQ_ENABLE("PointSmoothEnable", GL_POINT_SMOOTH, false),
    TEQ_ENABLE("PointSpriteEnable", GL_POINT_SPRITE, false),
    TEQ_STATE("PointSpriteCoordReplace", General, {
        onUnit(gl, index, [&] { gl.TexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, n && v[0] != 0 ? GL_TRUE : GL_FALSE); });
    }),
    TEQ_STATE("PointSpriteCoordOrigin", General, {
        (void)index;
        gl.PointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, n ? i(v[0]) : GL_UPPER_LEFT);
    }),
    TEQ_STATE("ShadeModel", General, { (void)index; gl.ShadeModel(n ? e(v[0]) : GL_SMOOTH); }),
    TEQ_STATE("ShadeMode", General, { (void)index; gl.ShadeModel(n ? e(v[0]) : GL_SMOOTH); }),
    TEQ_ENABLE("ScissorTestEnable", GL_SCISSOR_TEST, false),
    TEQ_STATE("Scissor", General, {
        (void)index;
        if (n < 4) return;  // the default box is the window's, which the layer does not know
        gl.Scissor(i(v[0]), i(v[1]), i(v[2]), i(v[3]));
    }),
    TEQ_ENABLE("MultisampleEnable", GL_MULTISAMPLE, true),
    TEQ_ENABLE("MultiSampleAntialias", GL_MULTISAMPLE, true),
    TEQ_ENABLE("SampleAlphaToCoverageEnable", GL_SAMPLE_ALPHA_TO_COVERAGE, false),
    TEQ_ENABLE("SampleAlphaToOneEnable", GL_SAMPLE_ALPHA_TO_ONE, false),
    TEQ_ENABLE("SampleCoverageEnable", GL_SAMPLE_COVERAGE, false),
    TEQ_STATE("ClipPlane", General, {
        const auto a = values(v, n, std::array<double, 4>{0, 0, 0, 0});
        gl.ClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(index), a.data());
    }),
    TEQ_STATE("ClipPlaneEnable", General, {
        enable(gl, GL_CLIP_PLANE0 + static_cast<GLenum>(index), n && v[0] != 0);
    }),
    TEQ_ENABLE("VertexProgramPointSizeEnable", GL_PROGRAM_POINT_SIZE, false),
    TEQ_ENABLE("VertexProgramTwoSideEnable", GL_VERTEX_PROGRAM_TWO_SIDE, false),
    TEQ_ENABLE("AutoNormalEnable", GL_AUTO_NORMAL, false),
    TEQ_ENABLE("NormalizeEnable", GL_NORMALIZE, false),
    TEQ_ENABLE("RescaleNormalEnable", GL_RESCALE_NORMAL, false),
    // Fixed-function lighting and material
    TEQ_ENABLE("LightingEnable", GL_LIGHTING, false),
    TEQ_STATE("LightEnable", General, { enable(gl, GL_LIGHT0 + static_cast<GLenum>(index), n && v[0] != 0); }),
    TEQ_LIGHT_VECTOR("LightAmbient", GL_AMBIENT, 0, 0, 0, 1),
    // Light 0 is white by default, the others black.
    TEQ_STATE("LightDiffuse", General, {
        GLfloat c[4];
        const double d = index == 0 ? 1 : 0;
        vector4(v, n, {d, d, d, 1}, c);
        gl.Lightfv(GL_LIGHT0 + static_cast<GLenum>(index), GL_DIFFUSE, c);
    }),
    TEQ_STATE("LightSpecular", General, {
        GLfloat c[4];
        const double d = index == 0 ? 1 : 0;
        vector4(v, n, {d, d, d, 1}, c);
        gl.Lightfv(GL_LIGHT0 + static_cast<GLenum>(index), GL_SPECULAR, c);
    }),
    TEQ_LIGHT_VECTOR("LightPosition", GL_POSITION, 0, 0, 1, 0),
    TEQ_LIGHT_VECTOR("LightSpotDirection", GL_SPOT_DIRECTION, 0, 0, -1, 0),
    TEQ_LIGHT_VECTOR("LightDirection", GL_SPOT_DIRECTION, 0, 0, -1, 0),
    TEQ_LIGHT_SCALAR("LightSpotCutoff", GL_SPOT_CUTOFF, 180),
    TEQ_LIGHT_SCALAR("LightSpotExponent", GL_SPOT_EXPONENT, 0),
    TEQ_LIGHT_SCALAR("LightConstantAttenuation", GL_CONSTANT_ATTENUATION, 1),
    TEQ_LIGHT_SCALAR("LightAttenuation0", GL_CONSTANT_ATTENUATION, 1),
    TEQ_LIGHT_SCALAR("LightLinearAttenuation", GL_LINEAR_ATTENUATION, 0),
    TEQ_LIGHT_SCALAR("LightAttenuation1", GL_LINEAR_ATTENUATION, 0),
    TEQ_LIGHT_SCALAR("LightQuadraticAttenuation", GL_QUADRATIC_ATTENUATION, 0),
    TEQ_LIGHT_SCALAR("LightAttenuation2", GL_QUADRATIC_ATTENUATION, 0),
    TEQ_STATE("LightModelAmbient", General, {
        (void)index;
        GLfloat c[4];
        vector4(v, n, {0.2, 0.2, 0.2, 1}, c);
        gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }),
    TEQ_STATE("Ambient", General, {
        (void)index;
        GLfloat c[4];
        vector4(v, n, {0.2, 0.2, 0.2, 1}, c);
        gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }),
    TEQ_STATE("LightModelColorControl", General, {
        (void)index;
        gl.LightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, n ? i(v[0]) : GL_SINGLE_COLOR);
    }),
    TEQ_STATE("LightModelLocalViewerEnable", General, {
        (void)index;
        gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, n && v[0] != 0);
    }),
    TEQ_STATE("LocalViewer", General, { (void)index; gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, n && v[0] != 0); }),
    TEQ_STATE("LightModelTwoSideEnable", General, { (void)index; gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, n && v[0] != 0); }),
    TEQ_STATE("ColorMaterial", General, {
        (void)index;
        const auto a = values(v, n, std::array<double, 2>{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE});
        gl.ColorMaterial(e(a[0]), e(a[1]));
    }),
    TEQ_ENABLE("ColorVertex", GL_COLOR_MATERIAL, false),
    TEQ_MATERIAL("MaterialAmbient", GL_AMBIENT, 0.2, 0.2, 0.2, 1),
    TEQ_MATERIAL("MaterialDiffuse", GL_DIFFUSE, 0.8, 0.8, 0.8, 1),
    TEQ_MATERIAL("MaterialSpecular", GL_SPECULAR, 0, 0, 0, 1),
    TEQ_MATERIAL("MaterialEmission", GL_EMISSION, 0, 0, 0, 1),
    TEQ_MATERIAL("MaterialEmissive", GL_EMISSION, 0, 0, 0, 1),
    TEQ_STATE("MaterialShininess", General, { (void)index; gl.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, f(n ? v[0] : 0)); }),
    TEQ_STATE("MaterialPower", General, { (void)index; gl.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, f(n ? v[0] : 0)); }),
    // Fog
    TEQ_ENABLE("FogEnable", GL_FOG, false),
    TEQ_STATE("FogMode", General, { (void)index; gl.Fogi(GL_FOG_MODE, n ? i(v[0]) : GL_EXP); }),
    TEQ_STATE("FogTableMode", General, { (void)index; gl.Fogi(GL_FOG_MODE, n ? i(v[0]) : GL_EXP); }),
    TEQ_STATE("FogDensity", General, { (void)index; gl.Fogf(GL_FOG_DENSITY, f(n ? v[0] : 1)); }),
    TEQ_STATE("FogStart", General, { (void)index; gl.Fogf(GL_FOG_START, f(n ? v[0] : 0)); }),
    TEQ_STATE("FogEnd", General, { (void)index; gl.Fogf(GL_FOG_END, f(n ? v[0] : 1)); }),
    TEQ_STATE("FogColor", General, {
        (void)index;
        GLfloat c[4];
        vector4(v, n, {0, 0, 0, 0}, c);
        gl.Fogfv(GL_FOG_COLOR, c);
    }),
    TEQ_STATE("FogCoordSrc", General, { (void)index; gl.Fogi(GL_FOG_COORD_SRC, n ? i(v[0]) : GL_FRAGMENT_DEPTH); }),
    // Matrices
    TEQ_MATRIX("ModelViewMatrix", GL_MODELVIEW),
    TEQ_MATRIX("ModelViewTransform", GL_MODELVIEW),
    TEQ_MATRIX("ProjectionMatrix", GL_PROJECTION),
    TEQ_MATRIX("ProjectionTransform", GL_PROJECTION),
    TEQ_MATRIX("TextureMatrix", GL_TEXTURE),
    TEQ_MATRIX("TextureTransform", GL_TEXTURE),
    // Fixed-function texturing, per texture unit
    TEQ_UNIT_ENABLE("Texture1DEnable", GL_TEXTURE_1D),
    TEQ_UNIT_ENABLE("Texture2DEnable", GL_TEXTURE_2D),
    TEQ_UNIT_ENABLE("Texture3DEnable", GL_TEXTURE_3D),
    TEQ_UNIT_ENABLE("TextureRectangleEnable", GL_TEXTURE_RECTANGLE),
    TEQ_UNIT_ENABLE("TextureCubeMapEnable", GL_TEXTURE_CUBE_MAP),
    TEQ_STATE("TextureEnvColor", General, {
        GLfloat c[4];
        vector4(v, n, {0, 0, 0, 0}, c);
        onUnit(gl, index, [&] { gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c); });
    }),
    TEQ_STATE("TextureEnvMode", TextureEnv, {
        onUnit(gl, index, [&] { gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, n ? i(v[0]) : GL_MODULATE); });
    }),
    TEQ_TEXGEN_MODE("TexGenSMode", GL_S),
    TEQ_TEXGEN_MODE("TexGenTMode", GL_T),
    TEQ_TEXGEN_MODE("TexGenRMode", GL_R),
    TEQ_TEXGEN_MODE("TexGenQMode", GL_Q),
    TEQ_TEXGEN_PLANE("TexGenSObjectPlane", GL_S, GL_OBJECT_PLANE, 1, 0, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenTObjectPlane", GL_T, GL_OBJECT_PLANE, 0, 1, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenRObjectPlane", GL_R, GL_OBJECT_PLANE, 0, 0, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenQObjectPlane", GL_Q, GL_OBJECT_PLANE, 0, 0, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenSEyePlane", GL_S, GL_EYE_PLANE, 1, 0, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenTEyePlane", GL_T, GL_EYE_PLANE, 0, 1, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenREyePlane", GL_R, GL_EYE_PLANE, 0, 0, 0, 0),
    TEQ_TEXGEN_PLANE("TexGenQEyePlane", GL_Q, GL_EYE_PLANE, 0, 0, 0, 0),
    TEQ_UNIT_ENABLE("TexGenSEnable", GL_TEXTURE_GEN_S),
    TEQ_UNIT_ENABLE("TexGenTEnable", GL_TEXTURE_GEN_T),
    TEQ_UNIT_ENABLE("TexGenREnable", GL_TEXTURE_GEN_R),
    TEQ_UNIT_ENABLE("TexGenQEnable", GL_TEXTURE_GEN_Q),
};

}  // namespace

// Scans the table from the top and returns the row's position, so the number is only meaningful
// with this table's order: adding or moving a row changes the numbers after it. Synonyms such as
// ZEnable and DepthTestEnable have rows and numbers of their own.
int findPassStateApplier(std::string_view name)
{
    for (std::size_t k = 0; k < kAppliers.size(); ++k) {
        const char* candidate = kAppliers[k].name;
        // A string_view need not end in a null character, so the comparison is limited to
        // name.size(). Lengths are compared first because a bounded comparison alone would accept
        // a prefix: "Blend" would match "BlendEnable". An empty name matches no row for the same
        // reason.
        if (name.size() == std::char_traits<char>::length(candidate) &&
            strncasecmp(name.data(), candidate, name.size()) == 0)
            return static_cast<int>(k);
    }
    return -1;
}

// There is no range check: `id` must be a number that findPassStateApplier returned, and callers
// have to rule out -1 first, since the cast would turn it into a huge index. The reference is to a
// constant table that lasts as long as the program, so it can be kept.
const PassStateApplier& passStateApplier(int id) { return kAppliers[static_cast<std::size_t>(id)]; }

}  // namespace cgfx
