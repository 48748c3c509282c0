// TEQShaderTexture: one texture file of the registry, shared by name.
#include "TEQShaderTexture.h"

#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"

TEQShaderTexture::TEQShaderTexture(const char* name)
    : _name(_strdup(name)), _id(0), _count(1)
{
}

// A copy is a record of its own: not registered, not on the destroy list.
TEQShaderTexture::TEQShaderTexture(const TEQShaderTexture& other)
    : _name(_strdup(other._name)), _id(other._id), _count(other._count)
{
}

TEQShaderTexture& TEQShaderTexture::operator=(const TEQShaderTexture& other)
{
    if (this == &other) return *this;
    char* name = _strdup(other._name);
    std::free(_name);
    _name = name;
    _id = other._id;
    _count = other._count;
    return *this;
}

TEQShaderTexture::~TEQShaderTexture()
{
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
