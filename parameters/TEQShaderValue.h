#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"
#include "TEQShaderParameterType.h"

class TEQStreamer;

/// @file
/// The values of a parameter set: TEQShaderValue and its float, colour and
/// string kinds.

/// One parameter's current value together with its Cg parameter (not
/// owned: it belongs to the effect's Cg context). Values are made and owned
/// by a TEQShaderParameters set; used from one thread at a time.
class TEQVIS_API TEQShaderValue {
public:
    /// A value without a Cg parameter.
    TEQShaderValue();
    /// A value of the Cg parameter.
    explicit TEQShaderValue(CGparameter parameter);
    /// Copies the Cg parameter handle.
    TEQShaderValue(const TEQShaderValue& other);
    /// Copies the Cg parameter handle.
    TEQShaderValue& operator=(const TEQShaderValue& other);
    /// Destroys nothing of the Cg parameter.
    virtual ~TEQShaderValue();

    /// The value's kind into *type: TEQShaderParameterNone here, the kind of
    /// the value in the derived classes. A null type is ignored.
    virtual void GetType(TEQShaderParameterType* type);
    /// A slot for the host; nothing in the library calls it and it does
    /// nothing.
    virtual void GetValue() = 0;
    /// A slot for the host; nothing in the library calls it and it does
    /// nothing.
    virtual void SetValue() = 0;
    /// The Cg parameter, null when none (a value read from a stream holds
    /// the handle it was saved with).
    virtual CGparameter GetParameter();
    /// Changes the Cg parameter the value is for.
    virtual void SetParameter(CGparameter parameter);

protected:
    CGparameter _parameter;  ///< the Cg parameter, not owned
};

/// A float parameter's value (floats, ints and bools of the effect).
class TEQVIS_API TEQShaderValueFloat : public TEQShaderValue {
public:
    /// 0, without a Cg parameter.
    TEQShaderValueFloat();
    /// value, for the Cg parameter.
    TEQShaderValueFloat(CGparameter parameter, float value);
    /// A copy of other.
    TEQShaderValueFloat(TEQShaderValueFloat& other);
    /// Takes other's parameter and value.
    TEQShaderValueFloat& operator=(const TEQShaderValueFloat& other);
    ~TEQShaderValueFloat() override;

    /// TEQShaderParameterFloat into *type.
    void GetType(TEQShaderParameterType* type) override;
    /// Does nothing (see TEQShaderValue::GetValue()).
    void GetValue() override;
    /// Does nothing (see TEQShaderValue::SetValue()).
    void SetValue() override;
    /// Copies the value into *out.
    virtual void GetValue(float* out);
    /// Changes the value.
    virtual void SetValue(float in);

    /// Writes the Cg handle's bits and the value.
    void Stream(TEQStreamer& streamer);
    /// Reads what Stream() wrote; a failed read changes nothing.
    void UnStream(TEQStreamer& streamer);

private:
    float _value;
};

/// A colour parameter's value (float2, float3 and float4 of the effect):
/// always four components, those the effect does not declare being 0.
class TEQVIS_API TEQShaderValueColor : public TEQShaderValue {
public:
    /// Four zeros, without a Cg parameter.
    TEQShaderValueColor();
    /// The four components (copied), for the Cg parameter.
    TEQShaderValueColor(CGparameter parameter, const float* components);
    /// A copy of other.
    TEQShaderValueColor(TEQShaderValueColor& other);
    /// Takes other's parameter and components.
    TEQShaderValueColor& operator=(const TEQShaderValueColor& other);
    ~TEQShaderValueColor() override;

    /// TEQShaderParameterColor into *type.
    void GetType(TEQShaderParameterType* type) override;
    /// Does nothing (see TEQShaderValue::GetValue()).
    void GetValue() override;
    /// Does nothing (see TEQShaderValue::SetValue()).
    void SetValue() override;
    /// Copies the four components into out[0..3].
    virtual void GetValue(float* out);
    /// Changes the four components from in[0..3].
    virtual void SetValue(const float* in);

    /// Writes the Cg handle's bits and the four components.
    void Stream(TEQStreamer& streamer);
    /// Reads what Stream() wrote; a failed read changes nothing.
    void UnStream(TEQStreamer& streamer);

private:
    float _color[4];
};

/// A string parameter's value: a texture file name (samplers and strings
/// of the effect). The value does not hold a texture record itself; its
/// set keeps the registry in step.
class TEQVIS_API TEQShaderValueString : public TEQShaderValue {
public:
    /// No text, without a Cg parameter.
    TEQShaderValueString();
    /// A copy of text (may be null), for the Cg parameter.
    TEQShaderValueString(CGparameter parameter, const char* text);
    /// A copy of other, text copied.
    TEQShaderValueString(TEQShaderValueString& other);
    /// Takes other's parameter and a copy of its text.
    TEQShaderValueString& operator=(const TEQShaderValueString& other);
    /// Frees the text.
    ~TEQShaderValueString() override;

    /// TEQShaderParameterString into *type.
    void GetType(TEQShaderParameterType* type) override;
    /// Does nothing (see TEQShaderValue::GetValue()).
    void GetValue() override;
    /// Does nothing (see TEQShaderValue::SetValue()).
    void SetValue() override;
    /// Points *out at the value's own text (not a copy; null when none),
    /// valid until the next change; do not free it.
    virtual void GetValue(char** out);
    /// Changes the text to a copy of in (null for none). Copies in before
    /// freeing the old text, so in may be the current text.
    virtual void SetValue(const char* in);

    /// Writes the Cg handle's bits and the text.
    void Stream(TEQStreamer& streamer);
    /// Reads what Stream() wrote; a failed read changes nothing.
    void UnStream(TEQStreamer& streamer);

private:
    char* _string;
};
