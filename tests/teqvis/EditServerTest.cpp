// teqvis edit, as the page and an intruder meet it: the server's security
// rules, the values that reach the tool's shader, saving and loading,
// regeneration and reloading from disk.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "EditProcess.h"
#include "ReadFile.h"
#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Replaces the file in one step, so the running tool, which watches for changes, cannot read it
// half written.
void writeText(const fs::path& file, const std::string& text)
{
    // Through a temporary and a rename, as editors save: one change seen.
    fs::path temporary = file;
    // Appends to the name, giving marker_lights.cgfx.new in the same directory. Staying there
    // keeps the rename within one file system, which it needs.
    temporary += ".new";
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, file);
}

// The examples copied into a scratch directory, so that a test may change them.
fs::path copiedExamples(const fs::path& scratch)
{
    fs::path directory = scratch / "effects";
    fs::create_directories(directory);
    for (const char* name : {"marker_lights.cgfx", "interface_lights.cgfx", "checker.sgi"})
        fs::copy_file(examplesDirectory() / name, directory / name);
    return directory;
}

// Holds one running editor and an HTTP client for it. A test calls start() first, since the other
// helpers use the process and the client that it creates.
class EditServer : public ::testing::Test {
protected:
    // May be called again in the same test: the new process is started first, and then the
    // assignment destroys the old one.
    void start(std::vector<std::string> arguments)
    {
        process = std::make_unique<EditProcess>(arguments);
        ASSERT_TRUE(process->ready()) << process->output();
        client = std::make_unique<httplib::Client>("127.0.0.1", process->port());
        // A read may wait up to 20 seconds before the request counts as failed.
        client->set_read_timeout(20, 0);
    }

    // Joins with ? or & as the path needs: /api/state gets ?token=, while /api/render?width=48
    // gets &token=.
    std::string withToken(const std::string& path) const
    {
        return path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + process->token();
    }

    // The result is empty when no answer came at all, so a test has to check it before reading the
    // status where that can happen.
    httplib::Result get(const std::string& path) { return client->Get(withToken(path)); }

    httplib::Result post(const std::string& path, const std::string& body)
    {
        return client->Post(withToken(path), body, "application/json");
    }

    // On failure returns an empty object, so that a lookup with a default, as in stateAfter, still
    // works.
    json state()
    {
        auto result = get("/api/state");
        if (!result || result->status != 200) {
            ADD_FAILURE() << "no state";
            return json::object();
        }
        return json::parse(result->body);
    }

    // Returns a copy, which stays valid after the state is gone, or a JSON null when no parameter
    // has the name. The reload tests rely on the null to see that a parameter has disappeared.
    static json parameterNamed(const json& state, const std::string& name)
    {
        for (const json& parameter : state["parameters"])
            if (parameter["name"] == name) return parameter;
        return nullptr;
    }

    // Waits until the server's generation passes `seen`.
    json stateAfter(int seen)
    {
        // 100 attempts with 50 milliseconds between them make about 5 seconds, plus the time of
        // the requests.
        for (int attempt = 0; attempt < 100; ++attempt) {
            json now = state();
            // Any later generation will do, since the server may have regenerated more than once
            // between two looks. A state that could not be read counts as generation 0.
            if (now.value("generation", 0) > seen) return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the server did not regenerate";
        return state();
    }

    // Declared before the client and so destroyed after it: the connection is closed before the
    // tool is stopped.
    std::unique_ptr<EditProcess> process;
    std::unique_ptr<httplib::Client> client;
};

// A request's way in: how it names the server and what token it carries.
struct AccessCase {
    const char* name;
    const char* host;   // "%d" stands for the server's port
    const char* token;  // "query", "cookie", "wrong", "none"
    int status;
};

// Adds the parameter to the existing fixture. TestWithParam would bring in a second
// ::testing::Test base beside the one of EditServer.
class EditServerAccess : public EditServer, public ::testing::WithParamInterface<AccessCase> {};

}  // namespace

