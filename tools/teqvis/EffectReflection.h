#pragma once

#include <TEQVisShader.h>

#include <vector>

#include "Inspection.h"

// What the runtime's reflection tells of an effect beyond what the
// library's parameter set holds: declared types, semantics, annotations,
// the passes of each technique with their programs and state assignments.

// The annotations of a parameter, in the effect's order.
std::vector<Inspection::Annotation> annotationsOf(CGparameter parameter);

// The passes of a technique, in order.
std::vector<Inspection::Pass> passesOf(CGtechnique technique);

// The declared type of a parameter as the effect spells it ("float3",
// "sampler2D", "float4[3]").
std::string declaredTypeOf(CGparameter parameter);
