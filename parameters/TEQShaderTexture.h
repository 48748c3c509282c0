#pragma once

#include <cstdint>

#include "TEQExport.h"

class TextureRegistryState;

// One texture file of the registry, shared by every string value naming that
// file. The client stores the id of the texture it made for the file.
class TEQVIS_API TEQShaderTexture {
public:
    explicit TEQShaderTexture(const char* name);
    TEQShaderTexture(const TEQShaderTexture& other);
    TEQShaderTexture& operator=(const TEQShaderTexture& other);
    virtual ~TEQShaderTexture();

    unsigned int GetID();
    void SetID(unsigned int id);
    void AddRef();
    // Drops one holder; the record destroys itself at the last one.
    void Release();

    // The registered file name; null once the record was detached.
    const char* GetName() const { return _name; }
    int GetCount() const { return _count; }

private:
    friend class TEQShaderParameters;
    friend class TextureRegistryState;

    char* _name;
    unsigned int _id;
    int _count;
};
