// The texture registry: one record per file name, shared by every string
// value naming that file, and the destroy list through which holders leave.

#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"
#include "TextureRegistryState.h"

// Constant-initialised: the registry is usable from any static constructor.
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTexture;
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTextureToDestroy;

namespace {

using TextureList = list<TEQShaderTexture>;

TextureList& registry()
{
    return TEQShaderParameters::_sListShaderTexture;
}

TextureList& destroyList()
{
    return TEQShaderParameters::_sListShaderTextureToDestroy;
}

// Removes the entry at index; a cursor past it moves back by one so that it
// stays on the same element.
void removeAt(TextureList& from, int index)
{
    std::memmove(from.data + index, from.data + index + 1,
                 sizeof(TEQShaderTexture*) * static_cast<std::size_t>(from.count - index - 1));
    ++from.freeSlots;
    --from.count;
    if (index < from.cursor) --from.cursor;
}

// Removes every entry of texture, by position: a list that a client edited
// may hold one twice.
void removeEvery(TextureList& from, const TEQShaderTexture* texture)
{
    for (int i = from.count - 1; i >= 0; --i)
        if (from.data[i] == texture) removeAt(from, i);
}

}  // namespace

TEQShaderTexture* TextureRegistryState::FindByName(const char* name)
{
    if (!name) return nullptr;
    TextureList& records = registry();
    for (int i = 0; i < records.count; ++i) {
        TEQShaderTexture* texture = records.data[i];
        if (texture && texture->_name && std::strcmp(texture->_name, name) == 0) return texture;
    }
    return nullptr;
}

bool TextureRegistryState::Register(TEQShaderTexture* record)
{
    return registry().AppendNew(record);
}

void TextureRegistryState::Unregister(TEQShaderTexture* record)
{
    removeEvery(registry(), record);
}

void TextureRegistryState::DetachName(TEQShaderTexture* record)
{
    std::free(record->_name);
    record->_name = nullptr;
}

bool TextureRegistryState::IsOnDestroyList(const TEQShaderTexture* record)
{
    return destroyList().IndexOf(record) >= 0;
}

void TextureRegistryState::PutOnDestroyList(TEQShaderTexture* record)
{
    if (!IsOnDestroyList(record)) destroyList().AppendNew(record);
}

void TextureRegistryState::TakeOffDestroyList(TEQShaderTexture* record)
{
    removeEvery(destroyList(), record);
}

TEQShaderTexture* TEQShaderParameters::GetShaderTextureByNameFromList(const char* name)
{
    return TextureRegistryState::FindByName(name);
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
    if (!TextureRegistryState::Register(texture)) {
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
    TextureRegistryState::Unregister(texture);
    TextureRegistryState::TakeOffDestroyList(texture);
    texture->Release();
}

void TEQShaderParameters::AddShaderTextureToDestroyList(TEQShaderTexture* texture)
{
    if (!texture) return;
    TextureRegistryState::PutOnDestroyList(texture);
}

// Runs until the list is empty, so records that DeleteDLTexture's host puts
// on the list while it runs are processed too. The first entry is taken by
// position, with any other entry of the same record: the release may
// destroy it.
void TEQShaderParameters::DestroyShaderTextureFromDestroyList()
{
    while (_sListShaderTextureToDestroy.count > 0) {
        TEQShaderTexture* texture = _sListShaderTextureToDestroy.data[0];
        removeAt(_sListShaderTextureToDestroy, 0);
        if (!texture) continue;
        TextureRegistryState::TakeOffDestroyList(texture);
        if (texture->_count == 1) {
            TextureRegistryState::Unregister(texture);
            if (texture->_id != 0) DeleteDLTexture(static_cast<int>(texture->_id));
        }
        texture->Release();
    }
}
