#pragma once

#include <TEQVisShader.h>

#include <ostream>
#include <string>
#include <vector>

// The texture files that the library moves into the texture directory while
// a material is saved, and the values it points there while one is loaded,
// as seen through its relocation hook for the lifetime of this object.
class TextureRelocations {
public:
    TextureRelocations();
    ~TextureRelocations();
    TextureRelocations(const TextureRelocations&) = delete;
    TextureRelocations& operator=(const TextureRelocations&) = delete;

    // One line per file: "moved FROM to TO" or "relocated FROM to TO".
    void print(std::ostream& out) const;
    // Puts every moved file back where it was, last moved first; the ones
    // that cannot go back are named in the result, one per line.
    std::string moveBack();

private:
    struct Relocation {
        TEQShaderParameters::TextureRelocation what;
        std::string from;
        std::string to;
    };
    static void record(TEQShaderParameters::TextureRelocation what, const char* from, const char* to,
                       void* self);

    std::vector<Relocation> _seen;
    TEQShaderParameters::TextureRelocationHook _previousHook;
};
