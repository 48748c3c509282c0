#pragma once

// The OpenGL calls that teqvis render makes, looked up from the current EGL
// context (the tool links no GL library: inspect and the other commands run
// where there is none).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#define TEQVIS_GL_CALLS(X)                                                                    \
    X(glGetString) X(glGetError) X(glViewport) X(glClearColor) X(glClearDepth) X(glClear)   \
    X(glEnable) X(glDisable) X(glDepthFunc) X(glDepthMask) X(glColorMask) X(glFinish)       \
    X(glPixelStorei) X(glReadPixels) X(glReadBuffer) X(glDrawBuffers)                       \
    X(glMatrixMode) X(glLoadMatrixf) X(glLoadIdentity)                                      \
    X(glGenFramebuffers) X(glBindFramebuffer) X(glFramebufferRenderbuffer)                 \
    X(glCheckFramebufferStatus) X(glDeleteFramebuffers) X(glGenRenderbuffers)               \
    X(glBindRenderbuffer) X(glRenderbufferStorage) X(glDeleteRenderbuffers)                 \
    X(glGenTextures) X(glBindTexture) X(glTexImage1D) X(glTexImage2D) X(glTexImage3D)       \
    X(glTexParameteri) X(glGenerateMipmap) X(glDeleteTextures) X(glActiveTexture)           \
    X(glGenVertexArrays) X(glBindVertexArray) X(glDeleteVertexArrays) X(glGenBuffers)       \
    X(glBindBuffer) X(glBufferData) X(glDeleteBuffers) X(glVertexAttribPointer)             \
    X(glEnableVertexAttribArray) X(glDisableVertexAttribArray) X(glVertexAttrib4f)          \
    X(glDrawElements) X(glUseProgram) X(glPatchParameteri)

// One pointer per call, named as the call.
struct GLCalls {
#define TEQVIS_GL_POINTER(name) decltype(&::name) name = nullptr;
    TEQVIS_GL_CALLS(TEQVIS_GL_POINTER)
#undef TEQVIS_GL_POINTER
};

// The table of the context made current by HeadlessContext; every pointer
// is set once the context exists.
extern GLCalls gl;
