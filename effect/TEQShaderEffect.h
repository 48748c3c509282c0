#pragma once

#include "LightSlot.h"
#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQPlatform.h"
#include "TEQShaderEffectAndName.h"
#include "TEQShaderParameters.h"
#include "TEQList.h"

class TEQStreamer;
class SourceLineMap;

// One CgFX effect shared by every shader that names it: its source, its Cg
// context and compiled effect, the renderer-fed handles found by semantic,
// eight light slots, the selected technique and its own parameter set.
// Reference-counted; destroyed only by its last Release.
//
// The data members are public: the host's renderer reads the Cg effect, the
// technique, the semantic handles and the light slots directly.
class TEQVIS_API TEQShaderEffect {
public:
    TEQShaderEffect();
    TEQShaderEffect(const TEQShaderEffect&) = delete;
    TEQShaderEffect& operator=(const TEQShaderEffect&) = delete;

    void Init();
    void AddRef();
    void Release();

    // The registered effect of that name with one more holder, a newly
    // registered one, or for a null name a new unregistered effect.
    static TEQShaderEffect* AddList(const char* name);

    void setFileName(const TEQString& name);
    void setBuffer(const char* text);
    // The file a buffer was read from (TEQShader::setFileName reads the file
    // itself): its directory is searched for the #includes and the compile
    // listing names it. setBuffer forgets it.
    void setBufferFile(const TEQString& path);
    char* getBuffer();
    char* GetName();
    const TEQString& GetFileName() const;
    const TEQString& GetPathName() const;
    int Generated();

    void getTechnique(int* index);
    void setTechnique(int index);
    void setTechniqueByName(const char* name);

    bool updateLightModel(unsigned int model);
    TEQShaderParameters* Generate();

    // Technique form (parameter null): range of the technique choice, result
    // 0. Parameter form: UI range, step, widget and label, result 1. -1 when
    // the effect is not generated.
    int getParameterFloatMinMaxStep(CGparameter parameter, float& min, float& max, float& step,
                                    char** widget, char** label);

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

    // Cg error handler registered with every context: clears pending errors.
    static void onCgError();

    // Directories searched for the #includes of every effect compiled from
    // now on, effects given as buffers (a loaded material) included: after
    // the directory of the including file (or of the effect file) and before
    // the working directory. Separated by ';'; null or "" for none (the
    // default). Process-wide, like the rest of the effect registry.
    static void SetIncludeDirectories(const char* directories);

    // The compiler listing of the last failed Generate, its lines naming the
    // author's file and line (see createEffectAndBindSemantics); empty after
    // a success.
    const TEQUnicodeString& GetCompileListing() const { return _compileListing; }

    // Light-model code generator texts.
    static void initCodeGeneratorStrings();
    static TEQUnicodeString _repl_fplight[3];
    static TEQUnicodeString _repl_vplight[3];
    static TEQUnicodeString _repl_parms;
    static TEQUnicodeString _repl_fpargs;
    static TEQUnicodeString _repl_vpargs;
    static TEQUnicodeString _repl_fpargdecl;
    static TEQUnicodeString _repl_vpargdecl;
    static TEQUnicodeString _mark_fplight_s;
    static TEQUnicodeString _mark_fplight_e;
    static TEQUnicodeString _mark_vplight_s;
    static TEQUnicodeString _mark_vplight_e;
    static TEQUnicodeString _mark_parms_s;
    static TEQUnicodeString _mark_parms_e;
    static TEQUnicodeString _mark_fpargs_s;
    static TEQUnicodeString _mark_fpargs_e;
    static TEQUnicodeString _mark_vpargs_s;
    static TEQUnicodeString _mark_vpargs_e;
    static TEQUnicodeString _mark_fpargdecl_s;
    static TEQUnicodeString _mark_fpargdecl_e;
    static TEQUnicodeString _mark_vpargdecl_s;
    static TEQUnicodeString _mark_vpargdecl_e;

    TEQShaderParameters* _parameters;
    unsigned int _lightModel;
    int _needTandB;
    bool _bound;
    CGtechnique _technique;
    int _techniqueIndex;
    CGcontext _cgContext;
    CGeffect _cgEffect;
    CGparameter _projection, _view, _world, _worldIT, _worldI, _worldViewProjection, _worldView,
        _worldViewIT, _worldViewI, _viewIT, _viewI;
    LightSlot _lightSlots[8];
    int _numLights;
    CGparameter _lightArray;
    CGparameter _ambientCoeff, _diffuseCoeff, _specularCoeff, _emissiveCoeff, _transparencyCoeff,
        _shininessCoeff, _powerCoeff;
    CGparameter _diffuse, _specular, _globalAmbientColor, _ambient, _useDiffuseTexture,
        _diffuseTexture, _diffuseTextureFunction, _diffuseTextureMappingFunction;
    TEQUnicodeString _source;
    TEQString _fileName;
    TEQString _pathName;
    char* _buffer;
    int _refCount;
    char* _name;

private:
    friend class TEQShaderEffectInspector;  // white-box tests

    virtual ~TEQShaderEffect();

    static TEQShaderEffectAndName* GetShaderEffectByNameFromList(const char* name);
    static TEQShaderEffectAndName* GetShaderEffectFromList(const TEQShaderEffect* effect);
    static void RemoveList(const TEQShaderEffect* effect);

    int generateShaderCode();
    // openedPath: the effect file that was read ("" for a buffer). Its
    // directory is searched for the #includes whatever the working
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
