#pragma once

#include "reflect/EffectModel.h"

namespace cgfx {

// Sub-parameters of a struct or array parameter, made from its type and its
// flattened initial values, one level at a time and only when asked for
// (`makeMembers` for the members of one struct, `element` for one array
// element), so large arrays and deeply nested structs cost nothing until
// walked. `made` is told about every new object (to give it a handle).
class ParameterTree {
public:
    using Made = void (*)(ParameterObject& made, void* user);

    static void makeMembers(ParameterObject& p, Made made, void* user);
    static ParameterObject* element(ParameterObject& array, int index, Made made, void* user);
    static ParameterObject* member(ParameterObject& p, std::string_view name);
    // Calls `visit` on every sub-parameter made so far (depth first).
    template <typename Visit>
    static void forEach(ParameterObject& p, Visit&& visit)
    {
        visit(p);
        for (auto& child : p.children)
            if (child) forEach(*child, visit);
    }
};

}  // namespace cgfx
