// teqvis inspect: generating each effect and printing what the renderer and an
// editor see of it.
#include <TEQVisShader.h>

#include <iostream>
#include <vector>

#include "Commands.h"
#include "EffectLoader.h"
#include "EffectLocation.h"
#include "Inspection.h"
#include "JsonOutput.h"
#include "JsonPrinter.h"
#include "LogDirectory.h"
#include "Messages.h"
#include "ParameterAssignment.h"
#include "StandardStreams.h"
#include "TextPrinter.h"

namespace {

// Takes one effect from its name to a printed report. runInspect parses the assignments, falls
// back to the bundled example when no input is given, reads and compiles the effect, then selects
// the technique and applies the assignments, so the report shows the values after those changes.
// printShaderReport gathers the data once and hands it to either the JSON or the text printer.
const char* foundText(EffectLocation::Found found)
{
    switch (found) {
    case EffectLocation::Found::AsGiven: return "as given";
    case EffectLocation::Found::StartupPath: return "TEQStartupPath";
    case EffectLocation::Found::GraphicPath: return "TEQGraphicPath";
    default: return "nowhere";
    }
}

// Where the library's search found the effect (or standard input).
Inspection::Location effectLocation(const std::string& name, const EffectLocation& location)
{
    // The file is left empty for standard input, and runInspect then leaves the path out of its
    // note.
    if (isStandardStream(name)) return {"standard input", ""};
    // A name found as given is its own best description.
    if (location.found == EffectLocation::Found::AsGiven) return {foundText(location.found), name};
    return {foundText(location.found), location.file};
}

}  // namespace

// inspect knows nothing of the file search, so the location is added here; a caller with none to
// show passes an empty optional.
void printShaderReport(const Options& options, TEQShader& shader,
                       const std::optional<Inspection::Location>& location)
{
    Inspection inspection = inspect(shader);
    inspection.location = location;
    for (const auto& warning : inspection.warnings) warn(options, inspection.effect + ": " + warning);
    if (options.json) writeJson(std::cout, inspectionJson(inspection));
    else printInspection(std::cout, inspection);
}

int runInspect(const Options& options)
{
    std::vector<ParameterAssignment> assignments;
    // Parsing needs only the text, so it comes before any effect is read; applying needs the
    // compiled shader and waits until after compileEffect.
    for (const auto& text : options.assignments) assignments.push_back(parseAssignment(text));
    std::string effect = options.input.empty() ? bundledExample() : options.input;
    std::string logDirectory = prepareLogDirectory();

    TEQShader shader;
    Inspection::Location location = effectLocation(effect, readEffect(shader, effect));
    // Both notes come before compileEffect, so they are already given if it throws.
    note(options, effect + ": found " + location.found + (location.file.empty() ? "" : ": " + location.file));
    note(options, "compile log directory: " + (logDirectory.empty() ? "none" : logDirectory));
    compileEffect(shader, effect, options.lightModel);
    if (!options.technique.empty()) selectTechnique(shader, options.technique);
    for (const auto& assignment : assignments) applyAssignment(shader, assignment);
    printShaderReport(options, shader, location);
    return ExitSuccess;
}