// Uses the client directly instead of get(), which would add the valid token to every request.
TEST_P(EditServerAccess, RequestsNeedTheTokenAndALoopbackHost)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    const AccessCase& c = GetParam();
    char host[128];
    std::snprintf(host, sizeof host, c.host, process->port());
    httplib::Headers headers = {{"Host", host}};
    std::string path = "/api/state";
    std::string token = c.token;
    if (token == "query") path += "?token=" + process->token();
    // As long as the real token, so that the refusal cannot rest on the length alone.
    if (token == "wrong") path += "?token=" + std::string(process->token().size(), '0');
    // Another cookie comes first, so the server has to pick its own out of the list.
    if (token == "cookie") headers.emplace("Cookie", "other=1; teqvis_token=" + process->token());
    auto result = client->Get(path, headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    // A first visit with the token in the address gets it back as a cookie for later requests.
    // HttpOnly hides it from scripts, and SameSite=Strict keeps browsers from sending it with
    // requests that other sites start.
    if (token == "query" && c.status == 200) {
        std::string cookie = result->get_header_value("Set-Cookie");
        EXPECT_NE(cookie.find("teqvis_token=" + process->token()), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    }
}

// The cases with a foreign host or port carry the right token, so their 403 shows that the token
// alone does not open the server.
INSTANTIATE_TEST_SUITE_P(Cases, EditServerAccess,
    ::testing::Values(AccessCase{"QueryToken", "127.0.0.1:%d", "query", 200},
                      AccessCase{"CookieToken", "127.0.0.1:%d", "cookie", 200},
                      AccessCase{"Localhost", "localhost:%d", "query", 200},
                      AccessCase{"NoToken", "127.0.0.1:%d", "none", 403},
                      AccessCase{"WrongToken", "127.0.0.1:%d", "wrong", 403},
                      AccessCase{"ForeignHost", "attacker.example:%d", "query", 403},
                      AccessCase{"ForeignHostWithCookie", "attacker.example", "cookie", 403},
                      AccessCase{"OtherPort", "127.0.0.1:1%d", "query", 403}),
    [](const auto& info) { return std::string(info.param.name); });

// What keeps the editor from starting: one line naming the thing, status 1.
TEST(EditServerStart, RefusesWhatItCannotServe)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    // A port that is taken.
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t length = sizeof address;
    // Reads back the port that the system picked, which is in network byte order and so needs
    // ntohs.
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    std::string port = std::to_string(ntohs(address.sin_port));

    std::string effect = (examplesDirectory() / "marker_lights.cgfx").string();
    // Each case pairs a command line with the text that the message must name. These run through
    // runTeqvis, because the tool is expected to end by itself.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"edit", "--no-open", (scratch / "missing.cgfx").string()}, "missing.cgfx"},
        {{"edit", "--no-open", effect, "--mesh", "teapot"}, "teapot"},
        {{"edit", "--no-open", effect, "--mesh", (scratch / "missing.obj").string()}, "missing.obj"},
        {{"edit", "--no-open", effect, "-I", (scratch / "nowhere").string()}, "nowhere"},
        {{"edit", "--no-open", effect, "--port", port}, port},
    };
    for (const auto& [arguments, named] : cases) {
        ToolRun run = runTeqvis(arguments);
        EXPECT_EQ(run.status, 1) << arguments.back() << ": " << run.err;
        EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Closed only after the loop, since the last case needs the port to be still in use.
    close(taken);
}

TEST_F(EditServer, ListensOnTheLoopbackAddressOnly)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    // 127.0.0.2 reaches this machine too, but not a socket bound to 127.0.0.1.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(process->port()));
    inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
    // connect returns 0 on success, so any other value means that nothing accepted the connection
    // on that address.
    int connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    EXPECT_NE(connected, 0);
    // Shows that the server was up, so the failed connection above is not due to a tool that had
    // ended.
    EXPECT_EQ(get("/api/state")->status, 200);
}

