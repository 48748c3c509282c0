// The orbit camera of teqvis render.
#include "Camera.h"

#include <cmath>
#include <numbers>

#include "NumberList.h"
#include "ToolFailure.h"

namespace {

// Turns yaw, pitch and distance into the matrices of a camera aimed at the origin. Angles are kept
// in degrees and converted just before use; view() builds on the position from eye().
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

Camera Camera::parse(const std::string& text)
{
    auto numbers = parseNumberList(text);
    if (!numbers || numbers->size() < 2 || numbers->size() > 3)
        throw UserError("--camera: '" + text + "' is not yaw,pitch[,distance] (degrees, then units)");
    Camera camera;
    camera.yaw = (*numbers)[0];
    camera.pitch = (*numbers)[1];
    if (numbers->size() == 3) camera.distance = (*numbers)[2];
    // The negated comparison also refuses NaN, for which every ordering test is false.
    if (!(camera.distance > 0.0f)) throw UserError("--camera: the distance must be positive");
    return camera;
}

std::array<float, 3> Camera::eye() const
{
    float y = radians(yaw), p = radians(pitch);
    // Yaw 0 and pitch 0 give (0, 0, distance); yaw 90 moves the eye to +x.
    return {distance * std::cos(p) * std::sin(y), distance * std::sin(p), distance * std::cos(p) * std::cos(y)};
}

// The other up vector takes over within about 0.006 degrees of a pole.
Matrix4 Camera::view() const
{
    // Straight above or below, y cannot be the up direction.
    std::array<float, 3> up = std::fabs(std::cos(radians(pitch))) < 1e-4f ? std::array<float, 3>{0, 0, -1}
                                                                          : std::array<float, 3>{0, 1, 0};
    return Matrix4::lookAt(eye(), {0, 0, 0}, up);
}

Matrix4 Camera::projection(float aspect) const
{
    return Matrix4::perspective(radians(fovY), aspect, 0.05f, 100.0f);
}
