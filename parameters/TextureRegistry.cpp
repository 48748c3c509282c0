// The texture registry: one record per file name, shared by every string
// value naming that file, and the destroy list through which holders leave.

#include <cstring>

#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"

// Constant-initialised: the registry is usable from any static constructor.
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTexture;
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTextureToDestroy;

namespace {

// Removes texture from the list; a cursor past its former position moves
// back by one so that it stays on the same element.
void removeKeepingCursor(list<TEQShaderTexture>& from, const TEQShaderTexture* texture)
{
    int before = from.count;
    int index = from.Remove(texture);
    if (index < before && index < from.cursor) --from.cursor;
}

}  // namespace

TEQShaderTexture* TEQShaderParameters::GetShaderTextureByNameFromList(const char* name)
{
    if (!name) return nullptr;
    for (int i = 0; i < _sListShaderTexture.count; ++i) {
        TEQShaderTexture* texture = _sListShaderTexture.data[i];
        if (texture->_name && std::strcmp(texture->_name, name) == 0) return texture;
    }
    return nullptr;
}

TEQShaderTexture* TEQShaderParameters::AddShaderTextureToList(const char* name)
{
    if (!name) return nullptr;
    if (TEQShaderTexture* shared = GetShaderTextureByNameFromList(name)) {
        shared->AddRef();
        return shared;
    }
    TEQShaderTexture* texture = teqNew<TEQShaderTexture>(name);
    // A record whose name could not be copied would never be found again.
    if (texture && !texture->_name) {
        delete texture;
        texture = nullptr;
    }
    if (!texture) return nullptr;
    if (!_sListShaderTexture.Append(texture)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

// A record also waiting on the destroy list is taken off it first: the
// release here may destroy it, and a destroyed record must never be
// processed.
void TEQShaderParameters::RemoveShaderTextureFromList(TEQShaderTexture* texture)
{
    if (!texture) return;
    removeKeepingCursor(_sListShaderTexture, texture);
    removeKeepingCursor(_sListShaderTextureToDestroy, texture);
    texture->Release();
}

void TEQShaderParameters::AddShaderTextureToDestroyList(TEQShaderTexture* texture)
{
    if (!texture) return;
    _sListShaderTextureToDestroy.Append(texture);
}

// Runs until the list is empty, so records that DeleteDLTexture's host puts
// on the list while it runs are processed too.
void TEQShaderParameters::DestroyShaderTextureFromDestroyList()
{
    while (_sListShaderTextureToDestroy.count > 0) {
        TEQShaderTexture* texture = _sListShaderTextureToDestroy.data[0];
        removeKeepingCursor(_sListShaderTextureToDestroy, texture);
        if (texture->_count == 1) {
            removeKeepingCursor(_sListShaderTexture, texture);
            if (texture->_id != 0) DeleteDLTexture(static_cast<int>(texture->_id));
        }
        texture->Release();
    }
}