TEST_F(EditServer, ServesOnlyTheTextureFilesTheEffectCanName)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::path effects = copiedExamples(scratch);
    // Lies beside the effect's directory, so ../outside/secret.sgi names a real image. Its 404
    // must come from the rule about directories and not from a missing file.
    fs::path outside = scratch / "outside";
    fs::create_directories(outside);
    fs::copy_file(examplesDirectory() / "checker.sgi", outside / "secret.sgi", fs::copy_options::overwrite_existing);
    fs::create_symlink(outside / "secret.sgi", effects / "escape.sgi");
    fs::create_directories(effects / "sub");
    fs::copy_file(examplesDirectory() / "checker.sgi", effects / "sub" / "nested.sgi");
    start({(effects / "marker_lights.cgfx").string()});

    // Ways to name a file: plain, in a subdirectory, climbing with .., with the slashes
    // percent-encoded, absolute, and through a link. Only names that stay below the effect's
    // directory and lead to an image give 200.
    const std::pair<std::string, int> cases[] = {
        {"checker.sgi", 200},
        {"sub/nested.sgi", 200},
        {"../outside/secret.sgi", 404},
        {"../../outside/secret.sgi", 404},
        {"sub/../../outside/secret.sgi", 404},
        {"..%2F..%2Fetc%2Fpasswd", 404},
        {(outside / "secret.sgi").string(), 404},
        {"escape.sgi", 404},             // a symbolic link out of the directory
        {"marker_lights.cgfx", 404},     // not an image
        {"", 404},
    };
    // Both routes are held to the same table, so a rule added to one and forgotten in the other
    // shows up.
    for (const char* route : {"/api/texture", "/api/thumbnail"}) {
        for (const auto& [name, status] : cases) {
            auto result = get(std::string(route) + "?name=" + name);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, status) << route << " " << name;
            if (status == 200) {
                EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
            }
        }
    }
    // The page's own files are a fixed set; nothing else is read from disk.
    for (const char* path : {"/../../etc/passwd", "/etc/passwd", "/marker_lights.cgfx", "/api/../checker.sgi"}) {
        auto result = get(path);
        ASSERT_TRUE(result);
        // Either status is a refusal: the path may be turned down as malformed or as unknown.
        EXPECT_TRUE(result->status == 404 || result->status == 400) << path << ": " << result->status;
    }
    // The chooser lists the images beside the effect, and a texture may be
    // set only to one the effect can reach.
    json listed = state()["textures"];
    EXPECT_NE(std::find(listed.begin(), listed.end(), "checker.sgi"), listed.end());
    // The link is left out of the list too, so the chooser does not offer a name that the texture
    // route would refuse.
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "escape.sgi"), listed.end());
    int diffuseMap = parameterNamed(state(), "diffuseMap")["index"];
    // Setting a texture follows the same rule as fetching one: a name out of reach gives 404, and
    // one in a subdirectory is accepted.
    EXPECT_EQ(post("/api/value", json{{"index", diffuseMap}, {"value", "../outside/secret.sgi"}}.dump())->status, 404);
    EXPECT_EQ(post("/api/value", json{{"index", diffuseMap}, {"value", "sub/nested.sgi"}}.dump())->status, 200);
}

TEST_F(EditServer, TheSearchPathsAddTextures)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::path effects = copiedExamples(scratch);
    // A sibling of the effect's directory. wood.sgi exists only here, so it can be listed and
    // served only by way of -I.
    fs::path library = scratch / "library";
    fs::create_directories(library);
    fs::copy_file(examplesDirectory() / "checker.sgi", library / "wood.sgi");
    start({(effects / "marker_lights.cgfx").string(), "-I", library.string()});
    json listed = state()["textures"];
    EXPECT_NE(std::find(listed.begin(), listed.end(), "wood.sgi"), listed.end()) << listed;
    EXPECT_EQ(get("/api/thumbnail?name=wood.sgi")->status, 200);
}

