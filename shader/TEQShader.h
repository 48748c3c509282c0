#pragma once

#include "TEQExport.h"
#include "TEQPlatform.h"
#include "TEQShaderParameterType.h"

class TEQShaderEffect;
class TEQShaderParameters;
class TEQStreamer;

/// @file
/// TEQShader, the object a client keeps per use of an effect.

/// The object a client keeps per use of an effect (a material on an
/// object): a counted reference to a shared TEQShaderEffect, compiled once
/// per effect name, and its own copy of the effect's parameter set, so that
/// every shader carries its own values.
///
/// Parameter index 0 is the effect's technique, presented as a float
/// parameter named "Technique" whose value is the technique's position;
/// indices 1 to N are the effect's tweakable parameters, each of kind
/// float, colour or string (TEQShaderParameterType).
///
/// Threads: a shader, like everything else of the library except the
/// functions of TEQReadTexture.h, is used from one thread at a time; the
/// effect and texture registries it reaches are shared and not locked.
class TEQVIS_API TEQShader {
public:
    /// A shader without an effect or parameters.
    TEQShader();
    /// Shares other's effect (one more reference) and copies its parameter
    /// set, so that the copy's values change independently.
    TEQShader(const TEQShader& other);
    /// As the copy constructor, releasing what this shader held first.
    TEQShader& operator=(const TEQShader& other);
    /// Releases the effect reference and deletes the parameter set; the
    /// textures the set named go to the destroy list
    /// (TEQShaderParameters::DestroyShaderTextureFromDestroyList).
    virtual ~TEQShader();

    /// Forgets the effect and the parameter set without releasing them; only
    /// for a shader that holds neither.
    void Init();
    /// Releases the reference to the effect and forgets it; the parameter
    /// set stays until the next Generate() or the shader's deletion.
    void ReleaseShader();

    /// Points the shader at the effect registered under name (registering a
    /// new one when there is none) and gives it the effect text to compile.
    /// A null name registers an unnamed effect that nothing shares. The text
    /// is copied. Compiles nothing yet: see Generate().
    void setBuffer(const char* text, const char* name);
    /// setBuffer(text, nullptr): an effect of its own, shared with no other
    /// shader.
    void setBuffer(const char* text);
    /// Points the shader at the effect file name: looked for as given, then
    /// under each root of "TEQStartupPath" followed by "\materials\shaders\",
    /// then along "TEQGraphicPath"; the text of the file found is read and
    /// registered under name as passed. When the file is found nowhere or
    /// cannot be read the shader is left without an effect (Generated()
    /// returns 0). The name's directory part is kept (GetPathName()).
    void setFileName(const TEQString& name);
    /// Compiles the effect (once per effect: a compiled effect is shared)
    /// and gives the shader a fresh copy of its parameter set. Returns true
    /// when the shader has a parameter set afterwards: false when there is
    /// no effect, or when the first compile fails (the error and the
    /// compiler's listing then go to "TEQCGFX_Errors.txt" in the "TEQTemp"
    /// directory). A failed compile keeps the set the shader had, if any.
    bool Generate();
    /// 1 when the shader has an effect (setBuffer() or a successful
    /// setFileName()), else 0. It does not tell whether the effect compiled.
    int Generated();
    /// The file name given to setFileName(), as given.
    const TEQString& GetFileName() const;
    /// The directory part of that name, ending in its separator; empty when
    /// the name had none.
    const TEQString& GetPathName() const;
    /// How the last setFileName() found the effect file it read.
    enum FileFoundBy {
        FoundNowhere,           ///< no file was found (or setFileName() was not called)
        FoundAsGiven,           ///< the name as given is a file
        FoundUnderStartupPath,  ///< under a root of "TEQStartupPath", followed by "\materials\shaders\"
        FoundAlongGraphicPath   ///< along "TEQGraphicPath"
    };
    /// Where the last setFileName() found the effect file that it read: the
    /// step of the search that found it. Only regular files are found.
    FileFoundBy GetFileFoundBy() const { return _fileFoundBy; }
    /// The path that the last setFileName() opened; empty when none was
    /// found.
    const TEQString& GetFoundPath() const { return _foundPath; }
    /// Sets the effect's light model: up to eight lights, two bits each
    /// (light i in bits 2i and 2i+1: 1 point, 2 spot, 3 directional; the
    /// first 0 ends the list). A model set before Generate() shapes the
    /// generated light code; set after, it takes effect when the effect is
    /// generated anew, and an effect with the Light interface gets its
    /// light structures for the model at once. Returns true when the model
    /// is the effect's already, or when the compiled effect's "lights" was
    /// connected to an array of Light made for the model; false otherwise:
    /// without an effect, before the first Generate() (the model is kept),
    /// or for an effect whose lights come from the marker blocks only (not
    /// an error).
    bool updateLightModel(unsigned int model);

