// TEQShaderEffect: one compiled effect shared by its shaders, and its source.
#include "TEQShaderEffect.h"
#include "SourceLineMap.h"

#include <cstdlib>
#include <cstring>

#include "FileNameParts.h"
#include "SemanticBinding.h"
#include "TEQAllocate.h"

list<TEQShaderEffectAndName> TEQShaderEffect::_sListShaderEffectName;

TEQShaderEffect::TEQShaderEffect()
    : _parameters(nullptr),
      _lightModel(0),
      _needTandB(0),
      _bound(false),
      _technique(nullptr),
      _techniqueIndex(0),
      _cgContext(nullptr),
      _cgEffect(nullptr),
      _numLights(0),
      _lightArray(nullptr),
      _buffer(nullptr),
      _refCount(1),
      _name(nullptr)
{
    Init();
}

// Forgets the Cg context and effect without destroying them: only safe on an
// effect that holds none yet.
void TEQShaderEffect::Init()
{
    delete _parameters;
    _parameters = nullptr;
    std::free(_buffer);
    _buffer = nullptr;

    _lightModel = 0;
    _needTandB = 0;
    _bound = false;
    _technique = nullptr;
    _techniqueIndex = 0;
    _cgContext = nullptr;
    _cgEffect = nullptr;

    clearSemanticHandles(*this);

    for (LightSlot& slot : _lightSlots) slot = LightSlot();
    _numLights = 0;
    _lightArray = nullptr;
    _refCount = 1;
}

TEQShaderEffect::~TEQShaderEffect()
{
    delete _lineMap;
    // The effect goes before the context it was made in. A context whose
    // compilation failed has no effect but is destroyed all the same.
    if (_cgEffect) cgDestroyEffect(_cgEffect);
    if (_cgContext) cgDestroyContext(_cgContext);
    _cgEffect = nullptr;
    _cgContext = nullptr;

    std::free(_buffer);
    _buffer = nullptr;
    std::free(_name);
    _name = nullptr;
    delete _parameters;
    _parameters = nullptr;
}

void TEQShaderEffect::AddRef()
{
    ++_refCount;
}

void TEQShaderEffect::Release()
{
    if (--_refCount == 0) {
        RemoveList(this);
        delete this;
    }
}

TEQShaderEffect* TEQShaderEffect::AddList(const char* name)
{
    if (!name) {
        TEQShaderEffect* effect = teqNew<TEQShaderEffect>();
        if (effect) effect->_name = _strdup("");
        return effect;
    }

    if (TEQShaderEffectAndName* entry = GetShaderEffectByNameFromList(name)) {
        entry->_effect->AddRef();
        return entry->_effect;
    }

    TEQShaderEffect* effect = teqNew<TEQShaderEffect>();
    if (!effect) return nullptr;
    effect->_name = _strdup(name);

    // Without an entry the effect still works, unshared; its last Release
    // destroys it as usual.
    TEQShaderEffectAndName* entry = teqNew<TEQShaderEffectAndName>(effect, name);
    if (entry && (!entry->_name || !_sListShaderEffectName.Append(entry))) {
        delete entry;
    }
    return effect;
}

TEQShaderEffectAndName* TEQShaderEffect::GetShaderEffectByNameFromList(const char* name)
{
    if (!name) return nullptr;
    for (int k = 0; k < _sListShaderEffectName.Count(); ++k) {
        TEQShaderEffectAndName* entry = _sListShaderEffectName[k];
        if (entry->_name && std::strcmp(entry->_name, name) == 0) return entry;
    }
    return nullptr;
}

TEQShaderEffectAndName* TEQShaderEffect::GetShaderEffectFromList(const TEQShaderEffect* effect)
{
    for (int k = 0; k < _sListShaderEffectName.Count(); ++k) {
        TEQShaderEffectAndName* entry = _sListShaderEffectName[k];
        if (entry->_effect == effect) return entry;
    }
    return nullptr;
}

void TEQShaderEffect::RemoveList(const TEQShaderEffect* effect)
{
    TEQShaderEffectAndName* entry = GetShaderEffectFromList(effect);
    if (!entry) return;
    int index = _sListShaderEffectName.Remove(entry);
    if (index < _sListShaderEffectName.cursor) --_sListShaderEffectName.cursor;
    delete entry;
}

// "\" and "/" both separate. A name whose only separator is its first
// character keeps the previous path.
void TEQShaderEffect::setFileName(const TEQString& name)
{
    _fileName = name;
    directoryPartOf(name, _pathName);
}

// Changes only the source to use next time: an effect already generated keeps
// its compiled state until it is generated again.
void TEQShaderEffect::setBufferFile(const TEQString& path) { _bufferFile = path; }

void TEQShaderEffect::setBuffer(const char* text)
{
    _bufferFile = "";
    std::free(_buffer);
    _buffer = nullptr;
    if (text) {
        _buffer = _strdup(text);
        _fileName = "";
    }
}

char* TEQShaderEffect::getBuffer()
{
    return _buffer;
}

char* TEQShaderEffect::GetName()
{
    return _name;
}

const TEQString& TEQShaderEffect::GetFileName() const
{
    return _fileName;
}

const TEQString& TEQShaderEffect::GetPathName() const
{
    return _pathName;
}

int TEQShaderEffect::Generated()
{
    return _cgEffect ? 1 : 0;
}

// The position of _technique among the effect's techniques; their number when
// it is not one of them.
void TEQShaderEffect::getTechnique(int* index)
{
    if (!index) return;
    *index = 0;
    if (!_cgEffect) return;
    int position = 0;
    for (CGtechnique t = cgGetFirstTechnique(_cgEffect); t && t != _technique;
         t = cgGetNextTechnique(t))
        ++position;
    *index = position;
}

void TEQShaderEffect::setTechnique(int index)
{
    if (!_cgEffect) return;
    CGtechnique technique = cgGetFirstTechnique(_cgEffect);
    for (int step = 0; technique && step < index; ++step) technique = cgGetNextTechnique(technique);
    if (!technique) return;
    _technique = technique;
    _techniqueIndex = index;
}

void TEQShaderEffect::setTechniqueByName(const char* name)
{
    if (!_cgEffect || !name) return;
    CGtechnique technique = cgGetNamedTechnique(_cgEffect, name);
    if (!technique) return;
    int position = 0;
    for (CGtechnique t = cgGetFirstTechnique(_cgEffect); t && t != technique;
         t = cgGetNextTechnique(t))
        ++position;
    _techniqueIndex = position;
    _technique = technique;
}

// Compilation failures are reported through the compile log only: pending
// errors are just cleared.
void TEQShaderEffect::onCgError()
{
    while (cgGetError() != CG_NO_ERROR) {
    }
}
