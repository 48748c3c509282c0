// DeleteDLTexture: telling the renderer that a texture is gone, through the
// hook it set.
#include "TEQViz.h"

namespace {

// Constant-initialised: usable before and after every static constructor.
TEQDeleteDLTextureHook gHook = nullptr;
void* gHookData = nullptr;

}  // namespace

void DeleteDLTexture(int id)
{
    if (gHook) gHook(id, gHookData);
}

TEQDeleteDLTextureHook TEQSetDeleteDLTextureHook(TEQDeleteDLTextureHook hook, void* userData)
{
    TEQDeleteDLTextureHook previous = gHook;
    gHook = hook;
    gHookData = hook ? userData : nullptr;
    return previous;
}
