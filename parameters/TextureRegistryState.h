#pragma once

class TEQShaderTexture;

// Bookkeeping that keeps the texture registry's lookups constant-time: a name
// index over the registry list and, in each record, a mark telling whether it
// waits on the destroy list. Both lists stay the public lists they are; the
// library changes them only through these functions, which keep index and
// marks in step.
//
// Clients may still edit the public lists directly. Each function first
// compares the list with the state the bookkeeping last saw (block and
// count) and rebuilds from the list when they differ, so such edits are
// picked up at the next call.
class TextureRegistryState {
public:
    // First registered record bearing name, or null (also for null names and
    // detached records).
    static TEQShaderTexture* FindByName(const char* name);
    // Appends a record that is not yet registered; false when the registry
    // could not grow.
    static bool Register(TEQShaderTexture* record);
    // Takes record out of the registry (cursor kept on the same element).
    static void Unregister(TEQShaderTexture* record);
    // Frees the record's name: no lookup finds it from then on.
    static void DetachName(TEQShaderTexture* record);
    // For a record about to lose its name or be destroyed: it leaves the
    // index. renamed: its name is about to change, so the index is rebuilt
    // at the next lookup (the record may then be first under its new name).
    static void Forget(const TEQShaderTexture* record, bool renamed);

    static bool IsOnDestroyList(const TEQShaderTexture* record);
    // Appends record unless it already waits on the destroy list.
    static void PutOnDestroyList(TEQShaderTexture* record);
    // Takes record off the destroy list, when it is on it.
    static void TakeOffDestroyList(TEQShaderTexture* record);

private:
    // After an outside edit of the destroy list, renews the mark and gives
    // it to the records then on the list.
    static void syncDestroyMarks();
};