TEST_F(EditServer, ServesTheMeshesAndItsOwnRender)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::path obj = scratch / "triangle.obj";
    // A single triangle. OBJ counts from 1, and a corner such as 2/1/1 names position, texture
    // coordinate and normal, so the three corners share one normal and one coordinate.
    std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\nf 1/1/1 2/1/1 3/1/1\n";
    start({(examplesDirectory() / "marker_lights.cgfx").string(), "--mesh", obj.string()});

    // A mesh may be named by a built-in name or by the path given with --mesh. Any other path
    // gives 404.
    const std::pair<std::string, int> cases[] = {
        {"/api/mesh", 200},  // the --mesh file
        {"/api/mesh?name=cube", 200},
        {"/api/mesh?name=" + obj.string(), 200},
        {"/api/mesh?name=" + (scratch / "other.obj").string(), 404},
        {"/api/mesh?name=../../etc/passwd", 404},
    };
    for (const auto& [path, status] : cases) {
        auto result = get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status) << path;
        if (status != 200) continue;
        json mesh = json::parse(result->body);
        // The arrays are flat: three numbers to a position and three indices to a triangle.
        // Normals as long as the positions mean one normal for each vertex.
        EXPECT_EQ(mesh["positions"].size() % 3, 0u) << path;
        EXPECT_EQ(mesh["indices"].size() % 3, 0u) << path;
        EXPECT_EQ(mesh["normals"].size(), mesh["positions"].size()) << path;
    }
    // Without a name the route gives the --mesh file, whose one triangle has 3 indices.
    EXPECT_EQ(json::parse(get("/api/mesh")->body)["indices"].size(), 3u);

    // The server's own render of the material, for a browser that cannot
    // run it: a PNG, or why not.
    auto render = get("/api/render?width=48&height=32");
    ASSERT_TRUE(render);
    if (render->status == 200) {
        EXPECT_EQ(render->get_header_value("Content-Type"), "image/png");
        // A PNG file begins with one byte that is not text, followed by the letters PNG, hence the
        // offset of 1.
        EXPECT_EQ(render->body.substr(1, 3), "PNG");
    } else {
        EXPECT_EQ(render->status, 503);
        EXPECT_FALSE(json::parse(render->body)["error"].get<std::string>().empty());
    }
}

TEST_F(EditServer, PostedValuesReachTheShader)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    json before = state();
    // Indices are looked up by name, so the test still holds when the effect's parameters are
    // reordered.
    int shininess = parameterNamed(before, "shininess")["index"];
    int specular = parameterNamed(before, "specularColor")["index"];
    // Read before the change, as the alpha that the three-component post must leave alone.
    float alpha = parameterNamed(before, "specularColor")["value"][3];

    auto result = post("/api/value", json{{"index", shininess}, {"value", 64}}.dump());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    // A colour of three components keeps its alpha.
    EXPECT_EQ(post("/api/value", json{{"index", specular}, {"value", {0.25, 0.5, 0.75}}}.dump())->status, 200);

    json after = state();
    EXPECT_FLOAT_EQ(parameterNamed(after, "shininess")["value"].get<float>(), 64.0f);
    // 0.25, 0.5 and 0.75 are exact in binary, so they survive the trip through float and can be
    // compared without a tolerance.
    EXPECT_EQ(parameterNamed(after, "specularColor")["value"], json({0.25, 0.5, 0.75, alpha}));
}

// The uniform of a pass's program that an effect parameter feeds.
json uniformFed(const json& program, const std::string& path)
{
    for (const json& uniform : program["uniforms"])
        if (uniform["path"] == path) return uniform;
    return nullptr;
}

