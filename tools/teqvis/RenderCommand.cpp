// teqvis render: draws an effect the way a renderer that links the library
// does, into a PNG, with a headless OpenGL context of its own.
#include <TEQVisShader.h>
#include <Cg/cgGL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "Camera.h"
#include "CgErrorTrap.h"
#include "Commands.h"
#include "EffectLoader.h"
#include "GLCalls.h"
#include "GLErrors.h"
#include "HeadlessContext.h"
#include "LogDirectory.h"
#include "MeshBuffers.h"
#include "ParameterAssignment.h"
#include "PngWriter.h"
#include "RenderFeed.h"
#include "RenderOptions.h"
#include "TechniquePasses.h"
#include "TextureUploads.h"
#include "ToolFailure.h"

namespace {

// The technique does not validate: its programs do not translate or link.
struct ValidationFailure {
    std::string technique;
    std::string listing;
};

void setFixedFunctionMatrices(const SceneTransforms& transforms)
{
    // glLoadMatrixf reads columns: hand it the transposes.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadMatrixf(transforms.projection.transposed().m.data());
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadMatrixf((transforms.view * transforms.world).transposed().m.data());
}

void clearFrame(const HeadlessContext& context, const std::array<float, 4>& background)
{
    context.bindFramebuffer();
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(background[0], background[1], background[2], background[3]);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A renderer's defaults, which a pass's states may change.
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LESS);
}

void drawPasses(CGtechnique technique, const MeshBuffers& buffers)
{
    for (CGpass pass : passHandles(technique)) {
        cgSetPassState(pass);
        buffers.draw(primitiveOf(pass), cgGLGetPassPatchVertices(pass));
        cgResetPassState(pass);
    }
}

CGtechnique currentTechnique(TEQShader& shader)
{
    CGtechnique technique = shader.GetEffect()->_technique;
    if (!technique) throw UserError("render: the effect has no technique");
    return technique;
}

const char* techniqueName(CGtechnique technique)
{
    const char* name = cgGetTechniqueName(technique);
    return name ? name : "?";
}

// Listing lines of the main source start with "(line)"; name the file.
std::string withFileNames(const std::string& listing, const std::string& effect)
{
    std::stringstream lines(listing);
    std::string line, result;
    while (std::getline(lines, line)) result += (!line.empty() && line[0] == '(' ? effect : "") + line + '\n';
    return result;
}

// Everything that one render holds, in the order it is torn down: the
// shader goes first, then the textures (through the destroy list), then
// the context.
struct RenderSession {
    std::optional<HeadlessContext> context;
    std::optional<TextureUploads> textures;
    std::unique_ptr<TEQShader> shader;

    // Releases the shader and processes the destroy list while the context
    // is current; warns of textures the list did not release.
    void finish(std::ostream& warnings)
    {
        shader.reset();
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        if (textures && textures->liveTextures() != 0)
            warnings << "teqvis: render: " << textures->liveTextures()
                     << " texture(s) not released through the destroy list\n";
    }

    ~RenderSession() { shader.reset(); }
};

struct FrameResult {
    std::vector<unsigned int> pixels;
    std::vector<std::string> errors;
    std::size_t passes = 0;
    std::vector<double> seconds;  // per frame: feed, clear, passes, glFinish
};

// --frames: the frame times, and the process's peak resident memory.
void printTimings(std::ostream& out, const FrameResult& frame, const ImageSize& size)
{
    std::vector<double> sorted = frame.seconds;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double seconds : sorted) total += seconds;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << std::fixed << std::setprecision(2) << "frames " << sorted.size() << " at " << size.width << "x" << size.height << ": mean "
        << 1000.0 * total / static_cast<double>(sorted.size()) << " ms, median " << 1000.0 * sorted[sorted.size() / 2]
        << " ms, min " << 1000.0 * sorted.front() << " ms; peak RSS " << usage.ru_maxrss / 1024 << " MiB\n";
}

