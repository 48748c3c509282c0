#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <Cg/cg.h>

#include "ast/Arena.h"
#include "ast/Ast.h"
#include "reflect/ParameterNameIndex.h"
#include "reflect/TypeNumbers.h"
#include "reflect/UserTypeTable.h"
#include "ast/Type.h"
#include "front/FrontExport.h"
#include "emit/ProgramTranslation.h"

namespace cgfx {

// What a compiled effect reports: its parameters with their types, semantics,
// annotations and initial values, its user types, its techniques, passes and
// state assignments. The C API hands these objects out as checked handles;
// `handle` is the value the API gave the object.

struct UserType;

// The full type of a parameter: a built-in or user base and array sizes
// (outermost first; 0 for an unsized dimension).
struct TypeDesc {
    TypeRef base;
    std::shared_ptr<const UserType> user;
    std::vector<int> dims;

    bool isArray() const { return !dims.empty(); }
    TypeDesc element() const
    {
        TypeDesc e{base, user, {}};
        if (dims.size() > 1) e.dims.assign(dims.begin() + 1, dims.end());
        return e;
    }
};

// The names of user types and members, and the semantics, view the text of
// their UserTypeSet. A member of a user type has the type of another type of the
// same set, whose pointer does not own it (a set must not own itself):
// whoever copies a member's type out of the set takes ownership from the
// owner of the enclosing type (ownedMemberType).
struct UserMember {
    std::string_view name;
    std::string_view semantic;  // as reported
    TypeDesc type;
};

struct UserType {
    std::string_view name;
    std::span<const UserMember> members;   // data members in order
    std::uint64_t components = 0;          // scalar components of all members (saturating)
    CGtype number = CG_UNKNOWN_TYPE;
    CGtype parentNumber = CG_UNKNOWN_TYPE; // of the implemented interface
    UserKind kind = UserKind::Struct;
};

// Every user type of one effect, with their members and their texts, in one
// arena: an effect of many small structs makes a few blocks for them, not a
// few allocations per type. The blocks come from the BlockCache, so that
// they take the blocks that the compile has given back (its function
// declarations, dropped after the checks, are kept in blocks of the same
// sizes) and, once the effect is destroyed, serve the next compile on the
// thread instead of going back to the system. The types are handed out as
// pointers that share the ownership of the whole set.
class UserTypeSet {
public:
    explicit UserTypeSet(std::size_t types);
    ~UserTypeSet();
    UserTypeSet(const UserTypeSet&) = delete;
    UserTypeSet& operator=(const UserTypeSet&) = delete;

    UserType& type(std::size_t i) { return _types[i]; }
    // The members of type `i` are given in one go: room for `count` of them,
    // then addMember() for each, then finishMembers(i), which sets the
    // type's members to those added.
    void startMembers(std::size_t count);
    void addMember(UserMember member);
    void finishMembers(std::size_t i);
    // A copy of `text` in the set's arena.
    std::string_view keep(std::string_view text);

private:
    Arena _store;
    UserType* _types = nullptr;
    std::size_t _typeCount = 0;
    // The members of the type being filled.
    UserMember* _run = nullptr;
    std::size_t _runCount = 0;
    std::size_t _runRoom = 0;
};

// The type of `member`, a member of the type that `owner` points to, owned
// along with it.
TypeDesc ownedMemberType(const std::shared_ptr<const UserType>& owner, const UserMember& member);

struct AnnotationObject {
    // From a pool of their own (reflect/EffectObjectPools.cpp).
    CGFX_FRONT_API static void* operator new(std::size_t size);
    CGFX_FRONT_API static void operator delete(void* object, std::size_t size) noexcept;

    std::uintptr_t handle = 0;
    std::string name;
    CGtype type = CG_UNKNOWN_TYPE;
    bool hasString = false;
    std::string text;
    std::vector<float> floats;  // float, int and bool values as floats
    std::vector<int> ints;      // int values
    std::vector<int> bools;     // bool values as 0/1
    AnnotationObject* next = nullptr;
};

struct StateAssignmentObject {
    std::uintptr_t handle = 0;
    std::string state;      // name as written, with its index: "LightPosition[0]"
    std::string value;      // the value as source text
    int index = -1;
    StateAssignmentObject* next = nullptr;
};

class Effect;
class Context;

struct ParameterObject {
    // From a pool of their own (reflect/EffectObjectPools.cpp): a large
    // effect's parameters lie side by side and are destroyed without a
    // free per object.
    CGFX_FRONT_API static void* operator new(std::size_t size);
    CGFX_FRONT_API static void operator delete(void* object, std::size_t size) noexcept;

    std::uintptr_t handle = 0;
    Effect* effect = nullptr;          // owner: an effect ...
    Context* context = nullptr;        // ... or the context (created parameters)
    ParameterObject* parent = nullptr; // struct or array holding this one
    int index = 0;                     // position among its siblings
    std::string name;
    std::string semantic;
    TypeDesc type;
    // Current values of the whole subtree, flattened (the initial values
    // until a setter changes them; a write reaches the made sub-parameters
    // and the enclosing ones); components past the end are zero. Strings
    // keep their text.
    std::vector<double> values;
    bool hasString = false;
    std::string text;
    std::vector<std::unique_ptr<AnnotationObject>> annotations;
    std::vector<std::unique_ptr<StateAssignmentObject>> samplerStates;
    // Struct members, or array elements (made on first use).
    std::vector<std::unique_ptr<ParameterObject>> children;
    bool childrenMade = false;
    // Connections
    ParameterObject* source = nullptr;
    std::vector<ParameterObject*> destinations;
    // cgSetArraySize may size this array: an effect array declared without
    // a size, or an array created in the context.
    bool resizable = false;
    // Samplers: the OpenGL texture name given with cgGLSetTextureParameter.
    unsigned int texture = 0;