TEST_F(EditServer, SendsThePassesProgramsWithTheirLayoutsAndCurrentValues)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string(), "--lights", "spot"});
    json first = state();
    // The checks from here on read the preview's first pass, so without a preview the test stops
    // and prints the server's reason.
    ASSERT_TRUE(first["preview"]["available"].get<bool>()) << first["preview"]["reason"];
    ASSERT_EQ(first["preview"]["passes"].size(), 1u);
    json pass = first["preview"]["passes"][0];
    // GLSL ES wants the #version line before anything else, so each source must begin with it, not
    // merely contain it.
    for (const char* domain : {"vertex", "fragment"})
        EXPECT_EQ(pass[domain]["source"].get<std::string>().rfind("#version 300 es", 0), 0u) << domain;

    // Inputs on the generic attributes of their semantics.
    std::map<std::string, int> locations;
    for (const json& attribute : pass["vertex"]["attributes"]) locations[attribute["semantic"]] = attribute["location"];
    EXPECT_EQ(locations["POSITION"], 0);
    EXPECT_EQ(locations["NORMAL"], 2);
    EXPECT_EQ(locations["TEXCOORD0"], 8);

    // The page sets the transforms from its camera by their semantic.
    EXPECT_EQ(uniformFed(pass["vertex"], "worldViewProjection")["semantic"], "WORLDVIEWPROJECTION");
    json fragment = pass["fragment"];
    json sampler = uniformFed(fragment, "diffuseMap");
    EXPECT_GE(sampler["unit"].get<int>(), 0);
    EXPECT_EQ(sampler["texture"], "checker.sgi");
    // The shader's values and the preview's light, as fed.
    EXPECT_EQ(uniformFed(fragment, "shininess")["values"], json({32.0}));
    json light = first["lights"][0];
    json position = uniformFed(fragment, "lightPos0")["values"];
    ASSERT_GE(position.size(), 3u);
    // Compares the first three components only, since the uniform may carry a fourth.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(position[i].get<float>(), light["position"][i].get<float>());

    // A posted value comes back as the uniform's new value, and in the next state.
    int shininess = parameterNamed(first, "shininess")["index"];
    auto posted = post("/api/value", json{{"index", shininess}, {"value", 8}}.dump());
    ASSERT_EQ(posted->status, 200);
    // The answer lists the new values by pass and then by domain, so the page can update its
    // uniforms without fetching the whole state.
    json values = json::parse(posted->body)["values"][0]["fragment"];
    // The values are keyed by the uniform's name in the generated program, which uniformFed finds
    // by the path of the effect parameter.
    EXPECT_EQ(values[uniformFed(fragment, "shininess")["name"].get<std::string>()], json({8.0}));
    // A posted value is in the very next state, with no wait. The lights below go through
    // stateAfter instead, because changing them regenerates the programs.
    EXPECT_EQ(uniformFed(state()["preview"]["passes"][0]["fragment"], "shininess")["values"], json({8.0}));

    // A moved light arrives on its uniforms.
    json lights = first["lights"];
    lights[0]["position"] = {0.0, 4.0, 0.0};
    lights[0]["colour"] = {0.0, 0.5, 1.0};
    ASSERT_EQ(post("/api/lights", json{{"lights", lights}}.dump())->status, 200);
    json moved = stateAfter(first["generation"])["preview"]["passes"][0]["fragment"];
    json movedPosition = uniformFed(moved, "lightPos0")["values"];
    ASSERT_GE(movedPosition.size(), 3u);
    // Rebuilt from the first three components, so that a fourth one in the uniform does not break
    // the comparison.
    EXPECT_EQ(json({movedPosition[0], movedPosition[1], movedPosition[2]}), json({0.0, 4.0, 0.0}));
    json colour = uniformFed(moved, "lightColor0")["values"];
    ASSERT_GE(colour.size(), 3u);
    EXPECT_EQ(json({colour[0], colour[1], colour[2]}), json({0.0, 0.5, 1.0}));
}