    /// The index of the parameter called name (1 to N; 0 is "Technique" but
    /// is not found by name), or -1 when there is none or the shader has no
    /// parameter set.
    int getParameter(const char* name);
    /// The number of parameters including the technique (N + 1), or -1
    /// before a successful Generate().
    int getNumParameters();
    /// The kind of parameter index: TEQShaderParameterFloat for 0 (the
    /// technique), else the parameter's kind; TEQShaderParameterNone for an
    /// index out of range or without a parameter set.
    TEQShaderParameterType getParameterType(int index);
    /// The name of parameter index ("Technique" for 0), or null when out of
    /// range. The text belongs to the shader's parameter set: valid until
    /// the set changes (Generate(), UnStream(), deletion); do not free it.
    char* getParameterName(int index) const;
    /// The UI range of parameter index, from its annotations "UIMin",
    /// "UIMax", "UIStep" (or their lower-case spellings; defaults 0, 1 and
    /// 0.1; a bool gives 0, 1, 1), and the texts of "UIWidget" and "UIName"
    /// into *widget and *label when those are not null (left as they are
    /// when the annotation is absent; for a bool they are not read). For
    /// index 0 the range is 0 to the number of techniques by 1. Returns 0
    /// for the technique, 1 for a parameter, -1 when the index is out of
    /// range or the effect is not compiled. The texts belong to the effect:
    /// valid while it is compiled; do not free them.
    int getParameterFloatMinMaxStep(int index, float& min, float& max, float& step, char** widget,
                                    char** label);
    /// Reads a float parameter (for index 0, the selected technique's
    /// position) into value. Returns 0, or -1 when the index is out of
    /// range or not a float (value is then unchanged).
    int getParameterFloat(int index, float& value);
    /// Changes a float parameter of this shader. For index 0 it selects the
    /// technique at the position the value truncates to (a position past
    /// the last selects nothing; NaN changes nothing) and returns 0.
    /// Returns -1 when the index is out of range or not a float.
    int setParameterFloat(int index, float value);
    /// Reads a colour parameter (always four components; those the effect
    /// does not declare are 0). Returns 0, or -1 when the index is out of
    /// range or not a colour.
    int getParameterColor(int index, float& r, float& g, float& b, float& a);
    /// Changes a colour parameter of this shader. Returns 0, or -1 when the
    /// index is out of range or not a colour.
    int setParameterColor(int index, float r, float g, float b, float a);
    /// Points value at the text of a string parameter (a texture file
    /// name), null when it has none. The text belongs to the shader: valid
    /// until the parameter changes or the shader goes; do not free it.
    /// Returns 0, or -1 when the index is out of range or not a string.
    int getParameterString(int index, char*& value);
    /// Changes a string parameter (a texture file name; value is copied and
    /// may be the text getParameterString() gave). The texture registry
    /// follows: the new name gets a reference to its TEQShaderTexture
    /// record and the old one loses one. flag 0 shares the record already
    /// registered under the new name (and changing to the same name does
    /// nothing); any other flag asks for the file to be loaded anew: the
    /// old record is detached from its name, other holders move to a fresh
    /// record, and the new name, even the same one, gets a new record with
    /// no texture id. For index 0 value names the technique to select (an
    /// unknown name selects nothing) and flag is not used. Returns 0, or -1
    /// when the index is out of range, not a string, or the copy cannot be
    /// made.
    int setParameterString(int index, const char* value, int flag);
    /// Matrices are not offered as parameters: always -1.
    int getParameterMatrix(int index, float* matrix);
    /// Matrices are not offered as parameters: always -1.
    int setParameterMatrix(int index, const float* matrix);

    /// Writes the shader to the streamer: its parameter values, then its
    /// effect's name and source. A shader without an effect or parameters
    /// writes empty records. Write failures show in the streamer.
    void Stream(TEQStreamer& streamer);
    /// Replaces the shader with one written by Stream(): registers (or
    /// shares) the effect under the saved name, compiles the saved source
    /// when the effect is not compiled yet, and restores the saved values
    /// into the parameters that still exist. When the stream is truncated
    /// or corrupt the streamer fails (Failed()) and the shader is left as
    /// it was.
    void UnStream(TEQStreamer& streamer);

    /// The shader's effect (for renderers and tools), or null. The shader
    /// holds a reference; the caller must not release or delete it.
    TEQShaderEffect* GetEffect() const { return _effect; }
    /// The shader's parameter set, or null before a successful Generate().
    /// Owned by the shader: do not delete it.
    TEQShaderParameters* GetParameters() const { return _parameters; }

private:
    friend class TEQShaderInspector;  // white-box tests

    TEQShaderEffect* _effect;
    TEQShaderParameters* _parameters;
    TEQString _fileName;
    TEQString _pathName;
    TEQString _foundPath;
    FileFoundBy _fileFoundBy = FoundNowhere;
};
