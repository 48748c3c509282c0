// teqvis save and load: a shader's material file written, or read back and
// inspected.
#include <TEQVisShader.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "Commands.h"
#include "EffectLoader.h"
#include "LogDirectory.h"
#include "Messages.h"
#include "OutputFile.h"
#include "ParameterAssignment.h"
#include "StandardStreams.h"
#include "TextureRelocations.h"
#include "ToolFailure.h"

namespace {

// A material file, or the bytes of one on standard input ("-"), to be read
// from the start as often as asked.
class MaterialSource {
public:
    explicit MaterialSource(const std::string& input) : _input(input)
    {
        if (!isStandardStream(input)) return;
        std::string bytes = readStandardInput();
        _bytes.assign(bytes.begin(), bytes.end());
    }

    std::unique_ptr<TEQStreamer> open() const
    {
        if (isStandardStream(_input)) return std::make_unique<TEQMemoryStreamer>(_bytes.data(), _bytes.size());
        auto file = std::make_unique<TEQFileStreamer>(_input.c_str(), TEQFileStreamer::Read);
        if (!file->IsOpen()) throw UserError(_input + ": cannot open the material file");
        return file;
    }

    std::string name() const { return isStandardStream(_input) ? standardInputName : _input; }

private:
    std::string _input;
    std::vector<unsigned char> _bytes;
};

// The number of values in a material file's parameter-set record: its
// names, then the count of its values.
int savedValueCount(const MaterialSource& material)
{
    std::unique_ptr<TEQStreamer> opened = material.open();
    TEQStreamer& streamer = *opened;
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
    const bool toStandardOutput = isStandardStream(options.output);
    std::string output = toStandardOutput ? options.output : std::filesystem::absolute(options.output).string();
    prepareLogDirectory();

    TEQShader shader;
    EffectLocation location = generateEffect(shader, options.input, 0);
    if (!toStandardOutput) refuseOverwritingInput(location.file, output);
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
    // Standard output may be the material itself.
    std::ostream& report = toStandardOutput ? std::cerr : std::cout;
    moves.print(report);
    if (reportsProgress(options))
        report << "saved " << options.input << " (" << shader.getNumParameters() - 1 << " parameters) to "
               << (toStandardOutput ? "standard output" : options.output) << '\n';
    return ExitSuccess;
}

int runLoad(const Options& options)
{
    prepareLogDirectory();
    MaterialSource material(options.input);
    const std::string input = material.name();
    std::unique_ptr<TEQStreamer> opened = material.open();
    TEQStreamer& streamer = *opened;

    TextureRelocations relocations;
    TEQShader shader;
    shader.UnStream(streamer);
    if (streamer.Failed() || streamer.Remaining() != 0)
        throw UserError(input + ": not a material file (truncated, corrupt or of another kind)");
    TEQShaderEffect* effect = shader.GetEffect();
    if (!effect) throw UserError(input + ": the material names no effect");
    if (!isCompiled(shader)) {
        const char* name = effect->GetName();
        CompileFailure failure = compileFailureOf(shader, name && *name ? name : input);
        failure.note = input + ": the material's effect did not compile; its " +
                       valuesText(savedValueCount(material)) + " were not restored";
        throw failure;
    }
    // JSON goes to the standard output alone.
    relocations.print(options.json ? std::cerr : std::cout);
    printShaderReport(options, shader);
    return ExitSuccess;
}
