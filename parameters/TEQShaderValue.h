#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQShaderParameterType.h"

class TEQStreamer;

// One parameter's current value together with its Cg parameter (not owned).
class TEQVIS_API TEQShaderValue {
public:
    TEQShaderValue();
    explicit TEQShaderValue(CGparameter parameter);
    TEQShaderValue(const TEQShaderValue& other);
    TEQShaderValue& operator=(const TEQShaderValue& other);
    virtual ~TEQShaderValue();

    virtual void GetType(TEQShaderParameterType* type);
    // Slots only; nothing in the library calls them.
    virtual void GetValue() = 0;
    virtual void SetValue() = 0;
    virtual CGparameter GetParameter();
    virtual void SetParameter(CGparameter parameter);

protected:
    CGparameter _parameter;
};

class TEQVIS_API TEQShaderValueFloat : public TEQShaderValue {
public:
    TEQShaderValueFloat();
    TEQShaderValueFloat(CGparameter parameter, float value);
    TEQShaderValueFloat(TEQShaderValueFloat& other);
    TEQShaderValueFloat& operator=(const TEQShaderValueFloat& other);
    ~TEQShaderValueFloat() override;

    void GetType(TEQShaderParameterType* type) override;
    void GetValue() override;
    void SetValue() override;
    virtual void GetValue(float* out);
    virtual void SetValue(float in);

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

private:
    float _value;
};

class TEQVIS_API TEQShaderValueColor : public TEQShaderValue {
public:
    TEQShaderValueColor();
    TEQShaderValueColor(CGparameter parameter, const float* components);
    TEQShaderValueColor(TEQShaderValueColor& other);
    TEQShaderValueColor& operator=(const TEQShaderValueColor& other);
    ~TEQShaderValueColor() override;

    void GetType(TEQShaderParameterType* type) override;
    void GetValue() override;
    void SetValue() override;
    // Always four floats.
    virtual void GetValue(float* out);
    virtual void SetValue(const float* in);

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

private:
    float _color[4];
};

class TEQVIS_API TEQShaderValueString : public TEQShaderValue {
public:
    TEQShaderValueString();
    TEQShaderValueString(CGparameter parameter, const char* text);
    TEQShaderValueString(TEQShaderValueString& other);
    TEQShaderValueString& operator=(const TEQShaderValueString& other);
    ~TEQShaderValueString() override;

    void GetType(TEQShaderParameterType* type) override;
    void GetValue() override;
    void SetValue() override;
    // The value's own text (not a copy); valid until the next change.
    virtual void GetValue(char** out);
    // Copies in before freeing the old text, so in may be the current text.
    virtual void SetValue(const char* in);

    void Stream(TEQStreamer& streamer);
    void UnStream(TEQStreamer& streamer);

private:
    char* _string;
};
