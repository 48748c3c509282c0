#pragma once

// An OpenGL 4.5 compatibility context with no window and no display: EGL on
// Mesa's surfaceless platform (llvmpipe on machines without a GPU), with a
// small framebuffer object to draw into. EGL is opened at run time, so a
// test program needs no link flags; `available()` is false (and tests skip)
// when EGL or the platform is missing.
#include <dlfcn.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

class HeadlessGL {
public:
    HeadlessGL()
    {
        _egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!_egl) { fail("libEGL.so.1 cannot be opened"); return; }
        _getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(_egl, "eglGetProcAddress"));
        if (!_getProc) { fail("eglGetProcAddress is missing"); return; }
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(_getProc("eglGetPlatformDisplayEXT"));
        loadEGL(_initialize, "eglInitialize");
        loadEGL(_bindAPI, "eglBindAPI");
        loadEGL(_chooseConfig, "eglChooseConfig");
        loadEGL(_createContext, "eglCreateContext");
        loadEGL(_makeCurrent, "eglMakeCurrent");
        loadEGL(_destroyContext, "eglDestroyContext");
        if (!getDisplay || !_initialize || !_bindAPI || !_chooseConfig || !_createContext || !_makeCurrent ||
            !_destroyContext)
            { fail("EGL entry points are missing"); return; }
        _display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (!_display || !_initialize(_display, &major, &minor)) { fail("no surfaceless EGL display"); return; }
        if (!_bindAPI(EGL_OPENGL_API)) { fail("EGL does not offer desktop OpenGL"); return; }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        _chooseConfig(_display, configAttributes, &config, 1, &configs);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        _context = _createContext(_display, configs ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        if (!_context) { fail("no OpenGL 4.5 compatibility context"); return; }
        if (!makeCurrent()) { fail("the context cannot be made current"); return; }
    }

    ~HeadlessGL()
    {
        if (_display) {
            release();
            if (_context) _destroyContext(_display, _context);
            // The display is not terminated: Mesa unloads its driver there,
            // and the leak checker then reports the driver's own caches from
            // code it can no longer name. The process ends soon after.
        }
        // libEGL stays loaded: Mesa keeps threads and atexit handlers in it.
    }

    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    bool available() const { return _context != nullptr && _error.empty(); }
    const std::string& error() const { return _error; }

    bool makeCurrent() { return _makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE; }
    void release()
    {
        if (_makeCurrent) _makeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    // An OpenGL entry point of the context.
    void* proc(const char* name) const { return _getProc ? reinterpret_cast<void*>(_getProc(name)) : nullptr; }
    template <typename F>
    void load(F& function, const char* name) const
    {
        function = reinterpret_cast<F>(proc(name));
    }

private:
    void fail(const char* why) { _error = why; }
    template <typename F>
    void loadEGL(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(_egl, name));
    }

    void* _egl = nullptr;
    PFNEGLGETPROCADDRESSPROC _getProc = nullptr;
    PFNEGLINITIALIZEPROC _initialize = nullptr;
    PFNEGLBINDAPIPROC _bindAPI = nullptr;
    PFNEGLCHOOSECONFIGPROC _chooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC _createContext = nullptr;
    PFNEGLMAKECURRENTPROC _makeCurrent = nullptr;
    PFNEGLDESTROYCONTEXTPROC _destroyContext = nullptr;
    EGLDisplay _display = nullptr;
    EGLContext _context = nullptr;
    std::string _error;
};
