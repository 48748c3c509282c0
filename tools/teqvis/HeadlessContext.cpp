// An OpenGL context with no window and no display, for teqvis render.
#include "HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include "GLCalls.h"
#include "ToolFailure.h"

#include <cstdio>

// Opens libEGL, creates a context without a surface, fills the gl table and builds a framebuffer
// to draw into. The constructor runs these four steps in that order because each uses what the
// previous one set up; a throw in any of them goes through release, which the destructor also
// calls. The gl and egl tables are global rather than per object, so releasing one HeadlessContext
// clears gl for all code that uses it.
GLCalls gl;

namespace {

// The EGL calls, taken from the library opened at run time.
struct EGLCalls {
    decltype(&::eglGetProcAddress) getProcAddress = nullptr;
    decltype(&::eglGetError) getError = nullptr;
    decltype(&::eglInitialize) initialize = nullptr;
    decltype(&::eglBindAPI) bindAPI = nullptr;
    decltype(&::eglChooseConfig) chooseConfig = nullptr;
    decltype(&::eglCreateContext) createContext = nullptr;
    decltype(&::eglDestroyContext) destroyContext = nullptr;
    decltype(&::eglMakeCurrent) makeCurrent = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
};

// Filled by openLibrary. Unlike gl it is not reset by release, and its pointers stay valid because
// the library is never closed.
EGLCalls egl;

// Takes the function type from the pointer being filled, so a call site names the symbol only
// once. The first missing symbol ends the loading.
template <typename Pointer>
void take(void* library, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(dlsym(library, name));
    if (!pointer) throw UserError(std::string("render: libEGL.so.1 has no ") + name);
}

// Reports the status of the latest EGL call on this thread, padded to four digits as in "0x3009".
// The code is 0 if eglGetError itself was not loaded.
std::string eglFailure(const char* step)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", egl.getError ? static_cast<unsigned>(egl.getError()) : 0u);
    return std::string("render: no OpenGL 4.5 compatibility context (") + step + " failed, EGL error " + code +
           "); Mesa's EGL and llvmpipe (libegl-mesa0, libgl1-mesa-dri) are needed";
}

}  // namespace

HeadlessContext::HeadlessContext(int width, int height) : _width(width), _height(height)
{
    try {
        openLibrary();
        createContext();
        loadCalls();
        createFramebuffer();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what the earlier
        // steps made is released here.
        release();
        throw;
    }
}

HeadlessContext::~HeadlessContext() { release(); }

// Has to cope with an object that is only partly built: null pointers and zero names mark what was
// not created and are skipped.
void HeadlessContext::release()
{
    // The GL objects are deleted while their context is still current. The context is then
    // detached before being destroyed, since EGL postpones destroying one that is current.
    if (_context) {
        if (gl.glDeleteFramebuffers && _framebuffer) gl.glDeleteFramebuffers(1, &_framebuffer);
        if (gl.glDeleteRenderbuffers) {
            if (_colour) gl.glDeleteRenderbuffers(1, &_colour);
            if (_depth) gl.glDeleteRenderbuffers(1, &_depth);
        }
        egl.makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        egl.destroyContext(_display, _context);
        _context = nullptr;
    }
    // The display is not terminated and libEGL stays loaded: terminating
    // unloads Mesa's driver, whose exit handlers and allocations then have
    // no module to belong to. The process ends soon after.
    _display = nullptr;
    gl = GLCalls{};
    _library = nullptr;
}

