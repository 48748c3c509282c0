// After a compile: the effect's light parameters, coefficients and annotated
// defaults read back from the runtime.
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CompileLog.h"
#include "SemanticBinding.h"
#include "SourceLineMap.h"
#include "TEQAllocate.h"
#include "TEQShaderEffect.h"
#include "TextureRegistryState.h"

namespace {


// The light slot of a light parameter: the last character of its name when
// that is a digit, 0 otherwise.
int lightSlotIndex(const char* name)
{
    if (!name || !*name) return 0;
    char last = name[std::strlen(name) - 1];
    return last >= '0' && last <= '9' ? last - '0' : 0;
}

// The light kind named by a "type" annotation text; 0 for any other text.
int lightKindOf(const char* text)
{
    if (!text) return 0;
    if (std::strcmp(text, "LIGHTDIR") == 0) return TEQ_LIGHT_DIRECTIONAL;
    if (std::strcmp(text, "LIGHTSPOT") == 0) return TEQ_LIGHT_SPOT;
    if (std::strcmp(text, "LIGHTPOS") == 0) return TEQ_LIGHT_POINT;
    return TEQ_LIGHT_NONE;
}

// Truncation toward zero, kept inside the range of int.
int truncateToInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// The text of the first of "File", "file", "Default", "default" that the
// parameter carries; null when it has none.
char* textureFileOf(CGparameter parameter)
{
    for (const char* name : {"File", "file", "Default", "default"}) {
        CGannotation annotation = cgGetNamedParameterAnnotation(parameter, name);
        if (annotation) return const_cast<char*>(cgGetStringAnnotationValue(annotation));
    }
    return nullptr;
}

// Stores a parameter fed by the renderer where its semantic says; the last
// parameter of a semantic wins.
void bindBySemantic(TEQShaderEffect& effect, CGparameter parameter)
{
    const char* semantic = cgGetParameterSemantic(parameter);
    if (!semantic || !*semantic) return;
    const SemanticBinding* binding = findSemanticBinding(semantic);
    if (!binding) return;
    if (binding->effectHandle) {
        effect.*binding->effectHandle = parameter;
        return;
    }

    int index = lightSlotIndex(cgGetParameterName(parameter));
    if (index >= kTEQMaxLights) return;
    if (effect._numLights < index + 1) effect._numLights = index + 1;
    LightSlot& slot = effect._lightSlots[index];
    slot.*binding->lightHandle = parameter;

    // The walk goes on after a light with a kind annotation: parameters
    // declared after it are bound as well.
    CGannotation type = cgGetNamedParameterAnnotation(parameter, "type");
    if (!type) type = cgGetNamedParameterAnnotation(parameter, "Type");
    if (!type) return;
    if (int kind = lightKindOf(cgGetStringAnnotationValue(type))) slot.kind = kind;
}

bool isTextType(int cgType)
{
    switch (cgType) {
    case CG_SAMPLER1D:
    case CG_SAMPLER2D:
    case CG_SAMPLER3D:
    case CG_SAMPLERRECT:
    case CG_SAMPLERCUBE:
    case CG_STRING:
        return true;
    default:
        return false;
    }
}

// A shown parameter on its way into the set: its type, and for a sampler or
// string the file its annotations name.
struct ShownParameter {
    CGparameter parameter;
    int cgType;
    char* text;
};

// Appends the value of a shown parameter, read as the freshly created effect
// holds it.
void addValue(TEQShaderParameters& parameters, const ShownParameter& shown)
{
    const CGparameter parameter = shown.parameter;
    const int cgType = shown.cgType;
    switch (cgType) {
    case CG_FLOAT:
    case CG_INT:
    case CG_BOOL: {
        float value = 0.0f;
        cgGLGetParameter1f(parameter, &value);
        parameters.AddValueFloat(parameter, value);
        break;
    }
    case CG_FLOAT2:
    case CG_FLOAT3:
    case CG_FLOAT4: {
        // Components the parameter does not have stay 0.
        float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (cgType == CG_FLOAT2)
            cgGLGetParameter2f(parameter, components);
        else if (cgType == CG_FLOAT3)
            cgGLGetParameter3f(parameter, components);
        else
            cgGLGetParameter4f(parameter, components);
        parameters.AddValueColor(parameter, components);
        break;
    }
    default:
        if (isTextType(cgType)) parameters.AddValueString(parameter, shown.text);
        break;
    }
}

// A path as the compiler and editors read it: '/' separators.
std::string pathForListing(const TEQString& path)
{
    std::string text(path.CastToCharPtr() ? path.CastToCharPtr() : "");
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// The directory part of a found effect path, with '/' separators (the
// compiler opens includes through the file system); "" when it has none.
TEQString directoryOf(const TEQString& path)
{
    std::string directory = pathForListing(path);
    const std::size_t separator = directory.rfind('/');
    if (separator == std::string::npos) return TEQString("");
    directory.resize(separator == 0 ? 1 : separator);
    return TEQString(directory.c_str());
}

std::vector<std::string> includeArgumentsFor(const TEQString& fileDirectory, const TEQString& clientDirectories)
{
    std::vector<std::string> arguments;
    if (!fileDirectory.IsEmpty()) arguments.push_back("-I" + std::string(fileDirectory.CastToCharPtr()));
    const char* list = clientDirectories.CastToCharPtr();
    for (const char* p = list; p && *p;) {
        const char* end = std::strchr(p, ';');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (length > 0) arguments.push_back("-I" + std::string(p, length));
        p += length;
        if (*p == ';') ++p;
    }
    return arguments;
}

}  // namespace

TEQString TEQShaderEffect::_sIncludeDirectories;

void TEQShaderEffect::SetIncludeDirectories(const char* directories)
{
    _sIncludeDirectories = directories ? directories : "";
}

TEQShaderParameters* TEQShaderEffect::createEffectAndBindSemantics(const TEQString& openedPath)
{
    // An effect left from an earlier run is ours to destroy.
    if (_cgEffect) cgDestroyEffect(_cgEffect);
    _cgEffect = nullptr;

    if (!_cgContext) {
        _cgContext = cgCreateContext();
        cgGLRegisterStates(_cgContext);
        cgSetAutoCompile(_cgContext, CG_COMPILE_MANUAL);
        cgSetErrorCallback(onCgError);
    }

    // The found file's directory, then the client's, are searched for the
    // includes: one "-I<dir>" each.
    const std::vector<std::string> includeArguments = includeArgumentsFor(directoryOf(openedPath), _sIncludeDirectories);
    std::vector<const char*> arguments;
    for (const std::string& argument : includeArguments) arguments.push_back(argument.c_str());
    arguments.push_back(nullptr);
    _cgEffect = cgCreateEffect(_cgContext, _source.CastToCharPtr(), arguments.data());
    if (!_cgEffect) {
        CGerror error = cgGetError();
        // An error handler that reads every pending error may have taken
        // it already; the failure is still the compiler's, not "no error".
        if (error == CG_NO_ERROR) error = CG_COMPILER_ERROR;
        const char* errorText = cgGetErrorString(error);
        // The listing names the author's file and lines, not those of the
        // completed source.
        const char* compiled = cgGetLastListing(_cgContext);
        std::string listing;
        try {
            const SourceLineMap identity;
            listing = (_lineMap ? *_lineMap : identity).translate(compiled ? compiled : "", pathForListing(openedPath));
        } catch (const std::bad_alloc&) {
            listing.clear();  // out of memory: the compiler's own lines
        }
        _compileListing = listing.empty() && compiled ? compiled : listing.c_str();
        writeCompileLog(errorText, compiled ? _compileListing.CastToCharPtr() : nullptr);
        return nullptr;
    }

    _compileListing = "";
    bool lightsConnected = resolveInterfacesAndArrays();

    if (_techniqueIndex != 0)
        setTechnique(_techniqueIndex);
    else
        _technique = cgGetFirstTechnique(_cgEffect);

    _bound = false;

    if (!lightsConnected) {
        // Forgotten, not destroyed: the instances live on in the context.
        _numLights = 0;
        for (LightSlot& slot : _lightSlots) slot.Clear();
    }

    clearSemanticHandles(*this);

    TEQShaderParameters* parameters = teqNew<TEQShaderParameters>();
    delete _parameters;
    _parameters = parameters;

    // One walk binds every parameter by its semantic and takes the value of
    // every shown one (binding reads no value, and a value depends on no
    // binding): the parameters of a large effect are read once, not twice.
    // The values are added in batches, in order, the registry's slots for
    // a batch's texture files asked for first: in a large registry each is
    // a cache miss of its own.
    constexpr int kBatch = 16;
    ShownParameter batch[kBatch];
    int batched = 0;
    auto addBatch = [&] {
        for (int k = 0; k < batched; ++k) TextureRegistryState::PrefetchName(batch[k].text);
        for (int k = 0; k < batched; ++k) addValue(*parameters, batch[k]);
        batched = 0;
    };
    for (CGparameter parameter = cgGetFirstEffectParameter(_cgEffect); parameter;
         parameter = cgGetNextParameter(parameter)) {
        bindBySemantic(*this, parameter);
        int cgType = CG_UNKNOWN_TYPE;
        if (!parameters || !checkParameterVisibility(parameter, &cgType)) continue;
        batch[batched++] = ShownParameter{parameter, cgType, isTextType(cgType) ? textureFileOf(parameter) : nullptr};
        if (batched == kBatch) addBatch();
    }
    if (parameters) addBatch();

    _needTandB = 0;
    if (CGparameter flag = cgGetNamedEffectParameter(_cgEffect, "NeedTandB")) {
        float value = 0.0f;
        cgGLGetParameter1f(flag, &value);
        _needTandB = truncateToInt(value);
    }
    if (!parameters) return nullptr;

    _bound = true;
    return _parameters;
}
