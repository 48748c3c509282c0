#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SourceWatch.h"
#include "TextureCatalog.h"

class TEQShader;

// The preview's light in one of the eight slots.
struct PreviewLight {
    int kind = 0;  // 0 none, 1 point, 2 spot, 3 directional
    std::array<float, 3> position{};
    std::array<float, 3> colour{};
};

// What the editor edits: one TEQShader on an effect file, the light model
// and the preview's lights, and the effect's sources on disk. It rebuilds
// the shader when the light model changes or a source file is saved,
// keeping the values of the parameters that still exist. A compile failure
// is a state of the session, not an error: the page shows it until the
// file compiles again. Every call is safe from any thread.
class EditSession {
public:
    struct Setup {
        std::filesystem::path effect;   // the effect file, absolute
        unsigned int lightModel = 0;
        std::vector<std::filesystem::path> searchDirectories;  // absolute
        nlohmann::json values;          // start values by name (from a material), may be null
    };

    explicit EditSession(Setup setup);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // Everything the page shows (see EditServer for the routes).
    nlohmann::json state();
    int generation();
    // Waits up to `timeout` for a generation after `seen`, or for close();
    // returns the current one.
    int waitForGeneration(int seen, std::chrono::milliseconds timeout);
    // Ends every wait at once: the server is going down.
    void close();

    // Changes; they throw RequestError. A value change returns the new
    // uniform values of the preview.
    nlohmann::json setValue(int index, const nlohmann::json& value);
    void setTechnique(int index);
    // Eight slots {kind, position, colour}; a new light model regenerates.
    void setLights(const nlohmann::json& lights);

    // Rebuilds when a source file changed; returns whether it did.
    bool reloadIfChanged();

    // Writes the material stream to `file` atomically (a temporary file
    // beside it, then renamed). An existing file is replaced only when
    // `replace` is set; otherwise RequestError 409.
    void save(const std::filesystem::path& file, bool replace);
    // The material stream as bytes, for a download.
    std::string materialBytes();
    // Restores the values of a material file whose parameters share names
    // with the effect's.
    void load(const std::filesystem::path& file);

    // The texture file a name stands for, when the effect can reach it.
    std::optional<std::filesystem::path> textureFile(const std::string& name);
    const std::filesystem::path& effectFile() const { return _setup.effect; }
    // The arguments of `teqvis render` that draw the current material.
    std::vector<std::string> renderArguments();

private:
    struct Failure {
        std::string message;
        nlohmann::json errors;   // [{file, line, message}]
        nlohmann::json sources;  // {file: text} of the files the errors name
    };

    void rebuild();
    void feedPreview();
    nlohmann::json parametersJson();
    nlohmann::json lightsJson() const;
    nlohmann::json failureJson() const;
    void bumpGeneration();
    TEQShader& requireShader();

    Setup _setup;
    TextureCatalog _textures;
    std::mutex _mutex;
    std::condition_variable _generationChanged;
    int _generation = 0;
    bool _closing = false;
    std::unique_ptr<TEQShader> _shader;   // null while the effect does not compile
    nlohmann::json _keptValues;           // the values while there is no shader
    float _keptTechnique = 0;
    std::array<PreviewLight, 8> _lights;
    SourceWatch _watch;
    std::optional<Failure> _failure;
};
