// The OpenGL entry points the runtime calls, looked up from the current
// context.
#include "gl/GLFunctions.h"

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "api/Errors.h"

namespace cgfx {
namespace {

using GetProc = void* (*)(const char*);
using GetContext = void* (*)();

// The window-system libraries, opened on first use and kept for the
// process (closing them under a live context would unload its driver).
struct WindowSystem {
    GetContext eglGetCurrentContext = nullptr;
    GetProc eglGetProcAddress = nullptr;
    GetContext glXGetCurrentContext = nullptr;
    GetProc glXGetProcAddress = nullptr;
};

const WindowSystem& windowSystem()
{
    static const WindowSystem instance = [] {
        WindowSystem w;
        if (void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL)) {
            w.eglGetCurrentContext = reinterpret_cast<GetContext>(dlsym(egl, "eglGetCurrentContext"));
            w.eglGetProcAddress = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
        }
        if (void* glx = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL)) {
            w.glXGetCurrentContext = reinterpret_cast<GetContext>(dlsym(glx, "glXGetCurrentContext"));
            w.glXGetProcAddress = reinterpret_cast<GetProc>(dlsym(glx, "glXGetProcAddressARB"));
        }
        return w;
    }();
    return instance;
}

// The current context and the lookup of its entry points: EGL first, then GLX.
void* currentContext(GetProc& lookup)
{
    const WindowSystem& w = windowSystem();
    if (w.eglGetCurrentContext && w.eglGetProcAddress)
        if (void* c = w.eglGetCurrentContext()) {
            lookup = w.eglGetProcAddress;
            return c;
        }
    if (w.glXGetCurrentContext && w.glXGetProcAddress)
        if (void* c = w.glXGetCurrentContext()) {
            lookup = w.glXGetProcAddress;
            return c;
        }
    return nullptr;
}

template <typename T>
void load(T& slot, GetProc lookup, const char* name)
{
    slot = reinterpret_cast<T>(lookup(name));
}

std::unique_ptr<GLFunctions> loadTable(GetProc lookup)
{
    auto gl = std::make_unique<GLFunctions>();
#define TEQ_GL_FUNCTION(name) load(gl->name, lookup, "gl" #name);
#include "gl/GLFunctionList.h"
#undef TEQ_GL_FUNCTION
    if (gl->GetIntegerv && gl->GetStringi) {
        GLint count = 0;
        gl->GetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* name = reinterpret_cast<const char*>(gl->GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                         std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0))
                gl->anisotropy = true;
        }
    }
    return gl;
}

}  // namespace

void* currentGLContext()
{
    GetProc lookup = nullptr;
    return currentContext(lookup);
}

const GLFunctions* currentGLQuietly()
{
    GetProc lookup = nullptr;
    void* context = currentContext(lookup);
    if (!context) return nullptr;
    // One table per context. A context made later at the address of a
    // destroyed one reuses its table: the entry points of one driver do not
    // change from context to context.
    static std::mutex mutex;
    static std::unordered_map<void*, std::unique_ptr<GLFunctions>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[context];
    if (!table) table = loadTable(lookup);
    return table.get();
}

const GLFunctions* currentGL()
{
    const GLFunctions* gl = currentGLQuietly();
    if (!gl) raiseError(CG_NO_CURRENT_GL_CONTEXT_ERROR);
    return gl;
}

}  // namespace cgfx
