#pragma once

#include "TEQLightSlot.h"
#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQPlatform.h"
#include "TEQShaderEffectAndName.h"
#include "TEQShaderParameters.h"
#include "TEQList.h"

class TEQStreamer;
class SourceLineMap;

/// @file
/// TEQShaderEffect, one compiled CgFX effect shared by its shaders.

/// One CgFX effect shared by every shader that names it: its source, its Cg
/// context and compiled effect, the renderer-fed handles found by semantic,
/// eight light slots, the selected technique and its own parameter set (the
/// one each TEQShader copies). Reference-counted: made with one reference,
/// destroyed by the Release() that drops the last, never deleted directly.
///
/// The data members are public: the host's renderer reads the Cg effect,
/// the technique, the semantic handles and the light slots directly, and
/// sets the Cg values itself (the library never sets one). The handles
/// belong to the effect's Cg context: valid until the effect is generated
/// anew or destroyed; the renderer must not destroy them.
///
/// Threads: used from one thread at a time, like the registry of effects
/// that AddList() keeps, which is shared and not locked.
class TEQVIS_API TEQShaderEffect {
public:
    /// An unnamed, unregistered effect without source, holding one
    /// reference. Clients get effects from AddList() or TEQShader instead.
    TEQShaderEffect();
    TEQShaderEffect(const TEQShaderEffect&) = delete;
    TEQShaderEffect& operator=(const TEQShaderEffect&) = delete;

    /// Forgets the Cg context and effect without destroying them, drops the
    /// parameter set and the source and sets the count to one: only for an
    /// effect that holds no Cg objects yet.
    void Init();
    /// Adds a reference.
    void AddRef();
    /// Drops a reference; the last one unregisters and destroys the effect
    /// (its Cg effect and context with it).
    void Release();

    /// The registered effect of that name with one more reference; else a
    /// newly registered one holding one reference; for a null name a new
    /// unregistered effect named "" that nothing shares. Null only when
    /// memory runs out. The caller owns the reference it gets: Release()
    /// it.
    static TEQShaderEffect* AddList(const char* name);

    /// Records an effect file name to read at Generate() (looked for as
    /// TEQShader::setFileName() does) and its directory part.
    void setFileName(const TEQString& name);
    /// The effect text to compile at the next Generate() (copied; null
    /// forgets the text). Forgets the file name and the setBufferFile()
    /// path. An effect already compiled keeps its compiled state until it
    /// is generated again.
    void setBuffer(const char* text);
    /// The file a buffer was read from (TEQShader::setFileName reads the file
    /// itself): its directory is searched for the \#include lines and the compile
    /// listing names it. setBuffer forgets it.
    void setBufferFile(const TEQString& path);
    /// The text given to setBuffer() (or restored by UnStream()), null when
    /// none. Owned by the effect; do not free it.
    char* getBuffer();
    /// The registry name ("" for an unregistered effect; null for an effect
    /// made by the constructor). Owned by the effect; do not free it.
    char* GetName();
    /// The file name given to setFileName().
    const TEQString& GetFileName() const;
    /// Its directory part, ending in its separator; empty when it had none.
    const TEQString& GetPathName() const;
    /// 1 when the effect is compiled (has a Cg effect), else 0.
    int Generated();

    /// The position of the selected technique into *index (0 when the
    /// effect is not compiled; the number of techniques when the selected
    /// one is not among them). A null index is ignored.
    void getTechnique(int* index);
    /// Selects the technique at that position; a position past the last, or
    /// an effect that is not compiled, changes nothing.
    void setTechnique(int index);
    /// Selects the technique of that name; an unknown or null name changes
    /// nothing.
    void setTechniqueByName(const char* name);

    /// The light model (see TEQShader::updateLightModel()): stored for the
    /// next Generate(), and for a compiled effect that declares the Light
    /// interface the light structures are made anew and connected to the
    /// array "lights". Returns true when the model was the effect's already
    /// or the array was connected; false otherwise, also for an effect
    /// without the Light interface (whose lights come from the marker
    /// blocks).
    bool updateLightModel(unsigned int model);
    /// Compiles the effect: reads its file (or takes its buffer), writes the
    /// light code for the light model between the marker comments, compiles
    /// it in a new Cg context, binds the renderer-fed handles by semantic,
    /// fills the light slots and makes the parameter set of the tweakable
    /// parameters. Returns that set, which the effect owns (TEQShader copies
    /// it); null when the file is found nowhere or cannot be read, or the
    /// compile fails (GetCompileListing() and the compile log in "TEQTemp"
    /// then tell why).
    TEQShaderParameters* Generate();

