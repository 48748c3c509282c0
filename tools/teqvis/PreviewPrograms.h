#pragma once

#include <Cg/cg.h>
#include <nlohmann/json.hpp>

class TEQShader;

// What the browser's preview needs to draw a technique: for each pass its
// GLSL ES programs, their uniform and vertex input layouts, the current
// value of every uniform that an effect parameter feeds, and the pass's
// state assignments.
//
// {"available": bool, "reason": "...", "passes": [{"name", "states": [{"state",
// "value"}], "vertex": PROGRAM, "fragment": PROGRAM}]}, PROGRAM being
// {"source", "uniforms": [{"name", "path", "type", "size", "unit", "semantic",
// "values", "texture", "textures"}], "attributes": [{"name", "semantic",
// "location"}]}. A sampler takes texture unit "unit" and shows file
// "texture"; an array of samplers ("size" > 1) takes consecutive units from
// "unit", element i showing "textures"[i].
//
// The values are those the shader's parameters, the preview's lights and
// the host material put on the effect (fed beforehand); the page itself sets
// the uniforms of the transform semantics from its camera. "available" is
// false, with the reason, when the runtime gives no ES program for a pass.
nlohmann::json previewPrograms(TEQShader& shader, CGtechnique technique);

// Only the uniform values, by pass and domain, for a value change:
// [{"vertex": {glsl-name: values}, "fragment": {...}}].
nlohmann::json previewValues(TEQShader& shader, CGtechnique technique);