FrameResult renderFrame(RenderSession& session, const Options& options, const ImageSize& size,
                        const std::string& effectName)
{
    TEQShader& shader = *session.shader;
    TEQShaderEffect& effect = *shader.GetEffect();
    const RenderOptions& render = options.render;
    Camera camera = render.camera.empty() ? Camera{} : Camera::parse(render.camera);
    std::array<float, 4> background = parseBackground(render.background);
    Mesh mesh = meshNamed(render.mesh);

    session.context.emplace(size.width, size.height);
    session.textures.emplace();
    CgErrorTrap trap;
    CGtechnique technique = currentTechnique(shader);

    SceneTransforms transforms{Matrix4::identity(), camera.view(),
                               camera.projection(static_cast<float>(size.width) / static_cast<float>(size.height))};
    feedTransforms(effect, transforms);
    feedLights(effect);
    feedMaterial(effect);
    feedShaderValues(shader);
    session.textures->bind(shader);
    for (const std::string& warning : session.textures->warnings()) std::cerr << "teqvis: " << warning << '\n';

    bool valid = cgValidateTechnique(technique) == CG_TRUE;
    if (render.glsl) printPrograms(std::cout, technique);
    if (!valid) {
        const char* listing = cgGetLastListing(effect._cgContext);
        throw ValidationFailure{techniqueName(technique), withFileNames(listing ? listing : "", effectName)};
    }

    MeshBuffers buffers(mesh, effect._needTandB != 0);
    FrameResult frame;
    frame.passes = passHandles(technique).size();
    for (int i = 0; i < render.frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        // Every frame is fed anew, as a renderer does when the scene moves.
        if (i > 0) {
            feedTransforms(effect, transforms);
            feedLights(effect);
        }
        clearFrame(*session.context, background);
        setFixedFunctionMatrices(transforms);
        drawPasses(technique, buffers);
        gl.glFinish();
        frame.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    frame.errors = takeGLErrors();
    for (const std::string& error : trap.errors()) frame.errors.push_back(error);
    frame.pixels = session.context->readPixels();
    return frame;
}

// The files named relative to where teqvis started: the effect is compiled
// in its own directory.
Options withAbsolutePaths(const Options& given)
{
    Options options = given;
    if (!options.output.empty()) options.output = std::filesystem::absolute(options.output).string();
    const std::string& mesh = options.render.mesh;
    if (mesh != "sphere" && mesh != "plane" && mesh != "cube")
        options.render.mesh = std::filesystem::absolute(mesh).string();
    return options;
}

}  // namespace

int runRender(const Options& given)
{
    Options options = withAbsolutePaths(given);
    ImageSize size = parseImageSize(options.render.size);
    if (options.render.frames < 1) throw UserError("--frames: draw at least one frame");
    if (options.output.empty() && !options.render.glsl)
        throw UserError("render: give -o FILE.png (or --glsl to print the programs only)");
    std::vector<ParameterAssignment> assignments;
    for (const auto& text : options.assignments) assignments.push_back(parseAssignment(text));
    prepareLogDirectory();

    RenderSession session;
    session.shader = std::make_unique<TEQShader>();
    generateEffect(*session.shader, options.input, options.lightModel);
    if (!options.technique.empty()) selectTechnique(*session.shader, options.technique);
    for (const auto& assignment : assignments) applyAssignment(*session.shader, assignment);

    FrameResult frame;
    try {
        frame = renderFrame(session, options, size, options.input);
    } catch (const ValidationFailure& failure) {
        std::cerr << "teqvis: " << options.input << ": technique " << failure.technique << " does not validate\n"
                  << failure.listing;
        session.finish(std::cerr);
        return ExitCompileFailure;
    }
    session.finish(std::cerr);

    if (!options.output.empty()) writePng(options.output, size.width, size.height, frame.pixels.data());
    if (options.render.frames > 1) printTimings(std::cout, frame, size);
    if (!frame.errors.empty()) {
        std::cerr << "teqvis: " << options.input << ": the frame was drawn with errors\n";
        for (const std::string& error : frame.errors) std::cerr << "  " << error << '\n';
        return ExitRenderFailure;
    }
    if (!options.output.empty())
        std::cout << "wrote " << options.output << " (" << size.width << " x " << size.height << ", "
                  << frame.passes << " pass" << (frame.passes == 1 ? "" : "es") << ")\n";
    // Said before the process's exit handlers (Mesa's, the sanitizers') run.
    std::cout.flush();
    return ExitSuccess;
}
