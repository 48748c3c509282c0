#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include "CgTestSupport.h"
#include "HeadlessGL.h"
#include "api/ProgramTranslator.h"
#include "gl/GLFunctions.h"

// The entry points the tests call beside the runtime's own.
struct TestGL : cgfx::GLFunctions {
    decltype(&::glGenFramebuffers) GenFramebuffers = nullptr;
    decltype(&::glDeleteFramebuffers) DeleteFramebuffers = nullptr;
    decltype(&::glBindFramebuffer) BindFramebuffer = nullptr;
    decltype(&::glFramebufferTexture2D) FramebufferTexture2D = nullptr;
    decltype(&::glGenRenderbuffers) GenRenderbuffers = nullptr;
    decltype(&::glDeleteRenderbuffers) DeleteRenderbuffers = nullptr;
    decltype(&::glBindRenderbuffer) BindRenderbuffer = nullptr;
    decltype(&::glRenderbufferStorage) RenderbufferStorage = nullptr;
    decltype(&::glFramebufferRenderbuffer) FramebufferRenderbuffer = nullptr;
    decltype(&::glCheckFramebufferStatus) CheckFramebufferStatus = nullptr;
    decltype(&::glDrawBuffers) DrawBuffers = nullptr;
    decltype(&::glReadBuffer) ReadBuffer = nullptr;
    decltype(&::glReadPixels) ReadPixels = nullptr;
    decltype(&::glViewport) Viewport = nullptr;
    decltype(&::glClear) Clear = nullptr;
    decltype(&::glGenTextures) GenTextures = nullptr;
    decltype(&::glDeleteTextures) DeleteTextures = nullptr;
    decltype(&::glTexImage2D) TexImage2D = nullptr;
    decltype(&::glIsEnabled) IsEnabled = nullptr;
    decltype(&::glBegin) Begin = nullptr;
    decltype(&::glEnd) End = nullptr;
    decltype(&::glVertexAttrib4f) VertexAttrib4f = nullptr;
    decltype(&::glLoadMatrixf) LoadMatrixf = nullptr;
    decltype(&::glPatchParameteri) PatchParameteri = nullptr;

    void load(const HeadlessGL& context)
    {
#define TEQ_GL_FUNCTION(name) context.load(name, "gl" #name);
#include "gl/GLFunctionList.h"
#undef TEQ_GL_FUNCTION
#define TEQ_TEST_GL(name) context.load(name, "gl" #name)
        TEQ_TEST_GL(GenFramebuffers);
        TEQ_TEST_GL(DeleteFramebuffers);
        TEQ_TEST_GL(BindFramebuffer);
        TEQ_TEST_GL(FramebufferTexture2D);
        TEQ_TEST_GL(GenRenderbuffers);
        TEQ_TEST_GL(DeleteRenderbuffers);
        TEQ_TEST_GL(BindRenderbuffer);
        TEQ_TEST_GL(RenderbufferStorage);
        TEQ_TEST_GL(FramebufferRenderbuffer);
        TEQ_TEST_GL(CheckFramebufferStatus);
        TEQ_TEST_GL(DrawBuffers);
        TEQ_TEST_GL(ReadBuffer);
        TEQ_TEST_GL(ReadPixels);
        TEQ_TEST_GL(Viewport);
        TEQ_TEST_GL(Clear);
        TEQ_TEST_GL(GenTextures);
        TEQ_TEST_GL(DeleteTextures);
        TEQ_TEST_GL(TexImage2D);
        TEQ_TEST_GL(IsEnabled);
        TEQ_TEST_GL(Begin);
        TEQ_TEST_GL(End);
        TEQ_TEST_GL(VertexAttrib4f);
        TEQ_TEST_GL(LoadMatrixf);
        TEQ_TEST_GL(PatchParameteri);
#undef TEQ_TEST_GL
    }
};

// Hand-written GLSL in place of the back end, per program site (technique,
// pass, state assignment), so that the GL layer is tested on its own.
// Records the requests it was given.
class HandTranslations {
public:
    using Site = std::tuple<int, int, int>;

    static void install(std::map<Site, cgfx::TranslatedProgram> programs)
    {
        table() = std::move(programs);
        requests().clear();
        cgfx::ProgramTranslator::replaceBackEnd(&translate);
    }
    static void uninstall()
    {
        cgfx::ProgramTranslator::replaceBackEnd(nullptr);
        table().clear();
    }
    static std::vector<cgfx::TranslationRequest>& requests()
    {
        static std::vector<cgfx::TranslationRequest> instance;
        return instance;
    }

private:
    static std::map<Site, cgfx::TranslatedProgram>& table()
    {
        static std::map<Site, cgfx::TranslatedProgram> instance;
        return instance;
    }
    static cgfx::TranslatedProgram translate(const cgfx::TranslationRequest& request)
    {
        cgfx::TranslationRequest copy = request;
        copy.source = {};  // the view does not outlive the call
        requests().push_back(copy);
        auto it = table().find({request.site.technique, request.site.pass, request.site.state});
        if (it == table().end()) {
            cgfx::TranslatedProgram refused;
            refused.listing = "error: no hand translation for this program\n";
            return refused;
        }
        return it->second;
    }
};

