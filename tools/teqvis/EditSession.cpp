// What the editor edits: one shader on an effect file, its light model and its
// values.
#include "EditSession.h"

#include <TEQVisShader.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "CompileErrors.h"
#include "EffectLoader.h"
#include "LightModel.h"
#include "ParameterKind.h"
#include "PreviewPrograms.h"
#include "RenderFeed.h"
#include "RequestError.h"
#include "SceneLights.h"
#include "ShaderValues.h"
#include "TechniqueList.h"
#include "ToolFailure.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The model of the slots: their kinds in order up to the first empty one.
unsigned int modelOf(const std::array<PreviewLight, 8>& lights)
{
    // Each slot takes two bits, slot 0 the lowest. Kinds 1, 3, 0 give 1 | 3 << 2 = 13, and the
    // constructor unpacks 13 the same way.
    unsigned int model = 0;
    for (int i = 0; i < 8 && lights[i].kind != 0; ++i) model |= static_cast<unsigned int>(lights[i].kind) << (2 * i);
    return model;
}

// An empty slot borrows the placement and colour of a point light but keeps kind 0, so its
// position and colour are filled in as well.
PreviewLight defaultLight(int index, int kind)
{
    SceneLight scene = sceneLight(index, kind == 0 ? 1 : kind);
    return {kind, scene.position, scene.colour};
}

// Sets scalars and vectors of up to four components and passes over null parameters, arrays and
// anything larger, such as a 4x4 matrix. A three-component parameter takes the first three values,
// which is why callers can hand over four every time.
void setUpToFour(CGparameter parameter, std::array<float, 4> values)
{
    if (!parameter || cgGetArrayDimension(parameter) > 0) return;
    int count = cgGetParameterRows(parameter) * cgGetParameterColumns(parameter);
    if (count >= 1 && count <= 4) cgSetParameterValuefr(parameter, count, values.data());
}

// The page's placement and colour over what feedLights put in the slot.
void feedPreviewLight(const LightSlot& slot, const PreviewLight& light)
{
    const auto& p = light.position;
    const auto& c = light.colour;
    float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    std::array<float, 4> towardsOrigin = {0, 0, -1, 0};
    // Position (0, 3, 4) has length 5 and gives the direction (0, -0.6, -0.8, 0). A light at the
    // origin has no direction to normalise, so it keeps the one down the negative z axis instead
    // of dividing by zero.
    if (length > 1e-6f) towardsOrigin = {-p[0] / length, -p[1] / length, -p[2] / length, 0};
    setUpToFour(slot.LightPos, {p[0], p[1], p[2], 1});
    // A directional light shines from its position towards the mesh too.
    setUpToFour(slot.LightDir, towardsOrigin);
    // All four colour parameters get the same colour. Those the effect does not have are null and
    // are passed over by setUpToFour.
    for (CGparameter colour : {slot.LightDiffuse, slot.LightSpecular, slot.LightColor, slot.LightColorSpec})
        setUpToFour(colour, {c[0], c[1], c[2], 1});
}

