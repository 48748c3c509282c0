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
#include "ParameterAssignment.h"
#include "TextPrinter.h"

void printShaderReport(const Options& options, TEQShader& shader)
{
    Inspection inspection = inspect(shader);
    if (options.json) writeJson(std::cout, inspectionJson(inspection));
    else printInspection(std::cout, inspection);
}

int runInspect(const Options& options)
{
    std::vector<ParameterAssignment> assignments;
    for (const auto& text : options.assignments) assignments.push_back(parseAssignment(text));
    std::string effect = options.input.empty() ? bundledExample() : options.input;
    prepareLogDirectory();

    TEQShader shader;
    generateEffect(shader, effect, options.lightModel);
    if (!options.technique.empty()) selectTechnique(shader, options.technique);
    for (const auto& assignment : assignments) applyAssignment(shader, assignment);
    printShaderReport(options, shader);
    return ExitSuccess;
}
