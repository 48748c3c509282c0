// The OpenGL state that `glstate` reads, by member path, with its types.
#include "type/Glstate.h"

#include <array>

namespace cgfx {

namespace {

// Gives the type of a glstate member from its path. glstateMemberType tries the matrix names
// first, then the three families put together from a prefix and a last word, then this list.
// Matching is on the whole path, so a prefix such as "light[]" yields the empty type and the
// caller can go on extending it.
constexpr std::array<std::string_view, 20> kVectorMembers = {
    "light[].ambient", "light[].diffuse", "light[].specular", "light[].position",
    "light[].attenuation", "light[].half", "light[].spot.direction", "lightmodel.ambient",
    "lightmodel.scenecolor", "lightmodel.front.scenecolor", "lightmodel.back.scenecolor",
    "fog.color", "fog.params", "clip[].plane", "point.size", "point.attenuation",
    "material.ambient", "material.diffuse", "material.specular", "material.emission",
};

bool isMatrixMember(std::string_view path)
{
    if (path.substr(0, 7) != "matrix.") return false;
    path.remove_prefix(7);
    // At most one form is dropped: matrix.mvp and matrix.inverse.mvp pass,
    // matrix.inverse.transpose.mvp does not.
    for (std::string_view form : {"inverse.", "transpose.", "invtrans."})
        if (path.substr(0, form.size()) == form) {
            path.remove_prefix(form.size());
            break;
        }
    return path == "mvp" || path == "projection" || path == "modelview[]" || path == "texture[]" ||
           path == "program[]";
}

bool isMaterialMember(std::string_view path)
{
    for (std::string_view side : {"material.", "material.front.", "material.back."}) {
        if (path.substr(0, side.size()) != side) continue;
        const std::string_view rest = path.substr(side.size());
        // A mismatch must not end the search: "material.front.ambient" also begins with
        // "material.", where the rest "front.ambient" matches nothing, and only the next side
        // accepts it.
        if (rest == "ambient" || rest == "diffuse" || rest == "specular" || rest == "emission" ||
            rest == "shininess")
            return true;
    }
    return false;
}

bool isLightProductMember(std::string_view path)
{
    for (std::string_view side : {"lightprod[].front.", "lightprod[].back."}) {
        if (path.substr(0, side.size()) != side) continue;
        const std::string_view rest = path.substr(side.size());
        return rest == "ambient" || rest == "diffuse" || rest == "specular";
    }
    return false;
}

bool isTexgenMember(std::string_view path)
{
    for (std::string_view plane : {"texgen[].eye.", "texgen[].object."}) {
        if (path.substr(0, plane.size()) != plane) continue;
        const std::string_view rest = path.substr(plane.size());
        return rest == "s" || rest == "t" || rest == "r" || rest == "q";
    }
    return false;
}

}  // namespace

Ty glstateMemberType(std::string_view path)
{
    if (isMatrixMember(path)) return Ty{TypeRef{BaseType::Float, 4, 4, -1}};
    bool vector = isMaterialMember(path) || isLightProductMember(path) || isTexgenMember(path);
    for (std::string_view m : kVectorMembers) vector = vector || m == path;
    // Each value that is not a matrix is a float4, material.shininess and point.size included.
    return vector ? vectorTy(BaseType::Float, 4) : Ty{};
}

}  // namespace cgfx
