// The texture registry: one record per file name, shared by every string
// value naming that file, and the destroy list through which holders leave.

#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"
#include "TextureMembership.h"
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

// How many entries of each record the two lists hold, tagged the same way:
// membership is answered without a scan, and a removal knows when it has
// found every entry.
constinit TextureMembership gRegistryMembers;
constinit TextureMembership gDestroyMembers;

// The current table of the list, or null when it cannot be had (the caller
// then reads the list itself).
TextureMembership* membersOf(const TextureList& records, TextureMembership& members)
{
    return members.IsCurrentFor(records) || members.Rebuild(records) ? &members : nullptr;
}

int entriesOf(const TextureList& records, TextureMembership& members, const TEQShaderTexture* record)
{
    if (TextureMembership* table = membersOf(records, members)) return table->CountOf(record);
    int entries = 0;
    for (int i = 0; i < records.count; ++i)
        if (records.data[i] == record) ++entries;
    return entries;
}

// Appends a record that the list does not hold yet. A table that was current
// is told of the entry, so that a run of appends costs no rebuilds.
bool appendNew(TextureList& to, TextureMembership& members, TEQShaderTexture* record)
{
    const bool wasCurrent = members.IsCurrentFor(to);
    const auto before = to.Changes();
    if (!to.AppendNew(record)) return false;
    if (wasCurrent && to.Changes() != before) members.Added(to, record);
    return true;
}

// Removes the entry at index; a cursor past it moves back by one so that it
// stays on the same element. The first entry goes without moving the others,
// so a list emptied from its front costs a constant time per entry. Returns
// how many entries of the record are left, -1 when the table cannot tell.
int removeAt(TextureList& from, TextureMembership& members, int index)
{
    TEQShaderTexture* record = from.data[index];
    const bool wasCurrent = members.IsCurrentFor(from);
    if (index == 0)
        from.RemoveFirst();
    else
        from.RemoveAt(index);
    const int left = wasCurrent ? members.Removed(from, record) : -1;
    if (index < from.cursor) --from.cursor;
    return left;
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

// The position of an entry of record, searched from both ends at once: the
// records leaving a list are mostly its first or its last ones. -1 when
// absent.
int positionNearAnEnd(const TextureList& records, const TEQShaderTexture* record)
{
    for (int front = 0, back = records.count - 1; front <= back; ++front, --back) {
        if (records.data[front] == record) return front;
        if (records.data[back] == record) return back;
    }
    return -1;
}

// Removes every entry of texture, by position: a list that a client edited
// may hold one twice. The table says how many there are, so the search stops
// at the last one (at once when there is none).
void removeEvery(TextureList& from, TextureMembership& members, const TEQShaderTexture* texture)
{
    for (int left = entriesOf(from, members, texture); left > 0; --left) {
        const int position = positionNearAnEnd(from, texture);
        if (position < 0) return;
        removeAt(from, members, position);
    }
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

void TextureRegistryState::PrefetchName(const char* name)
{
    if (gNameIndex.IsCurrentFor(registry())) gNameIndex.Prefetch(name);
}

void TextureRegistryState::PrefetchHolding(const TEQShaderTexture* record)
{
    if (!record) return;
    __builtin_prefetch(record);
    if (gDestroyMembers.IsCurrentFor(destroyList())) gDestroyMembers.Prefetch(record);
}

// An append to a current index is indexed on the spot: registering many
// textures in a row costs no rebuilds.
bool TextureRegistryState::Register(TEQShaderTexture* record)
{
    TextureList& records = registry();
    const bool wasCurrent = gNameIndex.IsCurrentFor(records);
    if (!appendNew(records, gRegistryMembers, record)) return false;
    if (wasCurrent) gNameIndex.Appended(records);
    return true;
}

void TextureRegistryState::Unregister(TEQShaderTexture* record)
{
    removeEvery(registry(), gRegistryMembers, record);
}

void TextureRegistryState::DetachName(TEQShaderTexture* record)
{
    std::free(record->_name);
    record->_name = nullptr;
    NameChanged();
}

// A name read through the registry list changed: counted as a change of the
// list, so that the name index is rebuilt. Which records are listed did not
// change, so the membership table stays current.
void TextureRegistryState::NameChanged()
{
    TextureList& records = registry();
    const bool membersCurrent = gRegistryMembers.IsCurrentFor(records);
    records.Touch();
    if (membersCurrent) gRegistryMembers.Unchanged(records);
}

bool TextureRegistryState::IsOnDestroyList(const TEQShaderTexture* record)
{
    return entriesOf(destroyList(), gDestroyMembers, record) > 0;
}

void TextureRegistryState::PutOnDestroyList(TEQShaderTexture* record)
{
    if (!IsOnDestroyList(record)) appendNew(destroyList(), gDestroyMembers, record);
}

void TextureRegistryState::TakeOffDestroyList(TEQShaderTexture* record)
{
    removeEvery(destroyList(), gDestroyMembers, record);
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
    // A long list's records, and their slots in both membership tables, are
    // asked for a few entries ahead.
    constexpr int kAhead = 4;
    while (_sListShaderTextureToDestroy.count > 0) {
        if (_sListShaderTextureToDestroy.count > kAhead) {
            const TEQShaderTexture* later = _sListShaderTextureToDestroy.data[kAhead];
            __builtin_prefetch(later);
            gDestroyMembers.Prefetch(later);
            gRegistryMembers.Prefetch(later);
        }
        TEQShaderTexture* texture = _sListShaderTextureToDestroy.data[0];
        const int left = removeAt(_sListShaderTextureToDestroy, gDestroyMembers, 0);
        if (!texture) continue;
        if (left != 0) TextureRegistryState::TakeOffDestroyList(texture);
        if (texture->_count == 1) {
            TextureRegistryState::Unregister(texture);
            if (texture->_id != 0) DeleteDLTexture(static_cast<int>(texture->_id));
        }
        texture->Release();
    }
}
