// The editor's HTTP server: the page's files and a JSON API over one edit
// session.
#include "EditServer.h"

#include <TEQVisShader.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "EditSession.h"
#include "EmbeddedAssets.h"
#include "Mesh.h"
#include "PngWriter.h"
#include "RequestError.h"
#include "ToolFailure.h"

namespace fs = std::filesystem;
using nlohmann::json;

extern char** environ;

namespace {

// 1 << 20 is 1048576 bytes, the largest request body the server accepts.
constexpr std::size_t maxBody = 1 << 20;
constexpr int thumbnailSide = 64;

void sendJson(httplib::Response& response, const json& body, int status = 200)
{
    response.status = status;
    // File names and compiler messages may hold bytes that are not UTF-8, on which a plain dump
    // throws. Replacing them matters most for sendError, which runs inside guarded's catch blocks,
    // where no later handler of the same try would catch the exception.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void sendError(httplib::Response& response, int status, const std::string& message)
{
    sendJson(response, {{"error", message}}, status);
}

// Runs a route, answering its failures with their status and a message.
template <typename Route>
httplib::Server::Handler guarded(Route route)
{
    // The route is captured by value because the handler lives on in the server after this call
    // has returned.
    return [route](const httplib::Request& request, httplib::Response& response) {
        try {
            // The std::exception handler has to stay last: json::exception derives from it, and a
            // malformed body would otherwise be answered with 500 instead of 400.
            route(request, response);
        } catch (const RequestError& error) {
            sendError(response, error.status, error.what());
        } catch (const json::exception& error) {
            sendError(response, 400, std::string("bad request: ") + error.what());
        } catch (const UserError& error) {
            sendError(response, 400, error.what());
        } catch (const std::exception& error) {
            sendError(response, 500, error.what());
        }
    };
}

json bodyObject(const httplib::Request& request)
{
    json body = json::parse(request.body);  // throws: 400
    // Valid JSON of another kind, such as [1], parses without complaint and is refused here.
    if (!body.is_object()) throw RequestError(400, "the body is a JSON object");
    return body;
}

template <typename T>
T field(const json& body, const char* name)
{
    if (!body.contains(name)) throw RequestError(400, std::string("missing \"") + name + "\"");
    // A value of the wrong type makes get throw a json::exception, which guarded answers with 400.
    return body.at(name).get<T>();
}

// A path typed in the page, relative to where teqvis started.
fs::path pagePath(const fs::path& base, const std::string& text)
{
    // A zero byte is refused because an interface taking C strings would see the path end there.
    if (text.empty() || text.find('\0') != std::string::npos) throw RequestError(400, "no file name");
    fs::path path(text);
    // Normalising works on the text alone: with base /home/work, "../a.teq" becomes /home/a.teq
    // without looking at the disk or following links.
    return (path.is_absolute() ? path : base / path).lexically_normal();
}

// One unsigned int a pixel, row after row, width * height in all.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned int> pixels;
};

Image readImage(const fs::path& file)
{
    int dimension = 0, width = 0, height = 0, channels = 0;
    // The buffer is this function's to release with std::free, on the failure path too, where a
    // null pointer does no harm.
    unsigned int* pixels = readTexture(file.c_str(), &dimension, &width, &height, &channels);
    if (!pixels || width <= 0 || height <= 0) {
        std::free(pixels);
        throw RequestError(415, file.filename().string() + " cannot be read as an image");
    }
    // The pixels are copied before the buffer is freed. Widening width first keeps the product out
    // of int arithmetic.
    Image image{width, height, std::vector<unsigned int>(pixels, pixels + std::size_t(width) * height)};
    std::free(pixels);
    return image;
}

// Nearest-neighbour, the longer side made `side`.
Image shrunk(const Image& image, int side)
{
    // Small images are returned as they are, never enlarged.
    if (image.width <= side && image.height <= side) return image;
    float scale = static_cast<float>(side) / static_cast<float>(std::max(image.width, image.height));
    Image small;
    // 256x64 with side 64 has scale 0.25 and becomes 64x16. 1024x4 has scale 0.0625, and its
    // height of 0.25 truncates to 0, which the lower bound lifts to 1.
    small.width = std::max(1, static_cast<int>(image.width * scale));
    small.height = std::max(1, static_cast<int>(image.height * scale));
    small.pixels.resize(std::size_t(small.width) * small.height);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            small.pixels[std::size_t(y) * small.width + x] =
                image.pixels[std::size_t(y * image.height / small.height) * image.width + x * image.width / small.width];
    return small;
}

json meshJson(const Mesh& mesh)
{
    return {{"positions", mesh.positions}, {"normals", mesh.normals}, {"uvs", mesh.uvs},
            {"tangents", mesh.tangents},   {"binormals", mesh.binormals}, {"indices", mesh.indices}};
}

int queryInt(const httplib::Request& request, const char* name, int fallback, int low, int high)
{
    if (!request.has_param(name)) return fallback;
    try {
        // Numbers out of range are clamped, not refused: a width of 5000 becomes 2048. std::stoi
        // stops at the first character that is no digit, so "256px" counts as 256, while "abc" or
        // a number too large for int is answered with 400.
        return std::clamp(std::stoi(request.get_param_value(name)), low, high);
    } catch (const std::exception&) {
        throw RequestError(400, std::string(name) + " is a number");
    }
}

std::string readFile(const fs::path& file)
{
    // A file that cannot be opened gives an empty string, just as an empty file does; serverRender
    // depends on this when no log was written.
    std::ifstream input(file, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

// Runs this program's render command; the PNG, or the reason it failed.
std::string serverRender(const fs::path& tool, std::vector<std::string> arguments, std::string& failure)
{
    // The process id keeps the scratch files of two running editors apart.
    fs::path scratch = fs::temp_directory_path() / ("teqvis-edit-" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(scratch, error);
    static int counter = 0;
    std::string stem = std::to_string(++counter);
    fs::path png = scratch / (stem + ".png"), log = scratch / (stem + ".log");
    arguments.insert(arguments.end(), {"-o", png.string()});
    std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
    // argv points into the strings of arguments, so that vector must not change between here and
    // the spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child's standard error goes to the log, which becomes the failure text shown in the
    // page; its standard output is dropped.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // If the spawn fails, status stays -1, which WIFEXITED does not count as a normal exit, so the
    // checks below treat it as a failed render.
    int status = -1;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string bytes = fs::is_regular_file(png, error) ? readFile(png) : "";
    failure = readFile(log);
    fs::remove(png, error);
    fs::remove(log, error);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failure.empty()) failure = "the render command failed";
    // Only status 0 yields the image. Render also exits with 3 after drawing a frame with OpenGL
    // or Cg errors; that PNG is discarded and the log explains why.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : "";
}

}  // namespace

EditServer::EditServer(EditSession& session, Setup setup)
    : _session(session), _setup(std::move(setup)), _server(std::make_unique<httplib::Server>())
{
    _server->set_payload_max_length(maxBody);
    _server->set_read_timeout(10, 0);
    // An idle connection of the page holds a worker, and stopping waits for
    // the workers: keep idle connections short.
    _server->set_keep_alive_timeout(1);
    // Port 0 lets the system choose and returns its choice, while a fixed port only reports
    // success or failure. Both end as a port number or a value that is not positive.
    _port = _setup.port == 0 ? _server->bind_to_any_port("127.0.0.1")
                             : (_server->bind_to_port("127.0.0.1", _setup.port) ? _setup.port : -1);
    if (_port <= 0) throw UserError("edit: cannot listen on 127.0.0.1:" + std::to_string(_setup.port));
    // The guard is made after binding because it needs the actual port, which is unknown until
    // then when a free one was asked for.
    _guard = std::make_unique<RequestGuard>(RequestGuard::randomToken(), _port);
    installRoutes();
}

EditServer::~EditServer() = default;

std::string EditServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(_port) + "/?token=" + _guard->token();
}

// Blocks the calling thread until stop() is called or listening fails.
void EditServer::run() { _server->listen_after_bind(); }

void EditServer::stop() { _server->stop(); }

void EditServer::installRoutes()
{
    httplib::Server& server = *_server;
    // Handlers that capture these references refer to the session and to _setup themselves, not to
    // this function's locals. Both must outlive the serving.
    EditSession& session = _session;
    const Setup& setup = _setup;

    // Runs ahead of every route, the page's files and /api/quit included, so no handler repeats
    // these checks. Handled ends the request with the reply already set; Unhandled passes it on to
    // the routes.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!_guard->hostAllowed(request.get_header_value("Host"))) {
            sendError(response, 403, "the Host header names no address of this server");
            return httplib::Server::HandlerResponse::Handled;
        }
        std::string query = request.get_param_value("token");
        if (!_guard->tokenAllowed(query, request.get_header_value("Cookie"))) {
            sendError(response, 403, "this address needs the token teqvis printed");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The printed address carries the token once; the cookie then lets the page's further
        // requests do without it in their own addresses.
        if (!query.empty()) response.set_header("Set-Cookie", _guard->cookie());
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The pattern allows a single path segment, so /api/state does not match and reaches its own
    // route. Files come from the embedded table, not from the disk.
    server.Get(R"(/[A-Za-z0-9_.-]*)", [](const httplib::Request& request, httplib::Response& response) {
        const EmbeddedAsset* asset = findEmbeddedAsset(request.path);
        if (!asset) return sendError(response, 404, "no such file");
        response.set_content(reinterpret_cast<const char*>(asset->bytes), asset->size, asset->contentType);
    });

    server.Get("/api/state", guarded([&session](const httplib::Request&, httplib::Response& response) {
        sendJson(response, session.state());
    }));

    server.Get("/api/events", guarded([&session](const httplib::Request& request, httplib::Response& response) {
        // A page that has seen nothing yet leaves out since and passes -1.
        int seen = queryInt(request, "since", -1, -1, 1 << 30);
        // The wait holds one of the server's workers for up to the given ten seconds, which is why
        // runEdit closes the session before it stops the server.
        int generation = session.waitForGeneration(seen, std::chrono::seconds(10));
        sendJson(response, {{"generation", generation}});
    }));

    server.Post("/api/value", guarded([&session](const httplib::Request& request, httplib::Response& response) {
        json body = bodyObject(request);
        // The index is required, but a missing value is passed on to the session as null.
        sendJson(response, session.setValue(field<int>(body, "index"), body.value("value", json())));
    }));

    server.Post("/api/technique", guarded([&session](const httplib::Request& request, httplib::Response& response) {
        session.setTechnique(field<int>(bodyObject(request), "index"));
        sendJson(response, {{"generation", session.generation()}});
    }));

    server.Post("/api/lights", guarded([&session](const httplib::Request& request, httplib::Response& response) {
        session.setLights(field<json>(bodyObject(request), "lights"));
        sendJson(response, {{"generation", session.generation()}});
    }));

    auto texture = [&session](bool thumbnail) {
        // The flag is captured by value, since the parameter is gone by the time a request
        // arrives.
        return guarded([&session, thumbnail](const httplib::Request& request, httplib::Response& response) {
            auto file = session.textureFile(request.get_param_value("name"));
            // The session turns the name into a file; the request's text is not used as a path
            // here.
            if (!file) throw RequestError(404, "no such texture file");
            Image image = readImage(*file);
            if (thumbnail) image = shrunk(image, thumbnailSide);
            // Whatever format the file had, the browser receives a PNG.
            response.set_content(encodePng(image.width, image.height, image.pixels.data()), "image/png");
        });
    };
    server.Get("/api/thumbnail", texture(true));
    server.Get("/api/texture", texture(false));

    server.Get("/api/mesh", guarded([&setup](const httplib::Request& request, httplib::Response& response) {
        std::string name = request.has_param("name") ? request.get_param_value("name") : setup.mesh;
        // Only the built-in meshes and the one given on the command line.
        if (name != "sphere" && name != "plane" && name != "cube" && name != setup.mesh)
            throw RequestError(404, "no such mesh");
        sendJson(response, meshJson(meshNamed(name)));
    }));

    server.Post("/api/save", guarded([&session, &setup](const httplib::Request& request, httplib::Response& response) {
        json body = bodyObject(request);
        fs::path file = pagePath(setup.workingDirectory, field<std::string>(body, "file"));
        std::error_code error;
        // Saving creates no directories: a parent that does not exist is answered with 404 before
        // the session is asked to write.
        if (!fs::is_directory(file.parent_path(), error))
            throw RequestError(404, file.parent_path().string() + " is no directory");
        session.save(file, body.value("replace", false));
        sendJson(response, {{"saved", file.string()}});
    }));

    server.Get("/api/material", guarded([&session](const httplib::Request&, httplib::Response& response) {
        // An effect wood.cgfx is offered for download as wood.teq.
        std::string name = session.effectFile().stem().string() + ".teq";
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        response.set_content(session.materialBytes(), "application/octet-stream");
    }));

    server.Post("/api/load", guarded([&session, &setup](const httplib::Request& request, httplib::Response& response) {
        fs::path file = pagePath(setup.workingDirectory, field<std::string>(bodyObject(request), "file"));
        std::error_code error;
        if (!fs::is_regular_file(file, error)) throw RequestError(404, file.string() + " is no file");
        session.load(file);
        sendJson(response, {{"loaded", file.string()}, {"generation", session.generation()}});
    }));

    server.Get("/api/render", guarded([&session, &setup](const httplib::Request& request, httplib::Response& response) {
        std::vector<std::string> arguments = session.renderArguments();
        int width = queryInt(request, "width", 256, 16, 2048), height = queryInt(request, "height", 256, 16, 2048);
        // The session supplies the arguments for its current material; size and mesh are added
        // here, and -o by serverRender.
        arguments.insert(arguments.end(), {"--size", std::to_string(width) + "x" + std::to_string(height), "--mesh", setup.mesh});
        std::string failure;
        std::string png = serverRender(setup.tool, arguments, failure);
        // The child's own messages become the text of the error.
        if (png.empty()) throw RequestError(503, failure);
        response.set_content(png, "image/png");
    }));

    // The reply goes out while the server still runs: runEdit's watcher checks for the request
    // between its 40 ms sleeps, and then closes the session and calls stop().
    server.Post("/api/quit", [this](const httplib::Request&, httplib::Response& response) {
        // The watcher of teqvis edit stops the server: a handler cannot.
        _quit = true;
        sendJson(response, {{"quit", true}});
    });
}