    CGtype reportedType() const;   // cgGetParameterType
    CGtype namedType() const;      // cgGetParameterNamedType
    int arraySize() const { return type.isArray() ? type.dims.front() : 0; }
};

struct PassObject;
struct TechniqueObject;

// One `compile` expression of a pass: its profile and entry, and what the
// back end made of it for the specialisation it was translated with.
struct ProgramObject {
    std::uintptr_t handle = 0;
    Effect* effect = nullptr;
    PassObject* pass = nullptr;
    ProgramSite site;
    CGprofile profile = CG_PROFILE_UNKNOWN;
    CGdomain domain = CG_UNKNOWN_DOMAIN;
    std::string profileName;  // as cgGetProfileString names it
    std::string entry;
    bool translated = false;  // a translation was attempted for `specialisation`
    Specialisation specialisation;
    TranslatedProgram program;
    // Strings cgGetProgramString hands out, made when first asked for.
    bool esTranslated = false;
    TranslatedProgram esProgram;
    std::string uniformLines;
    std::string attributeLines;
};

// What cgSetPassState changed, for cgResetPassState to put back.
struct PassRestore {
    std::vector<std::pair<int, int>> states;  // the state appliers used, with the state's index
    std::vector<std::pair<int, unsigned>> textures;  // texture units bound, with their targets
};

// A program state whose value indexes an array of programs
// (`VertexProgram = (shaders[select]);`): one program per element, and the
// index, evaluated from the current parameter values when the pass is set.
struct ProgramChoice {
    int state = 0;                         // among the pass's state assignments
    std::string assignment;                // "VertexProgram = ( shaders [ select ] )", for listings
    std::string index;                     // the index expression as source text
    std::vector<ProgramObject*> elements;  // in array order; the pass owns them
};

struct PassObject {
    std::uintptr_t handle = 0;
    std::string name;
    std::vector<std::unique_ptr<AnnotationObject>> annotations;
    std::vector<std::unique_ptr<StateAssignmentObject>> states;
    PassObject* next = nullptr;
    TechniqueObject* technique = nullptr;
    int index = 0;
    // Every program of the pass, in source order: one per program state, or
    // one per element for a state that indexes an array of programs.
    std::vector<std::unique_ptr<ProgramObject>> programs;
    std::vector<ProgramChoice> choices;
    // Program states whose value the runtime cannot run (neither a program
    // nor NULL).
    std::vector<std::string> unreadPrograms;
    // The programs linked: one per program state (for a choice, the element
    // `linkedSelection` picks), in source order.
    std::vector<ProgramObject*> active;
    std::vector<int> linkedSelection;  // per choice, the element linked
    // The linked OpenGL program (0 before validation or after a failure)
    // and the specialisations its shaders were translated with.
    unsigned int glProgram = 0;
    void* glContext = nullptr;                   // the OpenGL context glProgram belongs to
    std::vector<Specialisation> linkedWith;
    std::vector<std::vector<int>> locations;     // per program, the location of each uniform slot
    PassRestore restore;
};

struct TechniqueObject {
    std::uintptr_t handle = 0;
    std::string name;
    std::vector<std::unique_ptr<AnnotationObject>> annotations;
    std::vector<std::unique_ptr<PassObject>> passes;
    TechniqueObject* next = nullptr;
    Effect* effect = nullptr;
    int index = 0;
    bool validated = false;
};

class Effect {
public:
    std::uintptr_t handle = 0;
    Context* context = nullptr;
    std::vector<std::unique_ptr<ParameterObject>> parameters;
    std::vector<std::unique_ptr<TechniqueObject>> techniques;
    std::vector<std::shared_ptr<const UserType>> userTypes;  // structs, interfaces, blocks in order
    ParameterNameIndex parametersByName;  // filled when the effect is registered
    // Every handle given to the effect's objects (api/Registry.cpp), so that
    // destroying it frees them without walking its objects again; some may
    // be of sub-parameters dropped since (`droppedHandles` of them).
    std::vector<std::uintptr_t> objectHandles;
    std::size_t droppedHandles = 0;
    // Set when one of its parameters is first connected: until then a
    // destroy has no connection to undo.
    bool connected = false;
    // What the back end needs to read the effect again.
    std::string source;
    std::string path;
    std::vector<std::string> includeDirectories;
    // What the user-type calls answer, in constant time: the listed types
    // (uniform blocks are not listed) in order, and every type by number and
    // listed ones by name.
    std::vector<CGtype> listedUserTypes;
    UserTypeTable<const UserType*> userTypesByNumber{UserTypeTable<const UserType*>::Key::Number};
    UserTypeTable<const UserType*> listedUserTypesByName{UserTypeTable<const UserType*>::Key::Name};
    TypeNames typeNames;  // the names this effect holds until its context takes them
};

// A double as a float, saturating instead of overflowing.
inline float narrowToFloat(double v)
{
    if (v > 3.4028234663852886e38) return 3.4028234663852886e38f;
    if (v < -3.4028234663852886e38) return -3.4028234663852886e38f;
    return static_cast<float>(v);
}

// Number of scalar components a value of this type holds (saturating).
std::uint64_t componentCount(const TypeDesc& type);
// The sum over a struct's members; stored in UserType::components when the
// type is made, so that counting never walks nested structs again.
std::uint64_t memberComponents(std::span<const UserMember> members);

// The semantic as reported: upper-cased when it holds an upper-case letter,
// as written otherwise.
std::string reportedSemantic(const std::string& written);

}  // namespace cgfx
