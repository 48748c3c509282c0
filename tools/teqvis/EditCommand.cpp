// teqvis edit: serves a material editor with a live preview to the local
// browser, and keeps it in step with the effect file on disk.
#include <TEQVisShader.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "Commands.h"
#include "EditServer.h"
#include "EditSession.h"
#include "EffectLoader.h"
#include "EffectLocation.h"
#include "LogDirectory.h"
#include "Mesh.h"
#include "ShaderValues.h"
#include "ToolFailure.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

std::atomic<bool> interrupted = false;

void onSignal(int) { interrupted = true; }

bool isEffectName(const fs::path& file)
{
    std::string extension = file.extension().string();
    return extension == ".cgfx" || extension == ".fx" || extension == ".CGFX" || extension == ".FX";
}

// Where the library finds the effect; throws UserError when nowhere.
fs::path locatedEffect(const std::string& name)
{
    fs::path file;
    {
        TEQShader probe;
        file = readEffect(probe, name).file;
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    return fs::weakly_canonical(file);
}

struct StartPoint {
    fs::path effect;
    nlohmann::json values;  // a material's values, else null
};

// An effect file as it is; a material file gives the effect it names and
// its values. A file that reads as no material is taken for an effect.
StartPoint startPointOf(const std::string& input)
{
    if (input.empty()) return {bundledExample(), nullptr};
    if (isEffectName(input)) return {locatedEffect(input), nullptr};
    std::string effectName;
    nlohmann::json values;
    {
        TEQFileStreamer streamer(input.c_str(), TEQFileStreamer::Read);
        if (!streamer.IsOpen()) return {locatedEffect(input), nullptr};
        TEQShader material;
        material.UnStream(streamer);
        TEQShaderEffect* effect = material.GetEffect();
        if (streamer.Failed() || !effect || !effect->GetName() || !material.GetParameters())
            return {locatedEffect(input), nullptr};
        effectName = effect->GetName();
        values = valuesByName(material);
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    // The effect's name as it was saved: absolute, or relative to the
    // material's directory or to here.
    fs::path beside = fs::absolute(input).parent_path() / effectName;
    std::error_code error;
    return {locatedEffect(fs::is_regular_file(beside, error) ? beside.string() : effectName), values};
}

void openBrowser(const std::string& url)
{
    const char* opener = "xdg-open";
    std::vector<char*> argv = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&child, opener, &actions, nullptr, argv.data(), environ) != 0)
        std::cerr << "teqvis: edit: no browser started (xdg-open is missing); open the address above\n";
    posix_spawn_file_actions_destroy(&actions);
    // xdg-open returns once the browser runs; it is reaped when the tool ends.
}

fs::path thisProgram()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("teqvis") : self;
}

}  // namespace

int runEdit(const Options& options)
{
    fs::path here = fs::current_path();
    prepareLogDirectory();
    StartPoint start = startPointOf(options.input);

    EditSession::Setup setup;
    setup.effect = start.effect;
    setup.lightModel = options.lightModel;
    setup.values = start.values;
    for (const std::string& directory : options.includeDirectories) {
        std::error_code error;
        if (!fs::is_directory(directory, error)) throw UserError("-I " + directory + ": no such directory");
        setup.searchDirectories.push_back(fs::absolute(directory));
    }
    // The compilations run in the effect's directory: the #include search
    // gets the directories as absolute paths.
    std::vector<std::string> includes;
    for (const fs::path& directory : setup.searchDirectories) includes.push_back(directory.string());
    useIncludeDirectories(includes);
    EditServer::Setup serverSetup;
    serverSetup.port = options.edit.port;
    serverSetup.mesh = options.edit.mesh;
    if (serverSetup.mesh != "sphere" && serverSetup.mesh != "plane" && serverSetup.mesh != "cube")
        serverSetup.mesh = fs::absolute(serverSetup.mesh).string();
    meshNamed(serverSetup.mesh);  // a mesh that cannot be read is a mistake now, not in the page
    serverSetup.workingDirectory = here;
    serverSetup.tool = thisProgram();

    EditSession session(setup);
    EditServer server(session, serverSetup);
    std::cout << "teqvis edit: " << setup.effect.string() << '\n' << server.url() << '\n' << std::flush;
    if (!options.edit.noOpen) openBrowser(server.url());

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread watcher([&] {
        while (!interrupted && !server.quitRequested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            session.reloadIfChanged();
        }
        // Stopping waits for the requests in hand: end the pages' waits first.
        session.close();
        server.stop();
    });
    server.run();
    // run() also returns when the port fails; the watcher ends either way.
    interrupted = true;
    watcher.join();
    std::cout << "teqvis edit: stopped\n";
    return ExitSuccess;
}
