#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <Cg/cg.h>

#include "check/StateRegistry.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// A runtime context: its state catalogue, the listing of its last compile,
// its effects and the parameters created in it, and the definitions of the
// user types its effects declared (for cgCreateParameter).
class Context {
public:
    std::uintptr_t handle = 0;
    StateRegistry states;
    CGenum autoCompile = CG_COMPILE_IMMEDIATE;
    bool hasListing = false;
    std::string listing;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::unique_ptr<ParameterObject>> parameters;  // created roots
    // by number; a later effect's definition of a name replaces the earlier
    UserTypeTable<std::shared_ptr<const UserType>> userTypes{UserTypeTable<std::shared_ptr<const UserType>>::Key::Number};
    std::vector<std::uintptr_t> stateHandles;  // of states handed out by cgCreateState
    bool manageTextures = true;                // cgGLSetManageTextureParameters
    TypeNames typeNames;  // user type names of its effects, for as long as it lives
};

// Gives handles to an object tree and links siblings; the reverse on destroy.
void registerEffect(Effect& effect);
void registerParameterTree(ParameterObject& p);
// Returns the number of handles it freed.
std::size_t unregisterParameterTree(ParameterObject& p);
// Sub-parameters of an effect's parameter were unregistered before the
// effect is: `count` of its recorded handles are stale.
void noteDroppedHandles(Effect& effect, std::size_t count);
void destroyEffectObjects(Effect& effect);
// Drops every connection of p and of its sub-parameters.
void disconnectTree(ParameterObject& p);

// Follows connections to the parameter that gives p its value and shape.
ParameterObject* effectiveParameter(ParameterObject* p);

// A parameter by path ("name", "s.member", "arr[2].x"), following
// connections at every step as cgGetNamedEffectParameter does; null when
// the path names nothing.
ParameterObject* findEffectParameter(Effect& effect, std::string_view path);

// The callback ParameterTree uses to give lazily made children handles.
void onParameterMade(ParameterObject& p, void* user);

}  // namespace cgfx
