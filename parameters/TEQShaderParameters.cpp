// TEQShaderParameters: a shader's parameter set, and the texture registry.
#include "TEQShaderParameters.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "TEQAllocate.h"
#include "TextureRegistryState.h"

namespace {

constexpr int kInitialNameCapacity = 20;
constexpr int kNameGrowth = 10;

// The name of the technique pseudo-parameter at index 0: a constant text that
// is handed out as it is and never freed.
const char kTechniqueName[] = "Technique";

TEQShaderParameterType kindOf(TEQShaderValue* value)
{
    TEQShaderParameterType kind = TEQShaderParameterNone;
    if (value) value->GetType(&kind);
    return kind;
}

// Copy of a value of any of the three kinds; null for another kind or when
// memory cannot be had.
TEQShaderValue* copyValue(TEQShaderValue* value)
{
    switch (kindOf(value)) {
    case TEQShaderParameterFloat:
        return teqNew<TEQShaderValueFloat>(*static_cast<TEQShaderValueFloat*>(value));
    case TEQShaderParameterColor:
        return teqNew<TEQShaderValueColor>(*static_cast<TEQShaderValueColor*>(value));
    case TEQShaderParameterString:
        return teqNew<TEQShaderValueString>(*static_cast<TEQShaderValueString*>(value));
    default:
        return nullptr;
    }
}

char* textOf(TEQShaderValue* value)
{
    char* text = nullptr;
    if (kindOf(value) == TEQShaderParameterString)
        static_cast<TEQShaderValueString*>(value)->GetValue(&text);
    return text;
}

bool isOnDestroyList(TEQShaderTexture* texture)
{
    return TextureRegistryState::IsOnDestroyList(texture);
}

// Drops one holder's reference, deferred through the destroy list. The list
// holds a record once and drops one reference for it; a further holder that
// leaves before the list is processed drops its own reference at once. That
// is never the last reference (the list still has one to drop), so textures
// are still deleted only when the client processes the list.
void dropTextureReference(TEQShaderTexture* texture)
{
    if (!texture) return;
    if (isOnDestroyList(texture) && texture->GetCount() > 1)
        texture->Release();
    else
        TEQShaderParameters::AddShaderTextureToDestroyList(texture);
}

void dropTextureReference(const char* text)
{
    if (text) dropTextureReference(TEQShaderParameters::GetShaderTextureByNameFromList(text));
}

// Before a record is detached from its name for a reload, the other values
// that name the file (its holders besides the one reloading and the drop
// already pending on the destroy list) move to a fresh record under that
// name: they still find a record by their text and still hold exactly one
// reference each, and the file is loaded anew for them too. False when the
// fresh record cannot be made; the record must then keep its name.
bool moveOtherHoldersToFreshRecord(TEQShaderTexture* texture)
{
    int others = texture->GetCount() - 1 - (isOnDestroyList(texture) ? 1 : 0);
    if (others <= 0) return true;
    TEQShaderTexture* fresh = teqNew<TEQShaderTexture>(texture->GetName());
    if (!fresh || !fresh->GetName() || !TextureRegistryState::Register(fresh)) {
        delete fresh;
        return false;
    }
    for (int k = 1; k < others; ++k) fresh->AddRef();
    for (int k = 0; k < others; ++k) texture->Release();
    return true;
}

// Appends a new value and the parameter's name, or neither: a value whose
// parameter has no name, or that cannot be stored, is dropped so that value k
// and name k keep describing the same parameter.
bool appendValueAndName(TEQShaderParameters& set, list<TEQShaderValue>& values,
                        CGparameter parameter, TEQShaderValue* value)
{
    const char* name = cgGetParameterName(parameter);
    // A value just made cannot be in the list yet: no duplicate search.
    if (!value || !name || !values.AppendNew(value)) {
        delete value;
        return false;
    }
    if (set.AddName(name) < 0) {
        values.Remove(value);
        delete value;
        return false;
    }
    return true;
}

// The change itself, on a text that nothing here frees.
int changeString(TEQShaderValueString* held, char* text, unsigned int flag)
{

    char* old = nullptr;
    held->GetValue(&old);
    if (old && flag == 0) {
        if (text && std::strcmp(text, old) == 0) return 0;
        dropTextureReference(old);
    } else if (old) {
        // Reload asked for: detach the old record from its name so that the
        // new text, even the same file name, registers a new texture.
        TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(old);
        if (texture) {
            if (moveOtherHoldersToFreshRecord(texture)) TextureRegistryState::DetachName(texture);
            dropTextureReference(texture);
        }
    }
    if (text) TEQShaderParameters::AddShaderTextureToList(text);
    held->SetValue(static_cast<const char*>(text));
    return 0;
}

}  // namespace

