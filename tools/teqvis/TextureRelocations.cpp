// The texture files the library moves while a material is saved, and the
// values it points there on load.
#include "TextureRelocations.h"

// The hook receives this object's address, so the object must stay in place while installed. _seen
// is declared before _previousHook and is therefore ready before the hook can be called.
TextureRelocations::TextureRelocations()
    : _previousHook(TEQShaderParameters::SetTextureRelocationHook(&TextureRelocations::record, this))
{
}

TextureRelocations::~TextureRelocations()
{
    TEQShaderParameters::SetTextureRelocationHook(_previousHook, nullptr);
}

void TextureRelocations::record(TEQShaderParameters::TextureRelocation what, const char* from, const char* to,
                                void* self)
{
    // The strings are copied, with null stored as "", so nothing depends on the caller's pointers
    // afterwards.
    static_cast<TextureRelocations*>(self)->_seen.push_back({what, from ? from : "", to ? to : ""});
}

void TextureRelocations::print(std::ostream& out) const
{
    for (const Relocation& r : _seen)
        out << (r.what == TEQShaderParameters::TextureMoved ? "moved " : "relocated ") << r.from << " to "
            << r.to << '\n';
}

std::string TextureRelocations::moveBack()
{
    std::string stranded;
    // Reverse order undoes chains: after A to B and B to C, C must return to B before B can return
    // to A.
    for (auto r = _seen.rbegin(); r != _seen.rend(); ++r) {
        if (r->what != TEQShaderParameters::TextureMoved) continue;
        if (TEQRenameFile(r->to.c_str(), r->from.c_str()) != 0) stranded += r->to + " (from " + r->from + ")\n";
    }
    _seen.clear();
    return stranded;
}