    /// Technique form (parameter null): range of the technique choice, result
    /// 0. Parameter form: UI range, step, widget and label, result 1. -1 when
    /// the effect is not generated. See TEQShader::getParameterFloatMinMaxStep().
    int getParameterFloatMinMaxStep(CGparameter parameter, float& min, float& max, float& step,
                                    char** widget, char** label);

    /// Writes the effect record: the registry name, then the source buffer.
    void Stream(TEQStreamer& streamer);
    /// Reads an effect record into the name and the buffer; compiles
    /// nothing. A truncated or corrupt record fails the streamer and
    /// changes nothing; a source holding a zero byte is kept as an empty one.
    void UnStream(TEQStreamer& streamer);

    /// Cg error handler registered with every context: clears pending errors.
    static void onCgError();

    /// Directories searched for the \#include lines of every effect compiled from
    /// now on, effects given as buffers (a loaded material) included: after
    /// the directory of the including file (or of the effect file) and before
    /// the working directory. Separated by ';'; null or "" for none (the
    /// default). Process-wide, like the rest of the effect registry.
    static void SetIncludeDirectories(const char* directories);

    /// The compiler listing of the last failed Generate, its lines naming the
    /// author's file and line (see createEffectAndBindSemantics); empty after
    /// a success.
    const TEQUnicodeString& GetCompileListing() const { return _compileListing; }

    /// Fills the light-code generator texts below (done once, before the
    /// first generation).
    static void initCodeGeneratorStrings();
    // The code written between an effect's marker comments, and the marker
    // comments themselves ("//ZORVA_...{" starts a block, "//ZORVA_...}"
    // ends it).
    static TEQUnicodeString _repl_fplight[3];  ///< fragment-program light call, per light kind (point, spot, directional)
    static TEQUnicodeString _repl_vplight[3];  ///< vertex-program light call, per light kind
    static TEQUnicodeString _repl_parms;       ///< a light's parameter declarations
    static TEQUnicodeString _repl_fpargs;      ///< a light's arguments in the fragment program's compile
    static TEQUnicodeString _repl_vpargs;      ///< a light's arguments in the vertex program's compile
    static TEQUnicodeString _repl_fpargdecl;   ///< a light's argument declarations of the fragment program
    static TEQUnicodeString _repl_vpargdecl;   ///< a light's argument declarations of the vertex program
    static TEQUnicodeString _mark_fplight_s;   ///< start of the fragment-program light calls
    static TEQUnicodeString _mark_fplight_e;   ///< end of the fragment-program light calls
    static TEQUnicodeString _mark_vplight_s;   ///< start of the vertex-program light calls
    static TEQUnicodeString _mark_vplight_e;   ///< end of the vertex-program light calls
    static TEQUnicodeString _mark_parms_s;     ///< start of the light parameters
    static TEQUnicodeString _mark_parms_e;     ///< end of the light parameters
    static TEQUnicodeString _mark_fpargs_s;    ///< start of the fragment-program arguments
    static TEQUnicodeString _mark_fpargs_e;    ///< end of the fragment-program arguments
    static TEQUnicodeString _mark_vpargs_s;    ///< start of the vertex-program arguments
    static TEQUnicodeString _mark_vpargs_e;    ///< end of the vertex-program arguments
    static TEQUnicodeString _mark_fpargdecl_s; ///< start of the fragment-program argument declarations
    static TEQUnicodeString _mark_fpargdecl_e; ///< end of the fragment-program argument declarations
    static TEQUnicodeString _mark_vpargdecl_s; ///< start of the vertex-program argument declarations
    static TEQUnicodeString _mark_vpargdecl_e; ///< end of the vertex-program argument declarations