TEQShaderParameters::TEQShaderParameters() : _names(nullptr), _nameCount(0), _nameCapacity(0)
{
    _names = static_cast<char**>(std::calloc(kInitialNameCapacity, sizeof(char*)));
    if (_names) _nameCapacity = kInitialNameCapacity;
}

TEQShaderParameters::TEQShaderParameters(const TEQShaderParameters& other)
    : _names(nullptr), _nameCount(0), _nameCapacity(0)
{
    copyFrom(other);
}

TEQShaderParameters& TEQShaderParameters::operator=(const TEQShaderParameters& other)
{
    if (this != &other) {
        releaseContents();
        copyFrom(other);
    }
    return *this;
}

TEQShaderParameters::~TEQShaderParameters()
{
    releaseContents();
}

// Expects an empty set (no names, no values). When memory runs out part way
// the set stays empty rather than holding names and values that no longer
// pair up.
void TEQShaderParameters::copyFrom(const TEQShaderParameters& other)
{
    _names = nullptr;
    _nameCount = _nameCapacity = 0;
    if (other._nameCount > 0) {
        _names = static_cast<char**>(std::calloc(other._nameCount, sizeof(char*)));
        if (!_names) return;
        _nameCapacity = other._nameCount;
        // Counted as they are copied, so that a failure releases the names
        // copied before it.
        for (int k = 0; k < other._nameCount; ++k) {
            _names[k] = _strdup(other._names[k]);
            _nameCount = k + 1;
            if (other._names[k] && !_names[k]) {
                releaseContents();
                return;
            }
        }
    }

    for (int k = 0; k < other._values.Count(); ++k) {
        TEQShaderValue* source = other._values[k];
        if (kindOf(source) == TEQShaderParameterNone) continue;
        TEQShaderValue* copy = copyValue(source);
        if (!copy || !_values.AppendNew(copy)) {
            delete copy;
            releaseContents();
            return;
        }
        if (char* text = textOf(copy)) AddShaderTextureToList(text);
    }
}

void TEQShaderParameters::releaseContents()
{
    if (_names) {
        for (int k = 0; k < _nameCount; ++k) std::free(_names[k]);
        std::free(_names);
    }
    _names = nullptr;
    _nameCount = _nameCapacity = 0;

    // Each text is looked up in the registry's name index, whose slots for a
    // large set lie all over a large table: asked for a few values ahead.
    constexpr int kAhead = 4;
    for (_values.cursor = 0; _values.cursor < _values.Count(); ++_values.cursor) {
        if (_values.cursor + kAhead < _values.Count())
            TextureRegistryState::PrefetchName(textOf(_values[_values.cursor + kAhead]));
        TEQShaderValue* value = _values[_values.cursor];
        dropTextureReference(textOf(value));
        delete value;
    }
    _values.Release();
}

void TEQShaderParameters::AddValueFloat(CGparameter parameter, float value)
{
    if (!parameter) return;
    appendValueAndName(*this, _values, parameter, teqNew<TEQShaderValueFloat>(parameter, value));
}

void TEQShaderParameters::AddValueColor(CGparameter parameter, float* components)
{
    if (!parameter) return;
    appendValueAndName(*this, _values, parameter, teqNew<TEQShaderValueColor>(parameter, components));
}

void TEQShaderParameters::AddValueString(CGparameter parameter, char* text)
{
    if (!parameter) return;
    if (appendValueAndName(*this, _values, parameter, teqNew<TEQShaderValueString>(parameter, text)) && text)
        AddShaderTextureToList(text);
}

