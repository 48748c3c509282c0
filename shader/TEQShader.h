#pragma once

#include "TEQExport.h"
#include "TEQPlatform.h"
#include "TEQShaderParameterType.h"

class TEQShaderEffect;
class TEQShaderParameters;
class TEQStreamer;

// The object a client keeps per use of an effect: a counted reference to a
// shared effect and its own copy of the effect's parameter set. Parameter
// index 0 is the effect's technique, presented as a float parameter;
// indices 1 to N are the parameters of the set.
class TEQVIS_API TEQShader {
public:
    TEQShader();
    TEQShader(const TEQShader& other);
    TEQShader& operator=(const TEQShader& other);
    virtual ~TEQShader();

    // Forgets the effect and the parameter set without releasing them; only
    // for a shader that holds neither.
    void Init();
    void ReleaseShader();

    void setBuffer(const char* text, const char* name);
    void setBuffer(const char* text);
    void setFileName(const TEQString& name);
    bool Generate();
    int Generated();
    const TEQString& GetFileName() const;
    const TEQString& GetPathName() const;
    // Where the last setFileName found the effect file that it read: the
    // step of the search that found it, and the path it opened (empty when
    // none was found). Only regular files are found.
    enum FileFoundBy { FoundNowhere, FoundAsGiven, FoundUnderStartupPath, FoundAlongGraphicPath };
    FileFoundBy GetFileFoundBy() const { return _fileFoundBy; }
    const TEQString& GetFoundPath() const { return _foundPath; }
    bool updateLightModel(unsigned int model);

    int getParameter(const char* name);
    int getNumParameters();
    TEQShaderParameterType getParameterType(int index);
    char* getParameterName(int index) const;
    int getParameterFloatMinMaxStep(int index, float& min, float& max, float& step, char** widget,
                                    char** label);
    int getParameterFloat(int index, float& value);
    int setParameterFloat(int index, float value);
    int getParameterColor(int index, float& r, float& g, float& b, float& a);
    int setParameterColor(int index, float r, float g, float b, float a);
    int getParameterString(int index, char*& value);
    int setParameterString(int index, const char* value, int flag);
    // Matrices are not offered: always -1.
    int getParameterMatrix(int index, float* matrix);
    int setParameterMatrix(int index, const float* matrix);

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

    // Read access for renderers and tools.
    TEQShaderEffect* GetEffect() const { return _effect; }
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