    TEQShaderParameters* _parameters;  ///< the effect's parameter set, owned by the effect; null until compiled
    unsigned int _lightModel;          ///< the light model (see updateLightModel())
    int _needTandB;                    ///< non-zero when the effect wants tangents and binormals ("NeedTandB")
    bool _bound;                       ///< true once compiled and bound: shaders copy _parameters
    CGtechnique _technique;            ///< the selected technique, null when there is none
    int _techniqueIndex;               ///< its position
    CGcontext _cgContext;              ///< the effect's Cg context, owned by the effect
    CGeffect _cgEffect;                ///< the compiled Cg effect, null when not compiled
    // The renderer's matrices, found by semantic; null when the effect has
    // no parameter of that semantic. These and the material handles below
    // are cleared through the semantic table (clearSemanticHandles).
    CGparameter _projection = nullptr;           ///< PROJECTION
    CGparameter _view = nullptr;                 ///< VIEW
    CGparameter _world = nullptr;                ///< WORLD
    CGparameter _worldIT = nullptr;              ///< WORLDIT or WORLDINVERSETRANSPOSE
    CGparameter _worldI = nullptr;               ///< WORLDI or WORLDINVERSE
    CGparameter _worldViewProjection = nullptr;  ///< WORLDVIEWPROJECTION
    CGparameter _worldView = nullptr;            ///< WORLDVIEW
    CGparameter _worldViewIT = nullptr;          ///< WORLDVIEWIT or WORLDVIEWINVERSETRANSPOSE
    CGparameter _worldViewI = nullptr;           ///< WORLDVIEWI or WORLDVIEWINVERSE
    CGparameter _viewIT = nullptr;               ///< VIEWIT or VIEWINVERSETRANSPOSE
    CGparameter _viewI = nullptr;                ///< VIEWI or VIEWINVERSE
    LightSlot _lightSlots[kTEQMaxLights];  ///< the lights' handles, slots 0 to _numLights - 1 in use
    int _numLights;            ///< the number of slots in use
    CGparameter _lightArray;   ///< the array of Light connected to "lights", null when none was made
    // The renderer's material, found by semantic; null when the effect has
    // no parameter of that semantic.
    CGparameter _ambientCoeff = nullptr;                   ///< AMBIENTCOEFF
    CGparameter _diffuseCoeff = nullptr;                   ///< DIFFUSECOEFF
    CGparameter _specularCoeff = nullptr;                  ///< SPECULARCOEFF
    CGparameter _emissiveCoeff = nullptr;                  ///< EMISSIVECOEFF
    CGparameter _transparencyCoeff = nullptr;              ///< TRANSPARENCYCOEFF
    CGparameter _shininessCoeff = nullptr;                 ///< SHININESSCOEFF
    CGparameter _powerCoeff = nullptr;                     ///< POWERCOEFF
    CGparameter _diffuse = nullptr;                        ///< DIFFUSE
    CGparameter _specular = nullptr;                       ///< SPECULAR
    CGparameter _globalAmbientColor = nullptr;             ///< GLOBALAMBIENTCOLOR
    CGparameter _ambient = nullptr;                        ///< AMBIENT or AMBIENTCOLOR
    CGparameter _useDiffuseTexture = nullptr;              ///< USEDIFFUSETEXTURE
    CGparameter _diffuseTexture = nullptr;                 ///< DIFFUSETEXTURE
    CGparameter _diffuseTextureFunction = nullptr;         ///< DIFFUSETEXTUREFUNCTION
    CGparameter _diffuseTextureMappingFunction = nullptr;  ///< DIFFUSETEXTUREMAPPINGFUNCTION
    TEQUnicodeString _source;  ///< the completed source of the last generation, light code included
    TEQString _fileName;       ///< see GetFileName()
    TEQString _pathName;       ///< see GetPathName()
    char* _buffer;             ///< see getBuffer()
    int _refCount;             ///< the number of references
    char* _name;               ///< see GetName()

private:
    friend class TEQShaderEffectInspector;  // white-box tests

    virtual ~TEQShaderEffect();

    static TEQShaderEffectAndName* GetShaderEffectByNameFromList(const char* name);
    static TEQShaderEffectAndName* GetShaderEffectFromList(const TEQShaderEffect* effect);
    static void RemoveList(const TEQShaderEffect* effect);

    int generateShaderCode();
    // openedPath: the effect file that was read ("" for a buffer). Its
    // directory is searched for the \#include lines whatever the working
    // directory, and the listing names it.
    TEQShaderParameters* createEffectAndBindSemantics(const TEQString& openedPath);
    bool checkParameterVisibility(CGparameter parameter, int* cgType);
    bool resolveInterfacesAndArrays();

    static list<TEQShaderEffectAndName> _sListShaderEffectName;
    static TEQString _sIncludeDirectories;
    TEQString _bufferFile;
    TEQUnicodeString _compileListing;
    // Where the lines of _source came from, once light code was written.
    SourceLineMap* _lineMap = nullptr;
};
