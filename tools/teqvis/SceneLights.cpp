// Where teqvis render puts each light of the light model.
#include "SceneLights.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float lightDistance = 4.0f;

// Azimuth and elevation (degrees) of light i: first light front right and
// high, the next ones spread around.
constexpr float placements[8][2] = {{35, 40}, {-60, 30}, {100, 10}, {-150, -20},
                                    {170, 50}, {-20, -35}, {60, -50}, {-110, 60}};

constexpr std::array<float, 3> colours[8] = {{1.0f, 0.96f, 0.9f}, {0.45f, 0.6f, 1.0f}, {1.0f, 0.55f, 0.35f},
                                             {0.5f, 1.0f, 0.55f}, {0.9f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.5f},
                                             {0.5f, 1.0f, 1.0f}, {1.0f, 0.7f, 0.8f}};

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::array<float, 3> normalized(std::array<float, 3> v)
{
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (float& c : v) c /= length;
    return v;
}

}  // namespace

SceneLight sceneLight(int index, int kind)
{
    SceneLight light;
    light.kind = kind;
    int slot = index & 7;
    float azimuth = radians(placements[slot][0]), elevation = radians(placements[slot][1]);
    light.position = {lightDistance * std::cos(elevation) * std::sin(azimuth), lightDistance * std::sin(elevation),
                      lightDistance * std::cos(elevation) * std::cos(azimuth)};
    light.direction = normalized({-light.position[0], -light.position[1], -light.position[2]});
    light.right = normalized(cross(light.direction, {0, 1, 0}));
    light.up = cross(light.right, light.direction);
    light.colour = colours[slot];
    // The mesh fits in the unit sphere: seen from the light it spans
    // asin(1 / 4), about 14.5 degrees.
    light.innerCone = radians(14.0f);
    light.outerCone = radians(24.0f);
    return light;
}
