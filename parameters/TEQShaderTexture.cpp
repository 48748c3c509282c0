#include "TEQShaderTexture.h"

#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TextureRegistryState.h"

TEQShaderTexture::TEQShaderTexture(const char* name)
    : _name(_strdup(name)), _id(0), _count(1), _destroyListMark(0)
{
}

// A copy is a record of its own: not registered, not on the destroy list.
TEQShaderTexture::TEQShaderTexture(const TEQShaderTexture& other)
    : _name(_strdup(other._name)), _id(other._id), _count(other._count), _destroyListMark(0)
{
}

TEQShaderTexture& TEQShaderTexture::operator=(const TEQShaderTexture& other)
{
    if (this == &other) return *this;
    char* name = _strdup(other._name);
    // The name index holds the record under its name: it leaves the index
    // before that name is freed, unless the name stays the same text.
    bool sameName = _name && name ? std::strcmp(_name, name) == 0 : _name == name;
    if (!sameName) TextureRegistryState::Forget(this, true);
    std::free(_name);
    _name = name;
    _id = other._id;
    _count = other._count;
    return *this;
}

TEQShaderTexture::~TEQShaderTexture()
{
    TextureRegistryState::Forget(this, false);
    std::free(_name);
}

unsigned int TEQShaderTexture::GetID()
{
    return _id;
}

void TEQShaderTexture::SetID(unsigned int id)
{
    _id = id;
}

void TEQShaderTexture::AddRef()
{
    ++_count;
}

// Records are made with new by the registry, so the last holder deletes.
void TEQShaderTexture::Release()
{
    if (--_count == 0) delete this;
}
