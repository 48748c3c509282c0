#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQShaderParameterType.h"
#include "TEQShaderTexture.h"
#include "TEQShaderValue.h"
#include "TEQList.h"

class TEQStreamer;

/// @file
/// TEQShaderParameters, a parameter set, and the texture registry.

/// The ordered set of an effect's tweakable parameters. Index 0 stands for
/// the technique (name "Technique", float kind) and holds no value;
/// parameters proper are 1 to N in the order they were added. Each effect
/// has one (made by TEQShaderEffect::Generate()) and each TEQShader a copy.
///
/// The static members are the texture registry shared by every set: one
/// TEQShaderTexture record per texture file name, held by every string
/// value naming it.
///
/// Threads: the registry is not locked, so sets and the registry are used
/// from one thread at a time.
class TEQVIS_API TEQShaderParameters {
public:
    /// An empty set (only the technique, index 0).
    TEQShaderParameters();
    /// A copy with values of its own; every texture its string values name
    /// gets one more holder.
    TEQShaderParameters(const TEQShaderParameters& other);
    /// As the copy constructor, releasing what this set held first.
    TEQShaderParameters& operator=(const TEQShaderParameters& other);
    /// Deletes the values; the textures they named are put on the destroy
    /// list, released by DestroyShaderTextureFromDestroyList().
    virtual ~TEQShaderParameters();

    /// Appends a float parameter for the Cg parameter (whose name it takes).
    /// A null parameter adds nothing.
    void AddValueFloat(CGparameter parameter, float value);
    /// Appends a colour parameter; components holds four floats (copied). A
    /// null parameter adds nothing.
    void AddValueColor(CGparameter parameter, float* components);
    /// Appends a string parameter with a copy of text (may be null) and
    /// registers the texture file text names. A null parameter adds nothing.
    void AddValueString(CGparameter parameter, char* text);
    /// Appends a copy of name to the names; returns its zero-based position
    /// among them (the parameter's index minus one), or -1 for a null name
    /// or when memory runs out.
    int AddName(const char* name);

    /// The number of parameters including the technique: N + 1.
    int GetNumberOfParameter();
    /// The index (1 to N) of the parameter called name, -1 when none is.
    int FindIndiceByName(const char* name);
    /// The name of parameter index ("Technique" for 0), null when out of
    /// range. Owned by the set; do not free it.
    char* FindNameByIndice(int index);
    /// The kind of parameter index (TEQShaderParameterFloat for 0),
    /// TEQShaderParameterNone when out of range.
    TEQShaderParameterType GetParameterType(int index);

    /// Copies a float parameter's value into *value. Returns 0, or -1 when
    /// the index is out of range or not a float.
    int GetValueFloat(int index, float* value);
    /// Copies a colour parameter's four components into components. Returns
    /// 0, or -1 when the index is out of range or not a colour.
    int GetValueColor(int index, float* components);
    /// Points *text at a string parameter's text (null when it has none),
    /// owned by the set: valid until the value changes; do not free it.
    /// Returns 0, or -1 when the index is out of range or not a string.
    int GetValueString(int index, char** text);
    /// Changes a float parameter. Returns 0, or -1 when the index is out of
    /// range or not a float.
    int ChangeValueFloat(int index, float value);
    /// Changes a colour parameter from four components. Returns 0, or -1
    /// when the index is out of range or not a colour.
    int ChangeValueColor(int index, float* components);
    /// Changes a string parameter to a copy of text (which may be the
    /// value's own text). flag 0 shares a texture already registered under
    /// the text (the same text changes nothing); any other value detaches
    /// the old record from its name, moving its other holders to a fresh
    /// record, so that the file is loaded anew. Returns 0, or -1 when the
    /// index is out of range, not a string, or memory runs out.
    int ChangeValueString(int index, char* text, unsigned int flag);

    /// The Cg parameter of parameter index (1 to N), null when out of
    /// range. It belongs to the effect's Cg context.
    CGparameter GetParameter(int index);
    /// The value held for the Cg parameter, null when none is. Owned by the
    /// set.
    TEQShaderValue* GetParameterValue(CGparameter parameter);
    /// Does nothing: parameters are never removed from a set.
    void RemoveParameter(CGparameter parameter);
    /// A copy of the value list; the values still belong to the set.
    list<TEQShaderValue> GetList();

    /// Writes the set: its names, then its values. With
    /// "TEQ_SHADER_TEXTURE_PATH_FOR_KPG" set, the texture file each string
    /// value names is moved into that directory (see
    /// SetTextureRelocationHook()).
    void Stream(TEQStreamer& streamer);
    /// Replaces the set with one written by Stream(). A truncated or corrupt
    /// record fails the streamer and leaves the set as it was.
    void UnStream(TEQStreamer& streamer);

    /// The registered record of the file name, null when none is (or for a
    /// null name). No holder is added.
    static TEQShaderTexture* GetShaderTextureByNameFromList(const char* name);
    /// The record of the file name with one more holder, registering a new
    /// one (one holder, id 0) when there is none. Null for a null name or
    /// when memory runs out. The caller owns the holder it gets.
    static TEQShaderTexture* AddShaderTextureToList(const char* name);
    /// Unregisters the record (taking it off the destroy list too) and drops
    /// one holder, which may destroy it. Null is ignored.
    static void RemoveShaderTextureFromList(TEQShaderTexture* texture);
    /// Puts the record on the destroy list (once); a holder leaves this way.
    /// Null is ignored.
    static void AddShaderTextureToDestroyList(TEQShaderTexture* texture);
    /// Processes the destroy list until it is empty: each record loses one
    /// holder; one that loses its last is unregistered and its texture (id
    /// not 0) deleted through the platform's DeleteDLTexture. The renderer
    /// calls it where deleting its textures is safe (with its context
    /// current).
    static void DestroyShaderTextureFromDestroyList();

    /// What a relocation hook is told of.
    enum TextureRelocation {
        TextureMoved,     ///< Stream() moved the file into the texture directory
        TextureRelocated  ///< UnStream() pointed a value at the file there
    };
    /// Called with the path before and after, and the hook's user data.
    using TextureRelocationHook = void (*)(TextureRelocation what, const char* from, const char* to,
                                           void* userData);
    /// Texture files and the directory named by "TEQ_SHADER_TEXTURE_PATH_FOR_KPG":
    /// Stream moves the file a string value names into that directory, and
    /// UnStream points a value at the file there when the path it was saved
    /// with no longer exists. The hook sees each file moved or value
    /// relocated, with the path before and after; null removes it. Returns
    /// the previous hook.
    static TextureRelocationHook SetTextureRelocationHook(TextureRelocationHook hook, void* userData);

    static list<TEQShaderTexture> _sListShaderTexture;           ///< the registry: one record per file name
    static list<TEQShaderTexture> _sListShaderTextureToDestroy;  ///< the destroy list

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
