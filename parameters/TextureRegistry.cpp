// The texture registry: one record per file name, shared by every string
// value naming that file, and the destroy list through which holders leave.

#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"
#include "TextureNameIndex.h"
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

// The registry list's records by name, tagged with the list's change
// counter: rebuilt from the list whenever the list changed since, so the
// list stays the only truth.
constinit TextureNameIndex gNameIndex;

// Removes the entry at index; a cursor past it moves back by one so that it
// stays on the same element.
void removeAt(TextureList& from, int index)
{
    from.RemoveAt(index);
    if (index < from.cursor) --from.cursor;
}

// Scans the list: the answer when the index cannot be had.
TEQShaderTexture* scanByName(const TextureList& records, const char* name)
{
    for (int i = 0; i < records.count; ++i) {
        TEQShaderTexture* texture = records.data[i];
        if (texture && texture->GetName() && std::strcmp(texture->GetName(), name) == 0) return texture;
    }
    return nullptr;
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
    if (!gNameIndex.IsCurrentFor(records) && !gNameIndex.Rebuild(records))
        return scanByName(records, name);
    const int position = gNameIndex.Find(records, name);
    return position < 0 ? nullptr : records.data[position];
}

// An append to a current index is indexed on the spot: registering many
// textures in a row costs no rebuilds.
bool TextureRegistryState::Register(TEQShaderTexture* record)
{
    TextureList& records = registry();
    const bool wasCurrent = gNameIndex.IsCurrentFor(records);
    if (!records.AppendNew(record)) return false;
    if (wasCurrent) gNameIndex.Appended(records);
    return true;
}

void TextureRegistryState::Unregister(TEQShaderTexture* record)
{
    removeEvery(registry(), record);
}

void TextureRegistryState::DetachName(TEQShaderTexture* record)
{
    std::free(record->_name);
    record->_name = nullptr;
    NameChanged();
}

// A name read through the registry list changed: counted as a change of the
// list, so that the index is rebuilt.
void TextureRegistryState::NameChanged()
{
    registry().Touch();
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