TEST_F(EditServer, RefusesBadRequestsAndKeepsServing)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    int shininess = parameterNamed(state(), "shininess")["index"];
    int specular = parameterNamed(state(), "specularColor")["index"];
    // Malformed or ill-typed bodies give 400, while a well-formed request for something that
    // cannot be set here gives 404.
    const std::pair<std::string, int> cases[] = {
        {"{\"index\": ", 400},                                      // not JSON
        {"[1, 2]", 400},                                            // not an object
        {"{\"value\": 3}", 400},                                    // no index
        {"{\"index\": \"four\", \"value\": 3}", 400},               // an index of another type
        {json{{"index", shininess}, {"value", "high"}}.dump(), 400},  // a float takes a number
        {json{{"index", specular}, {"value", {1, 2}}}.dump(), 400},   // too few components
        {json{{"index", 999}, {"value", 1}}.dump(), 404},
        {json{{"index", 0}, {"value", 1}}.dump(), 404},             // the technique has its own route
    };
    for (const auto& [body, status] : cases) {
        auto result = post("/api/value", body);
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->status, status) << body << " -> " << result->body;
    }
    // A technique index past the end is an unknown thing, hence 404, whereas an unknown kind of
    // light is a bad value, hence 400.
    EXPECT_EQ(post("/api/technique", "{\"index\": 7}")->status, 404);
    EXPECT_EQ(post("/api/lights", "{\"lights\": [{\"kind\": \"laser\"}]}")->status, 400);
    // Bodies are limited in size.
    auto huge = post("/api/value", "{\"index\": 1, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}");
    // 2 << 20 is 2097152 bytes of padding. The server may answer 413 or drop the connection before
    // the client has sent it all, which leaves an empty result.
    EXPECT_TRUE(!huge || huge->status == 413);
    // Still the effect's default, so none of the refused requests changed the value, and the
    // server is still answering.
    EXPECT_FLOAT_EQ(parameterNamed(state(), "shininess")["value"].get<float>(), 32.0f);
}

TEST_F(EditServer, TechniqueAndLightModelChangesRegenerate)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    json before = state();
    int shininess = parameterNamed(before, "shininess")["index"];
    // Set before the two regenerations, so that the end of the test can see whether the value
    // outlived both.
    ASSERT_EQ(post("/api/value", json{{"index", shininess}, {"value", 12}}.dump())->status, 200);

    ASSERT_EQ(post("/api/technique", "{\"index\": 2}")->status, 200);
    // Each wait starts from the generation of the state before it, so an earlier regeneration
    // cannot be taken for the one just asked for.
    json switched = stateAfter(before["generation"]);
    EXPECT_EQ(switched["technique"], 2);

    json lights = switched["lights"];
    lights[0]["kind"] = "spot";
    lights[1]["kind"] = "point";
    lights[1]["colour"] = {0.0, 1.0, 0.0};
    ASSERT_EQ(post("/api/lights", json{{"lights", lights}}.dump())->status, 200);
    json lit = stateAfter(switched["generation"]);
    // The shift binds first, so this is 2 | 4 = 6. Each light takes two bits: the first, a spot,
    // puts 2 in the lowest pair, and the second, a point light, puts 1 in the next pair.
    EXPECT_EQ(lit["lightModel"], 2 | 1 << 2);
    EXPECT_EQ(lit["lights"][1]["colour"], json({0.0, 1.0, 0.0}));
    // Regenerating keeps the values and the technique.
    EXPECT_FLOAT_EQ(parameterNamed(lit, "shininess")["value"].get<float>(), 12.0f);
    EXPECT_EQ(lit["technique"], 2);
}

