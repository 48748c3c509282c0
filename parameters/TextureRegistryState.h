#pragma once

class TEQShaderTexture;

// The texture registry's bookkeeping over its two public lists, the
// registry list and the destroy list. The lists are the only record of what
// is registered and what waits to be destroyed: every lookup reads them as
// they are, so a client may edit them with the list's own operations and
// the registry sees the edit at once.
class TextureRegistryState {
public:
    // First record of the registry list bearing name, or null (also for
    // null names and detached records).
    static TEQShaderTexture* FindByName(const char* name);
    // Appends a record that is not yet registered; false when the registry
    // could not grow.
    static bool Register(TEQShaderTexture* record);
    // Takes every entry of record out of the registry (cursor kept on the
    // same element).
    static void Unregister(TEQShaderTexture* record);
    // Frees the record's name: no lookup finds it from then on.
    static void DetachName(TEQShaderTexture* record);

    static bool IsOnDestroyList(const TEQShaderTexture* record);
    // Appends record unless it already waits on the destroy list.
    static void PutOnDestroyList(TEQShaderTexture* record);
    // Takes every entry of record off the destroy list.
    static void TakeOffDestroyList(TEQShaderTexture* record);
};