// Writes each component as soon as it is checked, so `out` may be partly changed when the result
// is false. setLights throws in that case and drops the light.
bool finite3(const json& value, std::array<float, 3>& out)
{
    if (!value.is_array() || value.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

// The codes are those of PreviewLight::kind and have to stay within 0 to 3 to fit the two bits
// modelOf gives a slot. -1 stands for a value that is no string or no known kind.
int kindCode(const json& kind)
{
    if (!kind.is_string()) return -1;
    std::string name = kind.get<std::string>();
    if (name == "none") return 0;
    if (name == "point") return 1;
    if (name == "spot") return 2;
    if (name == "directional") return 3;
    return -1;
}

// A file that cannot be opened gives an empty text, not an error.
std::string readText(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

}  // namespace

// The texture directories are the effect's own, then the search directories. The lambda reads
// `_setup` because the parameter has been moved from by then. This relies on `_setup` being
// declared before `_textures`, as members are initialised in that order.
EditSession::EditSession(Setup setup)
    : _setup(std::move(setup)), _textures([&] {
          std::vector<fs::path> directories = {_setup.effect.parent_path()};
          directories.insert(directories.end(), _setup.searchDirectories.begin(), _setup.searchDirectories.end());
          return directories;
      }())
{
    for (int i = 0; i < 8; ++i) _lights[i] = defaultLight(i, static_cast<int>((_setup.lightModel >> (2 * i)) & 3u));
    // The model's list ends at its first empty slot.
    for (int i = 0, ended = 0; i < 8; ++i) {
        // Kinds 1, 0, 2 become 1, 0, 0. The slots then agree with modelOf, which stops at the same
        // place.
        if (_lights[i].kind == 0) ended = 1;
        if (ended) _lights[i].kind = 0;
    }
    // Start values may be null. An object is kept in any case, since load() merges names into it.
    _keptValues = _setup.values.is_object() ? _setup.values : json::object();
    std::lock_guard<std::mutex> lock(_mutex);
    rebuild();
}

EditSession::~EditSession()
{
    // The shader is released before the destroy list is worked off, the same order that rebuild()
    // and load() use.
    std::lock_guard<std::mutex> lock(_mutex);
    _shader.reset();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
}

// The caller holds the mutex, because waitForGeneration tests the counter under it. Several
// requests may be waiting, so all are woken.
void EditSession::bumpGeneration()
{
    ++_generation;
    _generationChanged.notify_all();
}

// Called with the mutex held. The old shader goes first, so that the effect
// it held leaves the registry and the file is read and compiled anew.
void EditSession::rebuild()
{
    // Only a live shader refreshes the kept values. After a failed compile there is none, so the
    // values of the last working shader last through any number of failed rebuilds. load() relies
    // on this too: it drops the shader first so that its merged values are not overwritten here.
    if (_shader) {
        _keptValues = valuesByName(*_shader);
        _shader->getParameterFloat(0, _keptTechnique);
    }
    _shader.reset();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    _failure.reset();
    // Made anew before the compile and whatever its result, so that reloadIfChanged can also
    // notice the repair of an effect that failed. The error handling below takes its list of files
    // from it.
    _watch = SourceWatch(_setup.effect, _setup.searchDirectories);

    // Built aside and moved to `_shader` only on success, so that after a rebuild either `_shader`
    // or `_failure` is set, not both.
    auto shader = std::make_unique<TEQShader>();
    try {
        generateEffect(*shader, _setup.effect.string(), modelOf(_lights));
    } catch (const CompileFailure& failure) {
        Failure result{failure.what(), json::array(), json::object()};
        for (const CompileError& error : parseCompileErrors(failure.listing)) {
            result.errors.push_back({{"file", error.file}, {"line", error.line}, {"message", error.message}});
            // A listing may name a file by its full path, its bare name or a path relative to the
            // effect. Only files of the watch are read, and the text is stored under the name the
            // error uses, so that the page can match the two.
            for (const fs::path& file : _watch.files())
                if (!error.file.empty() && (file == error.file || file.filename() == error.file ||
                                            file == _setup.effect.parent_path() / error.file))
                    result.sources[error.file] = readText(file);
        }
        // When no error leads to a watched file, the effect file itself is shown.
        if (result.sources.empty()) result.sources[_setup.effect.string()] = readText(_setup.effect);
        _failure = std::move(result);
    } catch (const UserError& error) {
        _failure = Failure{error.what(), json::array(), json::object()};
    }
    if (!_failure) {
        restoreValues(*shader, _keptValues);
        int techniques = static_cast<int>(techniqueNames(shader->GetEffect()).size());
        // Parameter 0 holds the technique index as a float. A kept index of 2 is dropped when the
        // new effect has only two techniques, and the shader stays on the one it starts with.
        if (_keptTechnique >= 0 && _keptTechnique < static_cast<float>(techniques))
            shader->setParameterFloat(0, _keptTechnique);
        _shader = std::move(shader);
    } else {
        shader.reset();
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    }
    // A failure counts as a new generation too, so that waiting pages wake and fetch the error.
    bumpGeneration();
}

// What a renderer puts on the effect before a frame, with the page's lights.
void EditSession::feedPreview()
{
    // Needs a shader, which callers check first. feedLights has to run before the loop, because
    // feedPreviewLight overwrites part of what it put in the slots.
    TEQShaderEffect& effect = *_shader->GetEffect();
    feedLights(effect);
    for (int i = 0; i < 8; ++i) feedPreviewLight(effect._lightSlots[i], _lights[i]);
    feedMaterial(effect);
    feedShaderValues(*_shader);
}

// The reference holds only while the caller keeps the mutex, since rebuild() and load() replace
// the shader.
TEQShader& EditSession::requireShader()
{
    if (!_shader) throw RequestError(409, "the effect does not compile; fix the file first");
    return *_shader;
}

json EditSession::parametersJson()
{
    json parameters = json::array();
    TEQShader& shader = *_shader;
    // Parameter 0 is the technique, which state() reports on its own. The index sent here is the
    // one setValue takes.
    for (int i = 1; i < shader.getNumParameters(); ++i) {
        const char* name = shader.getParameterName(i);
        json parameter = {{"index", i}, {"name", name ? name : ""}, {"kind", parameterKindName(shader.getParameterType(i))},
                          {"value", parameterValue(shader, i)}};
        float min = 0, max = 1, step = 0.1f;
        char* widget = nullptr;
        char* label = nullptr;
        // A negative result means no range is sent, not the defaults above. Widget and label are
        // sent either way.
        if (shader.getParameterFloatMinMaxStep(i, min, max, step, &widget, &label) >= 0) {
            parameter["min"] = min;
            parameter["max"] = max;
            parameter["step"] = step;
        }
        parameter["widget"] = widget ? widget : "";
        // An empty label counts as none and falls back to the parameter's name.
        parameter["label"] = label && *label ? label : (name ? name : "");
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

json EditSession::lightsJson() const
{
    json lights = json::array();
    for (const PreviewLight& light : _lights)
        lights.push_back({{"kind", light_model::kindName(light.kind)}, {"position", light.position}, {"colour", light.colour}});
    return lights;
}

json EditSession::failureJson() const
{
    if (!_failure) return nullptr;
    return {{"message", _failure->message}, {"errors", _failure->errors}, {"sources", _failure->sources}};
}

json EditSession::state()
{
    // One lock covers the whole answer, so the generation belongs to the data beside it. A page
    // that then waits on this number misses no later change.
    std::lock_guard<std::mutex> lock(_mutex);
    json textures = json::array();
    for (const auto& entry : _textures.list()) textures.push_back(entry.name);
    json state = {{"generation", _generation},
                  {"effect", _setup.effect.filename().string()},
                  {"file", _setup.effect.string()},
                  {"lightModel", modelOf(_lights)},
                  {"lights", lightsJson()},
                  {"textures", textures},
                  {"error", failureJson()}};
    // Without a shader the same keys are sent with empty values, so the page can read one shape in
    // both cases.
    if (!_shader) {
        state["techniques"] = json::array();
        state["technique"] = 0;
        state["parameters"] = json::array();
        state["needTandB"] = false;
        state["preview"] = {{"available", false}, {"reason", "the effect does not compile"}, {"passes", json::array()}};
        return state;
    }
    float technique = 0;
    _shader->getParameterFloat(0, technique);
    state["techniques"] = techniqueNames(_shader->GetEffect());
    state["technique"] = static_cast<int>(technique);
    state["parameters"] = parametersJson();
    state["needTandB"] = _shader->GetEffect()->_needTandB != 0;
    feedPreview();
    state["preview"] = previewPrograms(*_shader, _shader->GetEffect()->_technique);
    return state;
}

int EditSession::generation()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _generation;
}

int EditSession::waitForGeneration(int seen, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The test is for a different number, not a greater one, so a caller with a number this
    // session has not reached returns at once. The mutex is free during the wait. On a timeout the
    // result equals `seen`.
    _generationChanged.wait_for(lock, timeout, [&] { return _generation != seen || _closing; });
    return _generation;
}

void EditSession::close()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The flag is not cleared again, so waits that begin after this return at once as well.
    _closing = true;
    _generationChanged.notify_all();
}

// Does not raise the generation: the caller gets the new values in the answer, and waiting pages
// are not woken.
json EditSession::setValue(int index, const json& value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    TEQShader& shader = requireShader();
    // Index 0 is refused here because the technique is changed through setTechnique, which checks
    // its range.
    if (index < 1 || index >= shader.getNumParameters())
        throw RequestError(404, "no parameter " + std::to_string(index));
    if (shader.getParameterType(index) == TEQShaderParameterString) {
        if (!value.is_string()) throw RequestError(400, "a texture parameter takes a file name");
        std::string name = value.get<std::string>();
        // An empty name skips the lookup; any other has to resolve before it reaches the shader.
        if (!name.empty() && !_textures.resolve(name))
            throw RequestError(404, "'" + name + "' is no image file in the effect's directory or the search paths");
    }
    if (!setParameterValue(shader, index, value))
        throw RequestError(400, std::string("not a value for the ") + parameterKindName(shader.getParameterType(index)) +
                                    " parameter " + shader.getParameterName(index));
    feedPreview();
    // The value is read back from the shader, so the page sees what was stored, not what it sent.
    return {{"value", parameterValue(shader, index)}, {"values", previewValues(shader, shader.GetEffect()->_technique)}};
}

void EditSession::setTechnique(int index)
{
    std::lock_guard<std::mutex> lock(_mutex);
    TEQShader& shader = requireShader();
    int count = static_cast<int>(techniqueNames(shader.GetEffect()).size());
    if (index < 0 || index >= count) throw RequestError(404, "no technique " + std::to_string(index));
    shader.setParameterFloat(0, static_cast<float>(index));
    bumpGeneration();
}

void EditSession::setLights(const json& lights)
{
    if (!lights.is_array() || lights.size() != 8) throw RequestError(400, "lights: eight slots expected");
    // The slots are checked and gathered here before the lock is taken, so a bad one leaves the
    // session's lights as they were.
    std::array<PreviewLight, 8> next;
    for (int i = 0; i < 8; ++i) {
        const json& slot = lights[i];
        if (!slot.is_object()) throw RequestError(400, "lights: each slot is an object");
        int kind = kindCode(slot.value("kind", json("none")));
        if (kind < 0) throw RequestError(400, "lights: a kind is none, point, spot or directional");
        // Position and colour may be left out of a slot; the defaults for its kind then stand.
        PreviewLight light = defaultLight(i, kind);
        if (slot.contains("position") && !finite3(slot["position"], light.position))
            throw RequestError(400, "lights: a position is three numbers");
        if (slot.contains("colour") && !finite3(slot["colour"], light.colour))
            throw RequestError(400, "lights: a colour is three numbers");
        next[i] = light;
    }
    for (int i = 0, ended = 0; i < 8; ++i) {
        if (next[i].kind == 0) ended = 1;
        if (ended) next[i].kind = 0;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Compared before `_lights` is overwritten. Moving or recolouring a light keeps the model and
    // only raises the generation; changing a kind that counts in the model compiles the effect
    // again. rebuild() reads `_lights`, so the assignment has to come before it.
    bool newModel = modelOf(next) != modelOf(_lights);
    _lights = next;
    if (newModel) rebuild();
    else bumpGeneration();
}

bool EditSession::reloadIfChanged()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_watch.changed()) return false;
    // rebuild() also renews the watch, so one change is not reported again on the next call. The
    // result is true even when the changed file fails to compile.
    rebuild();
    return true;
}

std::string EditSession::materialBytes()
{
    std::lock_guard<std::mutex> lock(_mutex);
    TEQMemoryStreamer streamer;
    // Without a shader this throws 409, which also ends save() before it touches the disk.
    requireShader().Stream(streamer);
    const auto& bytes = streamer.Buffer();
    return std::string(bytes.begin(), bytes.end());
}

void EditSession::save(const fs::path& file, bool replace)
{
    // Must be called without the mutex held, since materialBytes() locks it and it is not
    // recursive. The slow disk work below then runs without blocking other calls.
    std::string bytes = materialBytes();
    std::error_code error;
    if (fs::is_directory(file, error)) throw RequestError(400, file.string() + " is a directory");
    if (fs::exists(file, error) && !replace) throw RequestError(409, file.string() + " exists");
    fs::path temporary = file;
    // Lying in the same directory keeps the rename within one file system, where it swaps the file
    // in a single step. For process 4242, "a.mat" is written as "a.mat.tmp-4242".
    temporary += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw RequestError(400, "cannot create " + temporary.string());
    // A short write counts as a failure.
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The calls stand left of `&&` so that they run even after a failed write; otherwise the
    // descriptor would stay open. The data is flushed before the rename, so that the final name
    // does not come to stand for contents not yet on disk.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        fs::remove(temporary, error);
        throw RequestError(500, "writing " + file.string() + " failed");
    }
}