void HeadlessContext::openLibrary()
{
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_GLOBAL
    // offers the library's symbols to libraries loaded afterwards.
    _library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (!_library)
        throw UserError("render: cannot load libEGL.so.1 (install libegl1 and libegl-mesa0): " +
                        std::string(dlerror()));
    take(_library, "eglGetProcAddress", egl.getProcAddress);
    take(_library, "eglGetError", egl.getError);
    take(_library, "eglInitialize", egl.initialize);
    take(_library, "eglBindAPI", egl.bindAPI);
    take(_library, "eglChooseConfig", egl.chooseConfig);
    take(_library, "eglCreateContext", egl.createContext);
    take(_library, "eglDestroyContext", egl.destroyContext);
    take(_library, "eglMakeCurrent", egl.makeCurrent);
    // This is an extension function, so it is requested through eglGetProcAddress instead of being
    // looked up as an exported symbol.
    egl.getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (!egl.getPlatformDisplay) throw UserError("render: EGL has no eglGetPlatformDisplayEXT");
}

void HeadlessContext::createContext()
{
    _display = egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (!_display || !egl.initialize(_display, &major, &minor)) {
        _display = nullptr;
        throw UserError(eglFailure("eglInitialize on the surfaceless platform"));
    }
    // EGL's default API is OpenGL ES; without this call eglCreateContext would not make a desktop
    // OpenGL context.
    if (!egl.bindAPI(EGL_OPENGL_API)) throw UserError(eglFailure("eglBindAPI(EGL_OPENGL_API)"));

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless contexts need no config; take one when there is one.
    if (!egl.chooseConfig(_display, configAttributes, &config, 1, &count) || count == 0) config = nullptr;

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    _context = egl.createContext(_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (!_context) throw UserError(eglFailure("eglCreateContext (OpenGL 4.5 compatibility)"));
    // With no surface there is no default framebuffer to draw on, which is why createFramebuffer
    // must follow.
    if (!egl.makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
        egl.destroyContext(_display, _context);
        // Cleared so that release neither makes GL calls for a context that was not made current
        // nor destroys it a second time.
        _context = nullptr;
        throw UserError(eglFailure("eglMakeCurrent with no surface"));
    }
}

void HeadlessContext::loadCalls()
{
    std::string missing;
// Expands once for each name in TEQVIS_GL_CALLS. Missing names are collected instead of throwing
// at the first, so one message lists them all. A call added to that list is loaded here without
// further changes.
#define TEQVIS_GL_LOAD(name)                                                                 \
    gl.name = reinterpret_cast<decltype(gl.name)>(egl.getProcAddress(#name));                \
    if (!gl.name) missing += " " #name;
    TEQVIS_GL_CALLS(TEQVIS_GL_LOAD)
#undef TEQVIS_GL_LOAD
    if (!missing.empty()) throw UserError("render: the OpenGL context lacks" + missing);
}

void HeadlessContext::createFramebuffer()
{
    gl.glGenRenderbuffers(1, &_colour);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    // One packed renderbuffer serves both depth and stencil, hence the combined attachment point
    // below.
    gl.glGenRenderbuffers(1, &_depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    gl.glGenFramebuffers(1, &_framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    // Storage that could not be allocated, for instance for a size beyond the driver's limit,
    // shows up here as an incomplete framebuffer.
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw UserError("render: the " + std::to_string(_width) + " x " + std::to_string(_height) +
                        " framebuffer is not complete");
    bindFramebuffer();
}

std::string HeadlessContext::description() const
{
    auto text = [](GLenum name) {
        const GLubyte* value = gl.glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

// Restores the whole drawing target after other code has bound something else. The draw buffer
// belongs to the framebuffer object, but the viewport belongs to the context and must be set
// again.
void HeadlessContext::bindFramebuffer() const
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl.glDrawBuffers(1, &buffer);
    gl.glViewport(0, 0, _width, _height);
}

std::vector<unsigned int> HeadlessContext::readPixels() const
{
    // Each factor is widened before multiplying, so the product is not computed in int. A 640 x
    // 480 image takes 307200 elements of four bytes.
    std::vector<unsigned int> pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    // Binds the read target only; the framebuffer bound for drawing stays as it was.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are width * 4 bytes, already a multiple of 4, so no padding is added and the data fills
    // the vector exactly. An alignment of 8 would pad a 3-pixel row from 12 to 16 bytes and
    // overrun it.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
