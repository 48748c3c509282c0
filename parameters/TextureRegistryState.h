#pragma once

class TEQShaderTexture;

// The texture registry's bookkeeping over its two public lists, the
// registry list and the destroy list. The lists are the only record of what
// is registered and what waits to be destroyed, and a client may edit them
// with the list's own operations. Lookups by name, and the count of each
// record's entries in either list, go through tables of the lists that are
// tagged with the list's change counter and rebuilt from the list whenever
// the counter moved, so the registry sees such an edit at once.
class TextureRegistryState {
public:
    // First record of the registry list bearing name, or null (also for
    // null names and detached records).
    static TEQShaderTexture* FindByName(const char* name);
    // Asks the cache for what FindByName(name) will read first; changes
    // nothing.
    static void PrefetchName(const char* name);
    // Appends a record that is not yet registered; false when the registry
    // could not grow.
    static bool Register(TEQShaderTexture* record);
    // Takes every entry of record out of the registry (cursor kept on the
    // same element).
    static void Unregister(TEQShaderTexture* record);
    // Frees the record's name: no lookup finds it from then on.
    static void DetachName(TEQShaderTexture* record);
    // To be called after any record's name changed (a record may be listed
    // without the registry knowing): lookups then read the names anew.
    static void NameChanged();

    static bool IsOnDestroyList(const TEQShaderTexture* record);
    // Appends record unless it already waits on the destroy list.
    static void PutOnDestroyList(TEQShaderTexture* record);
    // Takes every entry of record off the destroy list.
    static void TakeOffDestroyList(TEQShaderTexture* record);
};