// A translated program with the given GLSL and uniform slots.
inline cgfx::TranslatedProgram handProgram(cgfx::ShaderStage stage, std::string glsl,
                                           std::vector<cgfx::UniformSlot> uniforms = {},
                                           std::vector<cgfx::AttributeSlot> attributes = {})
{
    cgfx::TranslatedProgram p;
    p.ok = true;
    p.stage = stage;
    p.glsl = std::move(glsl);
    p.uniforms = std::move(uniforms);
    p.attributes = std::move(attributes);
    p.drawBuffers = stage == cgfx::ShaderStage::Fragment ? 1 : 0;
    return p;
}

// The pass-through vertex shader the hand-written tests share: POSITION in
// attribute 0, TEXCOORD0 in attribute 8.
inline cgfx::TranslatedProgram passThroughVertex()
{
    return handProgram(cgfx::ShaderStage::Vertex,
                       "#version 450 compatibility\n"
                       "layout(location = 0) in vec4 position;\n"
                       "layout(location = 8) in vec4 uv;\n"
                       "out vec4 vUv;\n"
                       "void main() { gl_Position = position; vUv = uv; }\n",
                       {}, {{"position", "POSITION", 0}, {"uv", "TEXCOORD0", 8}});
}

// A Cg context on a current headless OpenGL context, with a float
// framebuffer of four colour targets and depth and stencil to draw into.
class GLTest : public CgTest {
protected:
    static constexpr int kSize = 8;
    using Pixel = std::array<float, 4>;

    static HeadlessGL& headless()
    {
        static HeadlessGL instance;
        return instance;
    }

    void SetUp() override
    {
        CgTest::SetUp();
        if (!headless().available()) GTEST_SKIP() << "no headless OpenGL: " << headless().error();
        ASSERT_TRUE(headless().makeCurrent());
        gl.load(headless());
        makeFramebuffer();
    }

    void TearDown() override
    {
        HandTranslations::uninstall();
        CgTest::TearDown();
        if (headless().available()) {
            // The context lives as long as the process: leave its matrices as they were.
            for (GLenum mode : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
                gl.MatrixMode(mode);
                gl.LoadIdentity();
            }
            if (framebuffer) {
                gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
                gl.DeleteFramebuffers(1, &framebuffer);
                gl.DeleteTextures(4, colour);
                gl.DeleteRenderbuffers(1, &depthStencil);
            }
            headless().release();
        }
    }

