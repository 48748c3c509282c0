#pragma once

#include "Matrix4.h"

class TEQShader;
class TEQShaderEffect;

// What a renderer sets on an effect before it draws: the handles that the
// library bound by semantic, then the values of the shader's own parameters.

struct SceneTransforms {
    Matrix4 world;
    Matrix4 view;
    Matrix4 projection;
};

// World, view and projection with their products, inverses and transposes,
// on every matrix handle the effect has.
void feedTransforms(TEQShaderEffect& effect, const SceneTransforms& transforms);

// Each light slot that has handles: its kind's placement (SceneLights) and
// colours, falloffs and cones. A slot without a kind is a point light when
// it has a position, else a directional one.
void feedLights(TEQShaderEffect& effect);

// The host's material for the coefficient and colour handles: a neutral
// grey surface under a dim global ambient light. feedShaderValues runs
// after it, so a handle that is also one of the shader's parameters takes
// the shader's value.
void feedMaterial(TEQShaderEffect& effect);

// The shader's float and colour parameters (index 1 to N) onto their Cg
// parameters; texture names are TextureUploads' business.
void feedShaderValues(TEQShader& shader);
