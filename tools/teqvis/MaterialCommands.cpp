#include <TEQVisShader.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "Commands.h"
#include "EffectLoader.h"
#include "LogDirectory.h"
#include "ParameterAssignment.h"
#include "ToolFailure.h"

int runSave(const Options& options)
{
    std::vector<ParameterAssignment> assignments;
    for (const auto& text : options.assignments) assignments.push_back(parseAssignment(text));
    // Compilation runs in the effect's directory: fix the output's place first.
    std::string output = std::filesystem::absolute(options.output).string();
    prepareLogDirectory();

    TEQShader shader;
    generateEffect(shader, options.input, 0);
    for (const auto& assignment : assignments) applyAssignment(shader, assignment);

    TEQFileStreamer streamer(output.c_str(), TEQFileStreamer::Write);
    if (!streamer.IsOpen()) throw UserError(options.output + ": cannot create the material file");
    shader.Stream(streamer);
    if (!streamer.Close()) throw UserError(options.output + ": writing the material file failed");
    std::cout << "saved " << options.input << " (" << shader.getNumParameters() - 1
              << " parameters) to " << options.output << '\n';
    return ExitSuccess;
}

int runLoad(const Options& options)
{
    prepareLogDirectory();
    TEQFileStreamer streamer(options.input.c_str(), TEQFileStreamer::Read);
    if (!streamer.IsOpen()) throw UserError(options.input + ": cannot open the material file");

    TEQShader shader;
    shader.UnStream(streamer);
    if (streamer.Failed() || streamer.Remaining() != 0)
        throw UserError(options.input + ": not a material file (truncated, corrupt or of another kind)");
    TEQShaderEffect* effect = shader.GetEffect();
    if (!effect) throw UserError(options.input + ": the material names no effect");
    if (!isCompiled(shader)) {
        const char* name = effect->GetName();
        throw compileFailureOf(shader, name && *name ? name : options.input);
    }
    printShaderReport(options, shader);
    return ExitSuccess;
}
