// What a renderer sets on an effect before it draws: the bound handles, then
// the shader's values.
#include "RenderFeed.h"

#include <TEQVisShader.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "SceneLights.h"

namespace {

// The number of floats a numeric parameter holds: rows x columns, so 1 for
// a scalar; 0 for anything else (structures, samplers, arrays).
int componentCount(CGparameter parameter)
{
    // A null handle counts as 0 components, and the setters below skip a parameter with 0
    // components. The feed functions can therefore pass every handle without testing first whether
    // the effect has it.
    if (!parameter) return 0;
    CGtype type = cgGetParameterType(parameter);
    if (type == CG_ARRAY || type == CG_STRUCT) return 0;
    int rows = cgGetParameterRows(parameter), columns = cgGetParameterColumns(parameter);
    // A float3 gives 1 x 3 = 3 and a float4x4 gives 16, which is how setVector tells vectors from
    // matrices.
    return rows > 0 && columns > 0 ? rows * columns : 0;
}

// Sets up to four components; the parameter keeps its other components at 0.
void setVector(CGparameter parameter, std::array<float, 4> values)
{
    int count = componentCount(parameter);
    // The count passed on is the parameter's own size, so a float3 takes the first three values
    // and drops the fourth. A float4x4, with 16 components, is left alone.
    if (count == 0 || count > 4) return;
    cgSetParameterValuefr(parameter, count, values.data());
}

void setScalar(CGparameter parameter, float value) { setVector(parameter, {value, 0, 0, 0}); }

// The fourth component is 1, so a float4 position is moved by the translation of a 4x4 matrix;
// setDirection uses 0, so that directions are only turned and scaled.
void setPoint(CGparameter parameter, const std::array<float, 3>& p) { setVector(parameter, {p[0], p[1], p[2], 1}); }

void setDirection(CGparameter parameter, const std::array<float, 3>& d)
{
    setVector(parameter, {d[0], d[1], d[2], 0});
}

void setColour(CGparameter parameter, const std::array<float, 3>& c) { setVector(parameter, {c[0], c[1], c[2], 1}); }

// A float4x4 as it is; a smaller matrix takes its upper-left corner.
void setMatrix(CGparameter parameter, const Matrix4& matrix)
{
    if (!parameter || componentCount(parameter) == 0) return;
    int rows = cgGetParameterRows(parameter), columns = cgGetParameterColumns(parameter);
    if (rows == 4 && columns == 4) {
        cgSetMatrixParameterfr(parameter, matrix.m.data());
        return;
    }
    // A row or column count of 1 is a vector or scalar, not a matrix, and is left untouched. More
    // than 4 would read outside the Matrix4 and overrun corner.
    if (rows > 4 || columns > 4 || rows < 2 || columns < 2) return;
    // Packed row by row with the parameter's own width, not 4: in a float3x3, row 1 column 0 lands
    // at corner[3]. The nine values of the rotation and scale go in, without the translation.
    float corner[16];
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) corner[row * columns + column] = matrix.at(row, column);
    cgSetParameterValuefr(parameter, rows * columns, corner);
}

int kindOf(const LightSlot& slot)
{
    // A kind inside the enum's range is kept. Any other value falls through to the guess from the
    // slot's handles.
    if (slot.kind >= TEQ_LIGHT_POINT && slot.kind <= TEQ_LIGHT_DIRECTIONAL) return slot.kind;
    return slot.LightPos ? TEQ_LIGHT_POINT : TEQ_LIGHT_DIRECTIONAL;
}

bool hasHandles(const LightSlot& slot)
{
    // One of these handles is enough for feedLight to fill the whole slot.
    return slot.LightPos || slot.LightDir || slot.LightColor || slot.LightDiffuse || slot.lightI_SCos_SExp;
}

