// The command line of teqvis: its subcommands and options parsed into one
// run's request.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "LightModel.h"
#include "ToolFailure.h"
#include "VersionText.h"

namespace {

// Builds a CLI11 app whose options write straight into the caller's Options, parses the arguments
// and sets the command to run. The light texts and --max-pixels go to locals first, because they
// are converted only once parsing has succeeded. Before CLI11 sees the arguments, two scans of the
// raw words give a mistyped command or an unknown leading option a message of its own. Mistakes
// end as one line on standard error and ExitUserError.
struct LightChoice {
    std::string model;
    std::string lights;
};

// Several subcommands bind the same choice. They cannot disturb each other, since
// require_subcommand(1) lets exactly one of them run.
void addLightOptions(CLI::App& command, LightChoice& choice)
{
    auto* model = command.add_option("--light-model", choice.model,
                                     "light model: 2 bits per light (1 point, 2 spot, 3 dir)");
    auto* lights = command.add_option("--lights", choice.lights,
                                      "lights in order, e.g. spot,point,dir (at most 8)");
    // Giving both is a parse error, so lightModelOf never has to settle a contradiction.
    model->excludes(lights);
}

void addAssignments(CLI::App& command, Options& options)
{
    // An option bound to a vector would otherwise take the words after it too. With one value an
    // occurrence, "--set A=1 wood.cgfx" leaves wood.cgfx to EFFECT, and TakeAll keeps the values
    // of repeated --set options in order.
    command.add_option("--set", options.assignments,
                       "NAME=VALUE: a float, a colour r,g,b[,a], or a text")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// --quiet where a command prints more than its output (warnings, "saved",
// "wrote"); --verbose where there is more to tell (where the effect was
// found, the log directory).
void addVerbosity(CLI::App& command, Options& options, bool verbose)
{
    auto* quiet = command.add_flag_callback(
        "-q,--quiet", [&options] { options.verbosity = Options::Verbosity::Quiet; },
        "print the command's output only: no warnings or progress lines");
    if (!verbose) return;
    auto* more = command.add_flag_callback(
        "-v,--verbose", [&options] { options.verbosity = Options::Verbosity::Verbose; },
        "also tell, on standard error, where the effect was found and the log directory");
    // Both callbacks write the same field, so without the exclusion the one that runs last would
    // silently win.
    quiet->excludes(more);
}

}  // namespace

void addIncludeOption(CLI::App& command, Options& options)
{
    // One value an occurrence, as for --set: in "-I shaders wood.cgfx" the second word stays free
    // for EFFECT.
    command.add_option("-I,--include-dir", options.includeDirectories,
                       "directory searched for the effect's #includes (repeatable)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

namespace {

// These names must match the add_subcommand calls in parseCommandLine. A subcommand left out here
// would be turned down as unknown before CLI11 could parse it.
bool isCommand(const std::string& word)
{
    for (const char* command : {"inspect", "source", "save", "load", "texture", "render", "reflect", "edit"})
        if (word == command) return true;
    return false;
}

// The subcommand named on the command line, empty when none is.
std::string commandWord(int argc, char** argv)
{
    // Words are compared without regard to the options they may belong to. That is enough, because
    // the result only chooses which --help a message points to.
    for (int i = 1; i < argc; ++i)
        if (isCommand(argv[i])) return argv[i];
    return {};
}

// An option before the subcommand that teqvis does not know: CLI11 would
// only say that a subcommand is missing.
std::string unknownLeadingOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // The scan ends at the first word that is no option, so "--foo inspect" reports --foo
        // while the --foo of "inspect --foo" is left for CLI11 to judge.
        if (isCommand(word) || word.empty() || word[0] != '-') return {};
        if (word != "-h" && word != "--help" && word != "--version") return word;
    }
    return {};
}

constexpr const char* exitStatusText =
    "Exit status: 0 success; 1 a usage mistake, or a file that cannot be found, read or "
    "written; 2 an effect that does not compile; 3 (render) a frame drawn with OpenGL or Cg errors.";

// The list is also read when neither option was given. The call sits inside parseCommandLine's try
// block, so a UserError thrown on the way is printed like any other usage mistake.
unsigned int lightModelOf(const LightChoice& choice)
{
    if (!choice.model.empty()) return light_model::fromNumber(choice.model);
    return light_model::fromList(choice.lights);
}

// --max-pixels: a count of pixels, or WxH.
unsigned long long pixelCountOf(const std::string& text)
{
    const std::size_t x = text.find_first_of("xX");
    auto number = [&](const std::string& digits) {
        // Twelve digits always fit std::stoull. Signs, blanks and empty halves are refused: "512x"
        // fails on its empty second half, and "8x8x8" because its second half is "8x8".
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 12)
            throw UserError("--max-pixels takes a number of pixels or WxH, not '" + text + "'");
        return std::stoull(digits);
    };
    // "4096" gives 4096, and "1024x768" gives 1024 * 768 = 786432.
    const unsigned long long pixels =
        x == std::string::npos ? number(text) : number(text.substr(0, x)) * number(text.substr(x + 1));
    // A maxPixels of 0 in Options stands for the library's default, so "0" or "0x512" must not
    // slip through with that meaning.
    if (pixels == 0) throw UserError("--max-pixels must be at least 1");
    return pixels;
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, Options& options)
{
    CLI::App app{"teqvis: what the renderer and a material editor see of a CgFX effect"};
    app.require_subcommand(1);
    app.set_version_flag("--version", versionText());
    app.footer(exitStatusText);
    // CLI11 holds references to these locals and fills them during app.parse, so they have to live
    // in this function and not in a helper that has returned.
    LightChoice lights;
    std::string maxPixels;

    auto* inspect = app.add_subcommand("inspect", "generate an effect and print its techniques, "
                                                  "parameters, bound handles and light slots");
    // Inspect, texture and reflect collect into inputs, the other commands into input; a single
    // collected file is copied over to input after parsing.
    inspect->add_option("EFFECT", options.inputs,
                        "effect files, - for standard input (default: a bundled example)");
    addLightOptions(*inspect, lights);
    inspect->add_option("--technique", options.technique, "technique to select, by name or index");
    addAssignments(*inspect, options);
    inspect->add_flag("--json", options.json, "print one JSON document (an array for several effects)");
    addIncludeOption(*inspect, options);

    auto* source = app.add_subcommand("source", "print the completed source that is compiled");
    source->add_option("EFFECT", options.input, "effect file, - for standard input")->required();
    addLightOptions(*source, lights);
    addIncludeOption(*source, options);

    auto* save = app.add_subcommand("save", "save a material file (the shader stream)");
    save->add_option("EFFECT", options.input, "effect file, - for standard input")->required();
    save->add_option("-o,--output", options.output, "material file to write, - for standard output")
        ->required();
    addAssignments(*save, options);
    addIncludeOption(*save, options);

    auto* load = app.add_subcommand("load", "restore a material file and inspect it");
    load->add_option("FILE", options.input, "material file, - for standard input")->required();
    load->add_flag("--json", options.json, "print one JSON document");
    addIncludeOption(*load, options);

    auto* texture = app.add_subcommand("texture", "read an SGI image; write a PNG or print its size");
    texture->add_option("IMAGE", options.inputs, "SGI image files, - for standard input")->required();
    texture->add_option("-o,--output", options.output, "PNG file to write (one image), - for standard output");
    texture->add_flag("--info", options.info,
                      "print dimension, width, height, channels, bytes per channel and compression");
    texture->add_flag("--json", options.json, "print the information as JSON (an array for several images)");
    // Kept as text because "WxH" is no number; pixelCountOf reads it after the parse.
    texture->add_option("--max-pixels", maxPixels, "decode images of at most N pixels, or WxH (default 8192x8192)");

    auto* render = app.add_subcommand("render", "draw the effect on a mesh into a PNG (headless OpenGL)");
    render->add_option("EFFECT", options.input, "effect file")->required();
    render->add_option("-o,--output", options.output, "PNG file to write");
    addLightOptions(*render, lights);
    render->add_option("--technique", options.technique, "technique to draw, by name or index");
    addAssignments(*render, options);
    addIncludeOption(*render, options);
    render->add_option("--size", options.render.size, "image size WxH (default 256x256)");
    render->add_option("--mesh", options.render.mesh, "sphere, plane, cube or a Wavefront .obj file");
    render->add_option("--camera", options.render.camera, "orbit camera: yaw,pitch[,distance] (degrees)");
    render->add_option("--background", options.render.background, "clear colour r,g,b[,a] in 0..1");
    render->add_option("--frames", options.render.frames, "draw N frames and print their times (benchmarks)");
    render->add_flag("--glsl", options.render.glsl, "print the GLSL of every program of the technique");

    auto* edit = app.add_subcommand("edit", "edit the material in the browser, with a live preview");
    edit->add_option("EFFECT", options.input, "effect or material file (default: a bundled example)");
    addLightOptions(*edit, lights);
    // -I also names where texture files are found.
    addIncludeOption(*edit, options);
    // A port outside the range becomes a CLI11 validation error and so takes the same path as
    // other parse errors.
    edit->add_option("--port", options.edit.port, "port on 127.0.0.1 (default 0: a free one)")
        ->check(CLI::Range(0, 65535));
    edit->add_flag("--no-open", options.edit.noOpen, "print the address only; start no browser");
    edit->add_option("--mesh", options.edit.mesh, "sphere, plane, cube or a Wavefront .obj file");

    auto* reflect = app.add_subcommand("reflect", "print the Cg runtime's reflection of effects, "
                                                  "without the library");
    reflect->add_option("EFFECT", options.inputs, "effect files, - for standard input")->required();
    reflect->add_flag("--no-states", options.noStates, "compile without the OpenGL states registered");

    // Only inspect gets --verbose as well. Render, edit and reflect get neither flag, so their
    // verbosity stays Normal.
    addVerbosity(*inspect, options, true);
    for (CLI::App* command : {load, save, texture}) addVerbosity(*command, options, false);
    // An empty filter makes CLI11 return every registered subcommand; the overload without
    // arguments would give those already parsed, which are none at this point.
    for (CLI::App* command : app.get_subcommands({})) {
        command->footer(exitStatusText);
    }

    // Taken from the raw arguments because the handlers below need the command even when app.parse
    // throws halfway.
    std::string command = commandWord(argc, argv);
    std::string helpCommand = command.empty() ? "teqvis --help" : "teqvis " + command + " --help";
    try {
        // An empty first argument also lands here: its first character is the terminator, not a
        // dash.
        if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1]))
            throw UserError(std::string("unknown command '") + argv[1] +
                            "' (use inspect, source, save, load, texture, render, reflect or edit)");
        if (std::string option = unknownLeadingOption(argc, argv); !option.empty())
            throw UserError("unknown option '" + option + "' (see teqvis --help)");
        app.parse(argc, argv);
        // Conversion waits until the parse has succeeded, yet stays inside the try so that its
        // UserErrors are caught below.
        options.lightModel = lightModelOf(lights);
        if (!maxPixels.empty()) options.maxPixels = pixelCountOf(maxPixels);
    } catch (const CLI::CallForHelp& help) {
        // Help and version requests reach us as exceptions derived from CLI::ParseError, so they
        // are caught ahead of it; after it they would be reported as mistakes. app.exit prints the
        // text and gives the status.
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::cerr << "teqvis: " << error.what() << " (see " << helpCommand << ")\n";
        return ExitUserError;
    } catch (const UserError& error) {
        std::cerr << "teqvis: " << error.what();
        // Without a command the hint is left out: the unknown-command message already lists the
        // choices, and the unknown-option one names teqvis --help itself.
        if (!command.empty()) std::cerr << " (see " << helpCommand << ")";
        std::cerr << "\n";
        return ExitUserError;
    }
    // runEachInput calls the command directly when at most one file is named, and the command then
    // reads input, not inputs.
    if (options.inputs.size() == 1) options.input = options.inputs.front();
    // A subcommand converts to true when it was parsed. Several images with one -o would all be
    // written to the same place.
    if (*texture && options.inputs.size() > 1 && !options.output.empty()) {
        std::cerr << "teqvis: -o writes one PNG: give one image (see teqvis texture --help)\n";
        return ExitUserError;
    }

    // Exactly one subcommand was parsed, so the last else can only mean texture.
    if (*inspect) options.command = Options::Command::Inspect;
    else if (*source) options.command = Options::Command::Source;
    else if (*save) options.command = Options::Command::Save;
    else if (*load) options.command = Options::Command::Load;
    else if (*render) options.command = Options::Command::Render;
    else if (*reflect) options.command = Options::Command::Reflect;
    else if (*edit) options.command = Options::Command::Edit;
    else options.command = Options::Command::Texture;
    // Without -o the texture command tells what it read.
    if (options.command == Options::Command::Texture && options.output.empty()) options.info = true;
    return std::nullopt;
}
