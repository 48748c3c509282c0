#pragma once

#include <string>
#include <vector>

// An OpenGL 4.5 compatibility context with no window and no display: EGL on
// Mesa's surfaceless platform, rendering into a framebuffer object with a
// colour and a depth buffer of the given size. The compatibility profile
// keeps glstate and the fixed-function matrices meaningful to effects.
//
// libEGL is opened at run time, so the tool starts (and every other command
// runs) on machines without it; the constructor throws UserError naming
// what is missing.
class HeadlessContext {
public:
    HeadlessContext(int width, int height);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    // "4.5 (Compatibility Profile) Mesa ..., llvmpipe ..."
    std::string description() const;

    // Binds the framebuffer and its viewport.
    void bindFramebuffer() const;
    // The colour buffer as 32-bit RGBA pixels, bottom row first.
    std::vector<unsigned int> readPixels() const;

private:
    void openLibrary();
    void createContext();
    void loadCalls();
    void createFramebuffer();
    void release();

    int _width;
    int _height;
    void* _library = nullptr;
    void* _display = nullptr;
    void* _context = nullptr;
    unsigned int _framebuffer = 0;
    unsigned int _colour = 0;
    unsigned int _depth = 0;
};
