/*
 * Declares the plain-text reports for an inspection, a failed compile and an image, written to the
 * caller's stream.
 */
#pragma once

#include <ostream>

#include "Inspection.h"
#include "ToolFailure.h"

struct TextureInfo;

// Human-readable output of teqvis.
void printInspection(std::ostream& out, const Inspection& inspection);
void printCompileFailure(std::ostream& out, const CompileFailure& failure);
void printTextureInfo(std::ostream& out, const TextureInfo& info);