void feedLight(const LightSlot& slot, const SceneLight& light)
{
    const std::array<float, 3> black = {0, 0, 0};
    setPoint(slot.LightPos, light.position);
    setDirection(slot.LightDir, light.direction);
    setDirection(slot.LightUp, light.up);
    setDirection(slot.LightRight, light.right);
    // The lights add no ambient of their own; the ambient values come from feedMaterial.
    setColour(slot.LightAmbient, black);
    setColour(slot.LightDiffuse, light.colour);
    setColour(slot.LightSpecular, light.colour);
    setColour(slot.LightColor, light.colour);
    setColour(slot.LightColorSpec, light.colour);
    // No attenuation with distance: the previews keep their brightness
    // whatever the light's distance.
    setScalar(slot.LightAxialFalloffStart, 0.0f);
    setScalar(slot.LightAxialFalloffEnd, 100.0f);
    // In a shader that divides by constant + linear * d + quadratic * d * d, these three values
    // give 1 at every distance d.
    setScalar(slot.LightAxialFalloffConstant, 1.0f);
    setScalar(slot.LightAxialFalloffLinear, 0.0f);
    setScalar(slot.LightAxialFalloffQuadratic, 0.0f);
    // The cones go in as half angles in radians: sceneLight's 14 and 24 degrees are about 0.244
    // and 0.419. The packed handle at the end takes the cosine of the outer one instead, about
    // 0.914.
    setScalar(slot.LightRadialInnerCone, light.innerCone);
    setScalar(slot.LightRadialOuterCone, light.outerCone);
    setScalar(slot.LightRadialFalloffExponent, light.falloffExponent);
    setScalar(slot.LightAreaType, 0.0f);
    setScalar(slot.LightAreaStatus, 0.0f);
    setScalar(slot.LightCastShadowFlag, 0.0f);
    setMatrix(slot.LightShadowMapMatrix, Matrix4::identity());
    // Intensity, cosine of the spot's cone, spot exponent.
    setVector(slot.lightI_SCos_SExp, {1.0f, std::cos(light.outerCone), light.falloffExponent, 0.0f});
}

}  // namespace

void feedTransforms(TEQShaderEffect& effect, const SceneTransforms& t)
{
    // The rightmost matrix applies first to a column vector: world, then view, then projection in
    // the last product. Swapping the factors would move the mesh in the wrong space.
    const Matrix4 worldView = t.view * t.world;
    setMatrix(effect._world, t.world);
    setMatrix(effect._worldI, t.world.inverted());
    // The inverse transpose keeps normals perpendicular under uneven scaling: where the world
    // matrix doubles x, a normal's x is halved.
    setMatrix(effect._worldIT, t.world.inverted().transposed());
    setMatrix(effect._view, t.view);
    setMatrix(effect._viewI, t.view.inverted());
    setMatrix(effect._viewIT, t.view.inverted().transposed());
    setMatrix(effect._projection, t.projection);
    setMatrix(effect._worldView, worldView);
    setMatrix(effect._worldViewI, worldView.inverted());
    setMatrix(effect._worldViewIT, worldView.inverted().transposed());
    setMatrix(effect._worldViewProjection, t.projection * worldView);
}

void feedLights(TEQShaderEffect& effect)
{
    for (int i = 0; i < kTEQMaxLights; ++i) {
        // The slot's index also picks the placement and colour, so slot 2 keeps the third light's
        // place even when slot 1 has no handles and is skipped.
        const LightSlot& slot = effect._lightSlots[i];
        if (hasHandles(slot)) feedLight(slot, sceneLight(i, kindOf(slot)));
    }
}

void feedMaterial(TEQShaderEffect& effect)
{
    setColour(effect._globalAmbientColor, {0.15f, 0.15f, 0.15f});
    setColour(effect._ambient, {0.1f, 0.1f, 0.1f});
    setColour(effect._diffuse, {0.8f, 0.8f, 0.8f});
    setColour(effect._specular, {1.0f, 1.0f, 1.0f});
    setScalar(effect._ambientCoeff, 1.0f);
    setScalar(effect._diffuseCoeff, 1.0f);
    setScalar(effect._specularCoeff, 1.0f);
    setScalar(effect._emissiveCoeff, 0.0f);
    setScalar(effect._transparencyCoeff, 0.0f);  // opaque
    setScalar(effect._shininessCoeff, 32.0f);
    setScalar(effect._powerCoeff, 32.0f);
    // The switch follows whether the effect has a diffuse texture handle, not whether an image has
    // been loaded for it.
    setScalar(effect._useDiffuseTexture, effect._diffuseTexture ? 1.0f : 0.0f);
    setScalar(effect._diffuseTextureFunction, 0.0f);
    setScalar(effect._diffuseTextureMappingFunction, 0.0f);
}

void feedShaderValues(TEQShader& shader)
{
    TEQShaderParameters* parameters = shader.GetParameters();
    if (!parameters) return;
    // Index i names both the shader's value and its Cg parameter, so the two numberings must
    // agree.
    for (int i = 1; i < shader.getNumParameters(); ++i) {
        CGparameter parameter = parameters->GetParameter(i);
        // Cleared for each parameter, so that a float fills only the first component and nothing
        // is carried over from the colour before it.
        std::array<float, 4> values = {0, 0, 0, 0};
        switch (shader.getParameterType(i)) {
        case TEQShaderParameterFloat:
            shader.getParameterFloat(i, values[0]);
            setVector(parameter, values);
            break;
        case TEQShaderParameterColor:
            shader.getParameterColor(i, values[0], values[1], values[2], values[3]);
            setVector(parameter, values);
            break;
        default: break;
        }
    }
}
