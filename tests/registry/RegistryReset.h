#pragma once

#include "TEQShaderParameters.h"
#include "TEQShaderTexture.h"

// Empties both registry lists and destroys whatever a test left registered,
// whatever its holder count, so every test starts from an empty registry.
inline void destroyEveryRegisteredTexture()
{
    using Registry = TEQShaderParameters;
    Registry::_sListShaderTextureToDestroy.Release();
    while (Registry::_sListShaderTexture.count > 0) {
        TEQShaderTexture* texture =
            Registry::_sListShaderTexture.data[Registry::_sListShaderTexture.count - 1];
        Registry::_sListShaderTexture.Remove(texture);
        for (int n = texture->GetCount(); n > 0; --n) texture->Release();
    }
    Registry::_sListShaderTexture.Release();
}