TEST_F(EditServer, SavesAMaterialThatLoadRestores)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    int shininess = parameterNamed(state(), "shininess")["index"];
    ASSERT_EQ(post("/api/value", json{{"index", shininess}, {"value", 77}}.dump())->status, 200);

    fs::path material = scratch / "tuned.teq";
    auto saved = post("/api/save", json{{"file", material.string()}}.dump());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->status, 200) << saved->body;
    // Loaded by a separate run of the tool, so the value must come from the file and not from the
    // editor's memory.
    ToolRun loaded = runTeqvis({"load", material.string(), "--json"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    bool found = false;
    // Kept in a variable because the loop refers into it. Looping over a member of a temporary
    // would leave the reference dangling.
    const json report = loaded.json();
    for (const json& parameter : report["parameters"])
        if (parameter["name"] == "shininess") {
            found = true;
            EXPECT_FLOAT_EQ(parameter["value"].get<float>(), 77.0f);
        }
    EXPECT_TRUE(found);
    // The material route must give the same bytes as the saved file. This has to come before the
    // next post, which changes the value.
    EXPECT_EQ(readFile(material), get("/api/material")->body);

    // An existing file is replaced only when the page says so; nothing is
    // left beside it.
    ASSERT_EQ(post("/api/value", json{{"index", shininess}, {"value", 5}}.dump())->status, 200);
    // 409 reports that the file exists. The same request with replace set then succeeds.
    EXPECT_EQ(post("/api/save", json{{"file", material.string()}}.dump())->status, 409);
    EXPECT_EQ(post("/api/save", json{{"file", material.string()}, {"replace", true}}.dump())->status, 200);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch)) ++files;
    // Only tuned.teq may be there, so a temporary file left by saving would be counted. The check
    // must come before first.teq is written to the same directory.
    EXPECT_EQ(files, 1);
    EXPECT_EQ(post("/api/save", json{{"file", (scratch / "missing" / "x.teq").string()}}.dump())->status, 404);

    // Loading the first save puts its value back.
    ToolRun first = runTeqvis({"save", (examplesDirectory() / "marker_lights.cgfx").string(), "-o",
                               (scratch / "first.teq").string(), "--set", "shininess=99"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Read before the load is posted: a generation read afterwards might already include the load,
    // and the wait would then run out.
    int generation = state()["generation"];
    ASSERT_EQ(post("/api/load", json{{"file", (scratch / "first.teq").string()}}.dump())->status, 200);
    EXPECT_FLOAT_EQ(parameterNamed(stateAfter(generation), "shininess")["value"].get<float>(), 99.0f);
    EXPECT_EQ(post("/api/load", json{{"file", (scratch / "nothing.teq").string()}}.dump())->status, 404);
}

TEST_F(EditServer, StartsFromAMaterialWithItsValues)
{
    TEQ_REQUIRE_TOOL();
    fs::path material = scratchDirectory() / "start.teq";
    ToolRun saved = runTeqvis({"save", (examplesDirectory() / "marker_lights.cgfx").string(), "-o",
                               material.string(), "--set", "emissive=0.35"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    start({material.string()});
    json now = state();
    // The state names the effect that the material was saved from, not start.teq.
    EXPECT_EQ(now["effect"], "marker_lights.cgfx");
    // 0.35 has no exact binary form and passes through text and float on the way, hence the
    // tolerance.
    EXPECT_NEAR(parameterNamed(now, "emissive")["value"].get<float>(), 0.35f, 1e-6);
}

TEST_F(EditServer, ReloadsTheSavedFileKeepingValuesAndShowsErrorsWhereTheAuthorWroteThem)
{
    TEQ_REQUIRE_TOOL();
    fs::path effects = copiedExamples(scratchDirectory());
    fs::path effect = effects / "marker_lights.cgfx";
    start({effect.string()});
    json first = state();
    int shininess = parameterNamed(first, "shininess")["index"];
    ASSERT_EQ(post("/api/value", json{{"index", shininess}, {"value", 90}}.dump())->status, 200);

    // A new parameter: the reload shows it and keeps the old ones' values.
    std::string source = readFile(effect);
    std::string added = source;
    // The marker must be in the example's source: when find fails, insert gets npos and throws
    // std::out_of_range.
    added.insert(added.find("float NeedTandB"),
                 "float rim <\n    string UIName = \"Rim light\";\n    float UIMin = 0.0;\n    float UIMax = 2.0;\n> = 0.5;\n\n");
    writeText(effect, added);
    // No request asks for the reload. The tool has to notice the changed file by itself.
    json reloaded = stateAfter(first["generation"]);
    EXPECT_TRUE(reloaded["error"].is_null()) << reloaded["error"];
    EXPECT_EQ(parameterNamed(reloaded, "rim")["label"], "Rim light");
    EXPECT_FLOAT_EQ(parameterNamed(reloaded, "shininess")["value"].get<float>(), 90.0f);

    // An error: the author's file and line, with the source to show.
    std::string broken = added;
    std::size_t at = broken.find("float3 blinnPhong");
    int line = 1 + static_cast<int>(std::count(broken.begin(), broken.begin() + static_cast<long>(at), '\n'));
    broken.insert(at, "float3 broken = undefinedName;\n");
    writeText(effect, broken);
    // A failed compile also counts as a new generation, so a waiting page hears of errors as well
    // as of successes.
    json failed = stateAfter(reloaded["generation"]);
    ASSERT_TRUE(failed["error"].is_object()) << failed.dump();
    ASSERT_FALSE(failed["error"]["errors"].empty());
    json error = failed["error"]["errors"][0];
    EXPECT_EQ(error["line"], line) << failed["error"].dump();
    EXPECT_NE(error["file"].get<std::string>().find("marker_lights.cgfx"), std::string::npos);
    // The sources are keyed by the same file name as the error gives, so the page can go straight
    // from an error to its text.
    EXPECT_NE(failed["error"]["sources"][error["file"].get<std::string>()].get<std::string>().find("undefinedName"),
              std::string::npos);
    // Values cannot be set while the effect does not compile. The 1 posted here must leave no
    // trace, which the 90 checked at the end confirms.
    EXPECT_EQ(post("/api/value", json{{"index", shininess}, {"value", 1}}.dump())->status, 409);

    // Mended: back, with the values of before.
    writeText(effect, added);
    json mended = stateAfter(failed["generation"]);
    EXPECT_TRUE(mended["error"].is_null());
    EXPECT_FLOAT_EQ(parameterNamed(mended, "shininess")["value"].get<float>(), 90.0f);
}

TEST_F(EditServer, ReloadsWhenAnIncludedFileIsSaved)
{
    TEQ_REQUIRE_TOOL();
    fs::path effects = copiedExamples(scratchDirectory());
    fs::path effect = effects / "marker_lights.cgfx";
    std::string source = readFile(effect);
    // Put in before the start, and both files are written before it, so the first compile already
    // finds the include.
    source.insert(source.find("float NeedTandB"), "#include \"extra.cgh\"\n");
    writeText(effect, source);
    writeText(effects / "extra.cgh", "float firstExtra = 0.25;\n");
    start({effect.string()});
    json first = state();
    ASSERT_TRUE(first["error"].is_null()) << first["error"];
    EXPECT_FALSE(parameterNamed(first, "firstExtra").is_null());

    // Only the included file changes, so the reload shows that the tool watches the includes and
    // not just the effect.
    writeText(effects / "extra.cgh", "float secondExtra = 0.75;\n");
    json reloaded = stateAfter(first["generation"]);
    // The old parameter must be gone, not merely joined by the new one.
    EXPECT_TRUE(parameterNamed(reloaded, "firstExtra").is_null());
    EXPECT_FLOAT_EQ(parameterNamed(reloaded, "secondExtra")["value"].get<float>(), 0.75f);
}

TEST_F(EditServer, EndsOnQuitAndOnInterrupt)
{
    TEQ_REQUIRE_TOOL();
    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    ASSERT_EQ(post("/api/quit", "{}")->status, 200);
    // A quit request ends the tool with status 0, and so does the interrupt below.
    EXPECT_EQ(process->waitForExit(std::chrono::seconds(10)), 0) << process->output();

    start({(examplesDirectory() / "marker_lights.cgfx").string()});
    // A page waiting for news does not hold the tool up.
    std::thread waiting([this] {
        // A client of its own, so that the long wait does not hold up the fixture's client.
        httplib::Client other("127.0.0.1", process->port());
        // Asks for news since the current generation. As nothing changes, the request stays open
        // until the tool ends.
        other.Get(withToken("/api/events?since=" + std::to_string(state()["generation"].get<int>())));
    });
    // Gives the request time to reach the server, so that the interrupt arrives while it is
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(process->stop(SIGINT), 0) << process->output();
    // Joined before the test ends, because the thread uses the fixture, and destroying a thread
    // that is still joinable terminates the program.
    waiting.join();
}
