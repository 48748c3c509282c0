#include <TEQVisShader.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "Commands.h"
#include "EffectLoader.h"
#include "LogDirectory.h"
#include "OutputFile.h"
#include "ParameterAssignment.h"
#include "TextureRelocations.h"
#include "ToolFailure.h"

namespace {

// The number of values in a material file's parameter-set record: its
// names, then the count of its values.
int savedValueCount(const std::string& material)
{
    TEQFileStreamer streamer(material.c_str(), TEQFileStreamer::Read);
    int names = 0;
    streamer.ReadInt(names);
    for (int i = 0; i < names && !streamer.Failed(); ++i) {
        char* name = nullptr;
        streamer.ReadString(name);
        std::free(name);
    }
    int values = 0;
    streamer.ReadInt(values);
    return streamer.Failed() ? 0 : values;
}

std::string valuesText(int count)
{
    return std::to_string(count) + (count == 1 ? " saved value" : " saved values");
}

}  // namespace

int runSave(const Options& options)
{
    std::vector<ParameterAssignment> assignments;
    for (const auto& text : options.assignments) assignments.push_back(parseAssignment(text));
    // Compilation runs in the effect's directory: fix the output's place first.
    std::string output = std::filesystem::absolute(options.output).string();
    prepareLogDirectory();

    TEQShader shader;
    EffectLocation location = generateEffect(shader, options.input, 0);
    refuseOverwritingInput(location.file, output);
    for (const auto& assignment : assignments) applyAssignment(shader, assignment);

    // The whole material is made in memory, then written all at once: a
    // failed write leaves any file already there as it was.
    TextureRelocations moves;
    TEQMemoryStreamer streamer;
    shader.Stream(streamer);
    try {
        if (streamer.Failed()) throw UserError(options.output + ": the material could not be made (out of memory)");
        replaceFile(output, streamer.Buffer(), "material file");
    } catch (const UserError& error) {
        std::string stranded = moves.moveBack();
        if (stranded.empty()) throw;
        throw UserError(std::string(error.what()) + "; these textures could not be moved back:\n" + stranded);
    }
    moves.print(std::cout);
    std::cout << "saved " << options.input << " (" << shader.getNumParameters() - 1
              << " parameters) to " << options.output << '\n';
    return ExitSuccess;
}

int runLoad(const Options& options)
{
    prepareLogDirectory();
    TEQFileStreamer streamer(options.input.c_str(), TEQFileStreamer::Read);
    if (!streamer.IsOpen()) throw UserError(options.input + ": cannot open the material file");

    TextureRelocations relocations;
    TEQShader shader;
    shader.UnStream(streamer);
    if (streamer.Failed() || streamer.Remaining() != 0)
        throw UserError(options.input + ": not a material file (truncated, corrupt or of another kind)");
    TEQShaderEffect* effect = shader.GetEffect();
    if (!effect) throw UserError(options.input + ": the material names no effect");
    if (!isCompiled(shader)) {
        const char* name = effect->GetName();
        CompileFailure failure = compileFailureOf(shader, name && *name ? name : options.input);
        failure.note = options.input + ": the material's effect did not compile; its " +
                       valuesText(savedValueCount(options.input)) + " were not restored";
        throw failure;
    }
    // JSON goes to the standard output alone.
    relocations.print(options.json ? std::cerr : std::cout);
    printShaderReport(options, shader);
    return ExitSuccess;
}
