#pragma once

#include <optional>

#include "CommandLine.h"
#include "Inspection.h"

class TEQShader;

// The commands of teqvis. Each returns the exit status; failures the user
// can act on are thrown as UserError, compile failures as CompileFailure.
int runInspect(const Options& options);
int runSource(const Options& options);
int runSave(const Options& options);
int runLoad(const Options& options);
int runTexture(const Options& options);
int runReflect(const Options& options);
int runRender(const Options& options);
int runEdit(const Options& options);

// Prints what inspect prints, as text or JSON, for a generated shader whose
// effect came from the location given; its warnings go to standard error.
void printShaderReport(const Options& options, TEQShader& shader,
                       const std::optional<Inspection::Location>& location = std::nullopt);