void EditSession::load(const fs::path& file)
{
    // Opened before the session is touched, so a file that cannot be opened changes nothing.
    TEQFileStreamer streamer(file.c_str(), TEQFileStreamer::Read);
    if (!streamer.IsOpen()) throw RequestError(404, "cannot open " + file.string());
    std::lock_guard<std::mutex> lock(_mutex);
    requireShader();
    // The material names the same effect as the session: the session's
    // shader goes first, so that the material's record does not land on the
    // effect the session holds; the session is then rebuilt with the
    // material's values over its own.
    _keptValues = valuesByName(*_shader);
    // The technique stays the session's own; it is not taken from the material.
    _shader->getParameterFloat(0, _keptTechnique);
    _shader.reset();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    bool read = false;
    {
        // The inner scope ends the material before the destroy list is worked off and before
        // rebuild() loads the effect again.
        TEQShader material;
        material.UnStream(streamer);
        read = !streamer.Failed() && material.GetParameters();
        // The material wins where names meet: {a: 1, b: 2} updated with {b: 5, c: 7} gives {a: 1,
        // b: 5, c: 7}. When reading failed, the session's own values stay untouched.
        if (read) _keptValues.update(valuesByName(material));
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    // Runs after a failed read too, because the session's shader is already gone. The error is
    // thrown only once the session is whole again.
    rebuild();
    if (!read) throw RequestError(400, file.string() + " is not a material file");
}

std::optional<fs::path> EditSession::textureFile(const std::string& name) { return _textures.resolve(name); }

// Of the lights only the model is passed on, not their positions and colours.
std::vector<std::string> EditSession::renderArguments()
{
    std::lock_guard<std::mutex> lock(_mutex);
    TEQShader& shader = requireShader();
    std::vector<std::string> arguments = {"render", _setup.effect.string(), "--light-model",
                                          std::to_string(modelOf(_lights))};
    float technique = 0;
    shader.getParameterFloat(0, technique);
    arguments.insert(arguments.end(), {"--technique", std::to_string(static_cast<int>(technique))});
    for (const fs::path& directory : _setup.searchDirectories) arguments.insert(arguments.end(), {"-I", directory.string()});
    const json values = valuesByName(shader);
    // A string is passed as it is, a number in decimal, and a vector with commas between its
    // components: [1, 0.5] for `tint` becomes "tint=1.000000,0.500000".
    for (const auto& [name, value] : values.items()) {
        std::string text;
        if (value.is_string()) text = value.get<std::string>();
        else if (value.is_number()) text = std::to_string(value.get<double>());
        else
            for (const json& component : value) text += (text.empty() ? "" : ",") + std::to_string(component.get<double>());
        arguments.insert(arguments.end(), {"--set", name + "=" + text});
    }
    return arguments;
}
