// The texture registry: one record per file name, shared by every string
// value naming that file, and the destroy list through which holders leave.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"
#include "TextureNameIndex.h"
#include "TextureRegistryState.h"

namespace {

using TextureList = list<TEQShaderTexture>;

// The block and count of a list as the bookkeeping last left it; a list that
// no longer matches was edited from outside.
struct ListShape {
    TEQShaderTexture** data = nullptr;
    int count = 0;

    bool Matches(const TextureList& l) const { return data == l.data && count == l.count; }
    void Take(const TextureList& l)
    {
        data = l.data;
        count = l.count;
    }
};

// Name index of the registry list. Stale when it may miss records of the
// list (rebuilt at the next lookup); the list is then still searched
// linearly when the rebuild cannot get memory.
constinit TextureNameIndex sNames;
constinit ListShape sIndexedShape;
constinit bool sNamesStale = false;

// Records on the destroy list carry the current mark. Changing the mark
// takes every record off the list at once; the records then on it are marked
// anew.
constinit std::uint64_t sDestroyMark = 1;
constinit ListShape sMarkedShape;

}  // namespace

// Constant-initialised: the registry is usable from any static constructor.
// Defined after the bookkeeping above so that, at unload, the lists are
// released before it: a late call then finds empty lists and rebuilds an
// empty index, never an index that misses records of a live list.
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTexture;
constinit list<TEQShaderTexture> TEQShaderParameters::_sListShaderTextureToDestroy;

namespace {

TextureList& registry()
{
    return TEQShaderParameters::_sListShaderTexture;
}

TextureList& destroyList()
{
    return TEQShaderParameters::_sListShaderTextureToDestroy;
}

// The index, brought in step with the registry list; null when it could not
// be rebuilt.
TextureNameIndex* syncedNames()
{
    TextureList& records = registry();
    if (sNamesStale || !sIndexedShape.Matches(records)) {
        sIndexedShape.Take(records);
        sNames.Clear();
        sNamesStale = true;
        for (int i = 0; i < records.count; ++i)
            if (!sNames.Insert(records.data[i])) return nullptr;
        sNamesStale = false;
    }
    return &sNames;
}

// Removes texture from the list; a cursor past its former position moves
// back by one so that it stays on the same element.
void removeKeepingCursor(TextureList& from, const TEQShaderTexture* texture)
{
    int before = from.count;
    int index = from.Remove(texture);
    if (index < before && index < from.cursor) --from.cursor;
}

}  // namespace

TEQShaderTexture* TextureRegistryState::FindByName(const char* name)
{
    if (!name) return nullptr;
    if (TextureNameIndex* names = syncedNames()) return names->Find(name);
    TextureList& records = registry();
    for (int i = 0; i < records.count; ++i) {
        TEQShaderTexture* texture = records.data[i];
        if (texture->_name && std::strcmp(texture->_name, name) == 0) return texture;
    }
    return nullptr;
}

bool TextureRegistryState::Register(TEQShaderTexture* record)
{
    TextureNameIndex* names = syncedNames();
    if (!registry().AppendNew(record)) return false;
    sIndexedShape.Take(registry());
    if (names && !names->Insert(record)) sNamesStale = true;
    return true;
}

void TextureRegistryState::Unregister(TEQShaderTexture* record)
{
    syncedNames();
    removeKeepingCursor(registry(), record);
    sIndexedShape.Take(registry());
    Forget(record, false);
}

void TextureRegistryState::DetachName(TEQShaderTexture* record)
{
    syncedNames();
    Forget(record, false);
    std::free(record->_name);
    record->_name = nullptr;
}

// Takes no look at the lists: it runs from the record's destructor, possibly
// while a list still points to the record.
void TextureRegistryState::Forget(const TEQShaderTexture* record, bool renamed)
{
    // A record left out of the index for its name may now be the first.
    if (sNames.Erase(record) && sNames.Shadowed()) sNamesStale = true;
    if (renamed) sNamesStale = true;
}

void TextureRegistryState::syncDestroyMarks()
{
    TextureList& pending = destroyList();
    if (sMarkedShape.Matches(pending)) return;
    ++sDestroyMark;
    for (int i = 0; i < pending.count; ++i)
        if (pending.data[i]) pending.data[i]->_destroyListMark = sDestroyMark;
    sMarkedShape.Take(pending);
}

bool TextureRegistryState::IsOnDestroyList(const TEQShaderTexture* record)
{
    syncDestroyMarks();
    return record->_destroyListMark == sDestroyMark;
}

void TextureRegistryState::PutOnDestroyList(TEQShaderTexture* record)
{
    if (IsOnDestroyList(record)) return;
    if (!destroyList().AppendNew(record)) return;
    sMarkedShape.Take(destroyList());
    record->_destroyListMark = sDestroyMark;
}

void TextureRegistryState::TakeOffDestroyList(TEQShaderTexture* record)
{
    if (!IsOnDestroyList(record)) return;
    removeKeepingCursor(destroyList(), record);
    sMarkedShape.Take(destroyList());
    record->_destroyListMark = 0;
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
// on the list while it runs are processed too.
void TEQShaderParameters::DestroyShaderTextureFromDestroyList()
{
    while (_sListShaderTextureToDestroy.count > 0) {
        TEQShaderTexture* texture = _sListShaderTextureToDestroy.data[0];
        TextureRegistryState::TakeOffDestroyList(texture);
        if (texture->_count == 1) {
            TextureRegistryState::Unregister(texture);
            if (texture->_id != 0) DeleteDLTexture(static_cast<int>(texture->_id));
        }
        texture->Release();
    }
}
