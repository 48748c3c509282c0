#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQShaderParameterType.h"
#include "TEQShaderTexture.h"
#include "TEQShaderValue.h"
#include "TEQList.h"

class TEQStreamer;

// The ordered set of an effect's tweakable parameters. Index 0 stands for the
// technique (name "Technique", float kind) and holds no value; parameters
// proper are 1 to N in the order they were added.
//
// The static members are the texture registry shared by every set. It is
// not locked: sets, and the registry, are used from one thread at a time.
class TEQVIS_API TEQShaderParameters {
public:
    TEQShaderParameters();
    TEQShaderParameters(const TEQShaderParameters& other);
    TEQShaderParameters& operator=(const TEQShaderParameters& other);
    virtual ~TEQShaderParameters();

    void AddValueFloat(CGparameter parameter, float value);
    void AddValueColor(CGparameter parameter, float* components);
    void AddValueString(CGparameter parameter, char* text);
    int AddName(const char* name);

    int GetNumberOfParameter();
    int FindIndiceByName(const char* name);
    char* FindNameByIndice(int index);
    TEQShaderParameterType GetParameterType(int index);

    int GetValueFloat(int index, float* value);
    int GetValueColor(int index, float* components);
    int GetValueString(int index, char** text);
    int ChangeValueFloat(int index, float value);
    int ChangeValueColor(int index, float* components);
    // flag 0 shares a texture already registered under the text; any other
    // value detaches the old record so the file is loaded anew.
    int ChangeValueString(int index, char* text, unsigned int flag);

    CGparameter GetParameter(int index);
    TEQShaderValue* GetParameterValue(CGparameter parameter);
    void RemoveParameter(CGparameter parameter);
    // A copy of the value list; the values still belong to the set.
    list<TEQShaderValue> GetList();

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

    // Texture registry.
    static TEQShaderTexture* GetShaderTextureByNameFromList(const char* name);
    static TEQShaderTexture* AddShaderTextureToList(const char* name);
    static void RemoveShaderTextureFromList(TEQShaderTexture* texture);
    static void AddShaderTextureToDestroyList(TEQShaderTexture* texture);
    static void DestroyShaderTextureFromDestroyList();

    // Texture files and the directory named by "TEQ_SHADER_TEXTURE_PATH_FOR_KPG":
    // Stream moves the file a string value names into that directory, and
    // UnStream points a value at the file there when the path it was saved
    // with no longer exists. The hook sees each file moved or value
    // relocated, with the path before and after; null removes it. Returns
    // the previous hook.
    enum TextureRelocation { TextureMoved, TextureRelocated };
    using TextureRelocationHook = void (*)(TextureRelocation what, const char* from, const char* to,
                                           void* userData);
    static TextureRelocationHook SetTextureRelocationHook(TextureRelocationHook hook, void* userData);

    static list<TEQShaderTexture> _sListShaderTexture;
    static list<TEQShaderTexture> _sListShaderTextureToDestroy;

private:
    friend class TEQShaderParametersInspector;  // white-box tests

    void copyFrom(const TEQShaderParameters& other);
    void releaseContents();
    TEQShaderValue* valueAt(int index, TEQShaderParameterType kind);

    list<TEQShaderValue> _values;
    char** _names;
    int _nameCount;
    int _nameCapacity;
};