int TEQShaderParameters::AddName(const char* name)
{
    if (!name) return -1;
    if (_nameCount + 1 > _nameCapacity) {
        if (_nameCapacity > INT_MAX - kNameGrowth) return -1;
        int capacity = _nameCapacity + kNameGrowth;
        auto* grown = static_cast<char**>(
            std::realloc(_names, sizeof(char*) * static_cast<std::size_t>(capacity)));
        if (!grown) return -1;
        _names = grown;
        _nameCapacity = capacity;
    }
    char* copy = _strdup(name);
    if (!copy) return -1;
    _names[_nameCount] = copy;
    return _nameCount++;
}

int TEQShaderParameters::GetNumberOfParameter()
{
    return _nameCount + 1;
}

int TEQShaderParameters::FindIndiceByName(const char* name)
{
    if (!name || !_names) return -1;
    for (int k = 0; k < _nameCount; ++k)
        if (_names[k] && std::strcmp(_names[k], name) == 0) return k + 1;
    return -1;
}

char* TEQShaderParameters::FindNameByIndice(int index)
{
    if (index == 0) return const_cast<char*>(kTechniqueName);
    if (index < 1 || index > _nameCount) return nullptr;
    return _names[index - 1];
}

TEQShaderParameterType TEQShaderParameters::GetParameterType(int index)
{
    if (index == 0) return TEQShaderParameterFloat;
    if (index < 1 || index > _nameCount || index - 1 >= _values.Count())
        return TEQShaderParameterNone;
    return kindOf(_values[index - 1]);
}

TEQShaderValue* TEQShaderParameters::valueAt(int index, TEQShaderParameterType kind)
{
    if (index < 1 || index - 1 >= _values.Count()) return nullptr;
    TEQShaderValue* value = _values[index - 1];
    return kindOf(value) == kind ? value : nullptr;
}

int TEQShaderParameters::GetValueFloat(int index, float* value)
{
    auto* held = static_cast<TEQShaderValueFloat*>(valueAt(index, TEQShaderParameterFloat));
    if (!held) return -1;
    held->GetValue(value);
    return 0;
}

int TEQShaderParameters::GetValueColor(int index, float* components)
{
    auto* held = static_cast<TEQShaderValueColor*>(valueAt(index, TEQShaderParameterColor));
    if (!held) return -1;
    held->GetValue(components);
    return 0;
}

int TEQShaderParameters::GetValueString(int index, char** text)
{
    auto* held = static_cast<TEQShaderValueString*>(valueAt(index, TEQShaderParameterString));
    if (!held) return -1;
    held->GetValue(text);
    return 0;
}

int TEQShaderParameters::ChangeValueFloat(int index, float value)
{
    auto* held = static_cast<TEQShaderValueFloat*>(valueAt(index, TEQShaderParameterFloat));
    if (!held) return -1;
    held->SetValue(value);
    return 0;
}

int TEQShaderParameters::ChangeValueColor(int index, float* components)
{
    auto* held = static_cast<TEQShaderValueColor*>(valueAt(index, TEQShaderParameterColor));
    if (!held) return -1;
    held->SetValue(static_cast<const float*>(components));
    return 0;
}

int TEQShaderParameters::ChangeValueString(int index, char* text, unsigned int flag)
{
    auto* held = static_cast<TEQShaderValueString*>(valueAt(index, TEQShaderParameterString));
    if (!held) return -1;
    // text may be storage that this change frees: the value's own text, or
    // the name of the record that a reload detaches. Work on a copy.
    char* copy = nullptr;
    if (text) {
        copy = teqStrdup(text);
        if (!copy) return -1;
        text = copy;
    }
    const int result = changeString(held, text, flag);
    std::free(copy);
    return result;
}

CGparameter TEQShaderParameters::GetParameter(int index)
{
    if (index < 1 || index > _values.Count()) return nullptr;
    TEQShaderValue* value = _values[index - 1];
    return value ? value->GetParameter() : nullptr;
}

TEQShaderValue* TEQShaderParameters::GetParameterValue(CGparameter parameter)
{
    for (_values.cursor = 0; _values.cursor < _values.Count();) {
        TEQShaderValue* value = _values[_values.cursor++];
        if (value && value->GetParameter() == parameter) return value;
    }
    return nullptr;
}

void TEQShaderParameters::RemoveParameter(CGparameter) {}

list<TEQShaderValue> TEQShaderParameters::GetList()
{
    list<TEQShaderValue> copy(_values);
    copy.cursor = _values.cursor;
    return copy;
}
