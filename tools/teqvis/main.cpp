// teqvis: points the library at an effect and shows what the renderer and
// a material editor would see.
#include <TEQVisShader.h>

#include <exception>
#include <iostream>

#include "CommandLine.h"
#include "EffectLoader.h"
#include "Commands.h"
#include "EachInput.h"
#include "JsonOutput.h"
#include "JsonPrinter.h"
#include "TextPrinter.h"
#include "ToolFailure.h"

namespace {

int runCommand(const Options& options)
{
    switch (options.command) {
    case Options::Command::Inspect: return runInspect(options);
    case Options::Command::Source: return runSource(options);
    case Options::Command::Save: return runSave(options);
    case Options::Command::Load: return runLoad(options);
    case Options::Command::Texture: return runTexture(options);
    case Options::Command::Render: return runRender(options);
    case Options::Command::Reflect: return runReflect(options);
    case Options::Command::Edit: return runEdit(options);
    }
    return ExitUserError;
}

int runReportingFailures(const Options& options)
{
    try {
        useIncludeDirectories(options.includeDirectories);
        return runCommand(options);
    } catch (const CompileFailure& failure) {
        if (options.json) writeJson(std::cout, compileFailureJson(failure));
        printCompileFailure(std::cerr, failure);
        return ExitCompileFailure;
    } catch (const UserError& error) {
        std::cerr << "teqvis: " << error.what() << '\n';
        return ExitUserError;
    } catch (const std::exception& error) {
        // File system and memory failures of the tool itself.
        std::cerr << "teqvis: " << error.what() << '\n';
        return ExitUserError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (auto status = parseCommandLine(argc, argv, options)) return *status;
    int status = runEachInput(options, runReportingFailures);
    // Every shader is gone by now: carry out the texture releases they left.
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    return status;
}
