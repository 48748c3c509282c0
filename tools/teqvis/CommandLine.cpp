#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "LightModel.h"
#include "ToolFailure.h"

namespace {

struct LightChoice {
    std::string model;
    std::string lights;
};

void addLightOptions(CLI::App& command, LightChoice& choice)
{
    auto* model = command.add_option("--light-model", choice.model,
                                     "light model: 2 bits per light (1 point, 2 spot, 3 dir)");
    auto* lights = command.add_option("--lights", choice.lights,
                                      "lights in order, e.g. spot,point,dir (at most 8)");
    model->excludes(lights);
}

void addAssignments(CLI::App& command, Options& options)
{
    command.add_option("--set", options.assignments,
                       "NAME=VALUE: a float, a colour r,g,b[,a], or a text")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

bool isCommand(const std::string& word)
{
    for (const char* command : {"inspect", "source", "save", "load", "texture", "render", "edit"})
        if (word == command) return true;
    return false;
}

unsigned int lightModelOf(const LightChoice& choice)
{
    if (!choice.model.empty()) return light_model::fromNumber(choice.model);
    return light_model::fromList(choice.lights);
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, Options& options)
{
    CLI::App app{"teqvis: what the renderer and a material editor see of a CgFX effect"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "teqvis 0.1");
    LightChoice lights;

    auto* inspect = app.add_subcommand("inspect", "generate an effect and print its techniques, "
                                                  "parameters, bound handles and light slots");
    inspect->add_option("EFFECT", options.input, "effect file (default: a bundled example)");
    addLightOptions(*inspect, lights);
    inspect->add_option("--technique", options.technique, "technique to select, by name or index");
    addAssignments(*inspect, options);
    inspect->add_flag("--json", options.json, "print one JSON document");

    auto* source = app.add_subcommand("source", "print the completed source that is compiled");
    source->add_option("EFFECT", options.input, "effect file")->required();
    addLightOptions(*source, lights);

    auto* save = app.add_subcommand("save", "save a material file (the shader stream)");
    save->add_option("EFFECT", options.input, "effect file")->required();
    save->add_option("-o,--output", options.output, "material file to write")->required();
    addAssignments(*save, options);

    auto* load = app.add_subcommand("load", "restore a material file and inspect it");
    load->add_option("FILE", options.input, "material file")->required();
    load->add_flag("--json", options.json, "print one JSON document");

    auto* texture = app.add_subcommand("texture", "read an SGI image; write a PNG or print its size");
    texture->add_option("IMAGE", options.input, "SGI image file")->required();
    texture->add_option("-o,--output", options.output, "PNG file to write");
    texture->add_flag("--info", options.info, "print dimension, width, height and channels");
    texture->add_flag("--json", options.json, "print the information as JSON");

    auto* render = app.add_subcommand("render", "draw the effect on a mesh into a PNG (headless OpenGL)");
    render->add_option("EFFECT", options.input, "effect file")->required();
    render->add_option("-o,--output", options.output, "PNG file to write");
    addLightOptions(*render, lights);
    render->add_option("--technique", options.technique, "technique to draw, by name or index");
    addAssignments(*render, options);
    render->add_option("-I", options.render.includeDirectories, "directory searched by #include (repeatable)")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    render->add_option("--size", options.render.size, "image size WxH (default 256x256)");
    render->add_option("--mesh", options.render.mesh, "sphere, plane, cube or a Wavefront .obj file");
    render->add_option("--camera", options.render.camera, "orbit camera: yaw,pitch[,distance] (degrees)");
    render->add_option("--background", options.render.background, "clear colour r,g,b[,a] in 0..1");
    render->add_flag("--glsl", options.render.glsl, "print the GLSL of every program of the technique");

    auto* edit = app.add_subcommand("edit", "edit the material in the browser, with a live preview");
    edit->add_option("EFFECT", options.input, "effect or material file (default: a bundled example)");
    addLightOptions(*edit, lights);
    edit->add_option("-I", options.edit.searchDirectories, "directory searched for textures (repeatable)")
        ->allow_extra_args(false);
    edit->add_option("--port", options.edit.port, "port on 127.0.0.1 (default 0: a free one)")
        ->check(CLI::Range(0, 65535));
    edit->add_flag("--no-open", options.edit.noOpen, "print the address only; start no browser");
    edit->add_option("--mesh", options.edit.mesh, "sphere, plane, cube or a Wavefront .obj file");

    try {
        if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1]))
            throw UserError(std::string("unknown command '") + argv[1] +
                            "' (use inspect, source, save, load, texture, render or edit)");
        app.parse(argc, argv);
        options.lightModel = lightModelOf(lights);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::cerr << "teqvis: " << error.what() << " (see teqvis --help)\n";
        return ExitUserError;
    } catch (const UserError& error) {
        std::cerr << "teqvis: " << error.what() << "\n";
        return ExitUserError;
    }

    if (*inspect) options.command = Options::Command::Inspect;
    else if (*source) options.command = Options::Command::Source;
    else if (*save) options.command = Options::Command::Save;
    else if (*load) options.command = Options::Command::Load;
    else if (*render) options.command = Options::Command::Render;
    else if (*edit) options.command = Options::Command::Edit;
    else options.command = Options::Command::Texture;
    // Without -o the texture command tells what it read.
    if (options.command == Options::Command::Texture && options.output.empty()) options.info = true;
    return std::nullopt;
}
