#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "RequestGuard.h"

class EditSession;
namespace httplib {
class Server;
}

// The editor's HTTP server on 127.0.0.1: the page's files and a JSON API
// over one EditSession. Every request is checked by a RequestGuard first
// (403); bodies are limited in size (413); a body that is not the JSON a
// route expects gets 400.
//
//   GET  /, /editor.js, ...       the page
//   GET  /api/state               the whole state (EditSession::state)
//   GET  /api/events?since=N      waits for a state newer than N: {"generation"}
//   POST /api/value               {"index", "value"} -> {"value", "values"}
//   POST /api/technique           {"index"}
//   POST /api/lights              {"lights": [8 x {"kind", "position", "colour"}]}
//   GET  /api/thumbnail?name=F    a small PNG of a texture file
//   GET  /api/texture?name=F      the texture as PNG
//   GET  /api/mesh[?name=M]       the preview mesh (sphere, plane, cube, the --mesh file)
//   POST /api/save                {"file", "replace"}; 409 when it exists and replace is false
//   GET  /api/material            the material stream, as a download
//   POST /api/load                {"file"}
//   GET  /api/render?width&height the server's own render of the material (PNG)
//   POST /api/quit                ends the server
class EditServer {
public:
    struct Setup {
        int port = 0;                           // 0: a free one
        std::string mesh = "sphere";            // sphere, plane, cube, or an OBJ file (absolute)
        std::filesystem::path workingDirectory; // relative save and load paths start here
        std::filesystem::path tool;             // this program, for the fallback render
    };

    // Binds 127.0.0.1; throws UserError when the port cannot be had.
    EditServer(EditSession& session, Setup setup);
    ~EditServer();
    EditServer(const EditServer&) = delete;
    EditServer& operator=(const EditServer&) = delete;

    int port() const { return _port; }
    // http://127.0.0.1:PORT/?token=...
    std::string url() const;

    // Serves until stop() (from another thread or a quit request).
    void run();
    void stop();
    bool quitRequested() const { return _quit; }

private:
    void installRoutes();

    EditSession& _session;
    Setup _setup;
    std::unique_ptr<httplib::Server> _server;
    int _port = 0;
    std::unique_ptr<RequestGuard> _guard;
    std::atomic<bool> _quit = false;
};
