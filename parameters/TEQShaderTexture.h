#pragma once

#include <cstdint>

#include "TEQExport.h"

class TextureRegistryState;

/// @file
/// TEQShaderTexture, one texture file of the registry.

/// One texture file of the registry (TEQShaderParameters), shared by every
/// string value naming that file: a reference count of its holders and the
/// id of the texture the client made for the file. Records are made by the
/// registry; a record whose last holder leaves through the destroy list has
/// its texture deleted with the platform's DeleteDLTexture (when its id is
/// not 0).
///
/// Threads: used from one thread at a time, like the whole registry.
class TEQVIS_API TEQShaderTexture {
public:
    /// A record of the file name (copied), with id 0 and one holder. Not
    /// registered: clients get records from the registry.
    explicit TEQShaderTexture(const char* name);
    /// A record of its own with other's name, id and count: not registered
    /// and not on the destroy list.
    TEQShaderTexture(const TEQShaderTexture& other);
    /// Takes other's name, id and count; registration is not copied.
    TEQShaderTexture& operator=(const TEQShaderTexture& other);
    /// Frees the name; the client's texture is not touched.
    virtual ~TEQShaderTexture();

    /// The id of the client's texture for the file; 0 until SetID().
    unsigned int GetID();
    /// Stores the id of the texture the client made for the file, deleted
    /// through DeleteDLTexture when the record's last holder leaves.
    void SetID(unsigned int id);
    /// Adds a holder.
    void AddRef();
    /// Drops one holder; the record destroys itself at the last one (it must
    /// then be neither registered nor on the destroy list).
    void Release();

    /// The registered file name, owned by the record; null once the record
    /// was detached from its name (a reload was asked for).
    const char* GetName() const { return _name; }
    /// The number of holders.
    int GetCount() const { return _count; }

private:
    friend class TEQShaderParameters;
    friend class TextureRegistryState;

    char* _name;
    unsigned int _id;
    int _count;
};