    void makeFramebuffer()
    {
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenTextures(4, colour);
        for (int i = 0; i < 4; ++i) {
            gl.BindTexture(GL_TEXTURE_2D, colour[i]);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kSize, kSize, 0, GL_RGBA, GL_FLOAT, nullptr);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                    colour[i], 0);
        }
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.GenRenderbuffers(1, &depthStencil);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        const GLenum buffers[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                   GL_COLOR_ATTACHMENT3};
        gl.DrawBuffers(4, buffers);
        gl.Viewport(0, 0, kSize, kSize);
        clear();
    }

    void clear(float r = 0, float g = 0, float b = 0, float a = 0)
    {
        gl.ClearColor(r, g, b, a);
        gl.ClearDepth(1.0);
        gl.ClearStencil(0);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // A quad over the whole framebuffer at depth z (window depth (z+1)/2),
    // counter-clockwise unless `clockwise`, with TEXCOORD0 from 0 to 1.
    void drawQuad(float z = 0, bool clockwise = false)
    {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        gl.Begin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            const int c = clockwise ? 3 - k : k;
            gl.VertexAttrib4f(8, (corners[c][0] + 1) / 2, (corners[c][1] + 1) / 2, 0, 1);
            gl.VertexAttrib4f(0, corners[c][0], corners[c][1], z, 1);
        }
        gl.End();
    }

    Pixel pixel(int x, int y, int target = 0)
    {
        Pixel p{};
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(target));
        gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, p.data());
        return p;
    }

    // The primitive a pass must be drawn with: GL_QUADS unless a geometry
    // program is bound, which takes only the primitive its GLSL declares in
    // `layout(...) in;` (OpenGL refuses any other with GL_INVALID_OPERATION),
    // or tessellation programs, which take patches.
    static GLenum passPrimitive(CGpass pass)
    {
        if (cgGLGetPassPatchVertices(pass) > 0) return GL_PATCHES;
        CGprogram geometry = cgGetPassProgram(pass, CG_GEOMETRY_DOMAIN);
        if (!geometry) return GL_QUADS;
        const char* compiled = cgGetProgramString(geometry, CG_COMPILED_PROGRAM);
        return geometryInput(compiled ? compiled : "");
    }

    // The input primitive of a geometry shader's GLSL; triangles when it
    // declares none.
    static GLenum geometryInput(const std::string& glsl)
    {
        static constexpr std::pair<const char*, GLenum> kInputs[] = {
            {"triangles_adjacency", GL_TRIANGLES_ADJACENCY}, {"lines_adjacency", GL_LINES_ADJACENCY},
            {"triangles", GL_TRIANGLES}, {"lines", GL_LINES}, {"points", GL_POINTS}};
        for (std::size_t at = glsl.find("layout"); at != std::string::npos; at = glsl.find("layout", at + 1)) {
            const std::size_t close = glsl.find(')', at);
            if (close == std::string::npos) break;
            const std::size_t next = glsl.find_first_not_of(" \t\n", close + 1);
            if (next == std::string::npos || glsl.compare(next, 3, "in;") != 0) continue;
            const std::string qualifiers = glsl.substr(at, close - at);
            for (const auto& [name, mode] : kInputs)
                if (qualifiers.find(name) != std::string::npos) return mode;
        }
        return GL_TRIANGLES;
    }

    // One patch of n vertices over the framebuffer: for n = k * k a grid of
    // k by k points from (-1, -1) to (1, 1), row by row from the bottom,
    // TEXCOORD0 from 0 to 1; for any other n the quad's corners in turn.
    void drawPatch(int n, float z = 0)
    {
        int k = 1;
        while ((k + 1) * (k + 1) <= n) ++k;
        const bool grid = k > 1 && k * k == n;
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        gl.PatchParameteri(GL_PATCH_VERTICES, n);
        gl.Begin(GL_PATCHES);
        for (int i = 0; i < n; ++i) {
            const float u = grid ? static_cast<float>(i % k) / static_cast<float>(k - 1) : corners[i % 4][0];
            const float v = grid ? static_cast<float>(i / k) / static_cast<float>(k - 1) : corners[i % 4][1];
            gl.VertexAttrib4f(8, u, v, 0, 1);
            gl.VertexAttrib4f(0, 2 * u - 1, 2 * v - 1, z, 1);
        }
        gl.End();
    }

    // The framebuffer covered as `mode`: the quad of drawQuad, split in two
    // triangles (with the opposite corner as every adjacent vertex), its
    // four edges as lines, its corners in one lines_adjacency primitive (a
    // Cg QUAD input), or its corners as points.
    void drawPrimitive(GLenum mode, float z = 0)
    {
        static const std::vector<int> kTriangles = {0, 1, 2, 0, 2, 3};
        static const std::vector<int> kTrianglesAdjacency = {0, 3, 1, 3, 2, 3, 0, 1, 2, 1, 3, 1};
        static const std::vector<int> kLines = {0, 1, 1, 2, 2, 3, 3, 0};
        static const std::vector<int> kCorners = {0, 1, 2, 3};
        if (mode == GL_QUADS) return drawQuad(z);
        const std::vector<int>& order = mode == GL_TRIANGLES              ? kTriangles
                                        : mode == GL_TRIANGLES_ADJACENCY ? kTrianglesAdjacency
                                        : mode == GL_LINES               ? kLines
                                                                         : kCorners;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        gl.Begin(mode);
        for (int c : order) {
            gl.VertexAttrib4f(8, (corners[c][0] + 1) / 2, (corners[c][1] + 1) / 2, 0, 1);
            gl.VertexAttrib4f(0, corners[c][0], corners[c][1], z, 1);
        }
        gl.End();
    }

    // Draws every pass of the technique over the framebuffer, each with the
    // primitive its programs take.
    void drawTechnique(CGtechnique technique, float z = 0)
    {
        for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(pass);
            const GLenum mode = passPrimitive(pass);
            if (mode == GL_PATCHES) drawPatch(cgGLGetPassPatchVertices(pass), z);
            else drawPrimitive(mode, z);
            cgResetPassState(pass);
        }
    }

    // Every effect these tests draw must compile.
    CGeffect compile(const std::string& source) { return compileOk(source); }

    TestGL gl;
    GLuint framebuffer = 0, depthStencil = 0;
    GLuint colour[4] = {};
};

inline void expectPixel(const std::array<float, 4>& got, const std::array<float, 4>& want, float tolerance,
                        const std::string& what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], tolerance) << what << " component " << i;
}
