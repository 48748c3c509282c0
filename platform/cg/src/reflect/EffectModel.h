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
#include "reflect/ParameterSemantic.h"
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
class UserTypeSet;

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

// A type as a walk over values sees it, owning nothing: that of a
// parameter, of one of its elements, or of a user type's member.
struct TypeView {
    TypeRef base;
    const UserType* user = nullptr;
    std::span<const int> dims;

    TypeView(const TypeRef& b, const UserType* u, std::span<const int> d) : base(b), user(u), dims(d) {}
    TypeView(const TypeDesc& t) : base(t.base), user(t.user.get()), dims(t.dims) {}
    bool isArray() const { return !dims.empty(); }
    TypeView element() const { return {base, user, dims.subspan(1)}; }
};

// A data member of a user type, as its UserTypeSet keeps it: the texts and
// the array sizes are places in the set's text and sizes, and a member of
// user type names that type by its place in the set (`base.user`). An effect
// of many structs holds one of these per member.
struct UserMember {
    TypeRef base;                     // without the array sizes; None when the type was not resolved
    std::uint32_t name = 0;           // in the set's text
    std::uint32_t nameSize = 0;
    std::uint32_t semantic = 0;       // as reported
    std::uint32_t semanticSize = 0;
    std::uint32_t dims = 0;           // in the set's sizes, outermost first
    std::uint32_t dimCount = 0;
};

// A struct, interface or uniform block. Its members and texts are those of
// its set, which it reads them through.
struct UserType {
    const UserTypeSet* set = nullptr;
    const UserMember* memberList = nullptr;  // data members in order
    std::uint32_t memberCount = 0;
    std::uint32_t nameAt = 0;              // in the set's text
    std::uint32_t nameSize = 0;
    CGtype number = CG_UNKNOWN_TYPE;
    CGtype parentNumber = CG_UNKNOWN_TYPE; // of the implemented interface
    UserKind kind = UserKind::Struct;
    bool kept = false;                     // named outside a function body: the effect reports it
    std::uint64_t components = 0;          // scalar components of all members (saturating)

    std::string_view name() const;  // empty for an anonymous struct
    std::span<const UserMember> members() const { return {memberList, memberCount}; }
    std::string_view memberName(const UserMember& m) const;
    std::string_view memberSemantic(const UserMember& m) const;
    TypeView memberType(const UserMember& m) const;
};

// Every user type of one effect, with their members, their texts and their
// array sizes, in one arena: an effect of many small structs makes a few
// blocks for them, not a few allocations per type. The blocks come from the
// BlockCache, so that they take the blocks that the compile has given back
// (its function declarations, dropped after the checks) and, once the effect
// is destroyed, serve the next compile on the thread instead of going back
// to the system. The types are handed out as pointers that share the
// ownership of the whole set.
//
// The members of each type are given room when it is filled, so that they
// take the arena's blocks as those grow (the small blocks the function
// declarations gave back first). Member names and semantics that repeat are
// kept once.
class UserTypeSet {
public:
    // A text of the set: its place in the set's text and its size.
    struct Text {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };

    explicit UserTypeSet(std::size_t types);
    UserTypeSet(const UserTypeSet&) = delete;
    UserTypeSet& operator=(const UserTypeSet&) = delete;

    std::size_t size() const { return _typeCount; }
    UserType& type(std::size_t i) { return _types[i]; }
    const UserType& type(std::size_t i) const { return _types[i]; }

    // A copy of `text`, never shared (a type's name).
    Text keepOnce(std::string_view text) { return append(text); }
    // A copy of `text`, kept once however often it is asked for.
    Text keepShared(std::string_view text);
    // The text that `key` stands for (the same key always stands for the
    // same text), kept once: make() gives it the first time.
    template <class Make>
    Text keepShared(std::uint64_t key, Make&& make)
    {
        Entry* slot = findKey(key);
        if (slot->size == 0) *slot = entryFor(key, make());
        return {slot->at, slot->size};
    }

    // Room for the `count` members of type `i`, then addMember() for each
    // in order.
    void startMembers(std::size_t i, std::size_t count);
    void addMember(std::size_t i, const TypeRef& base, Text name, Text semantic, std::span<const int> dims);
    // Drops what only adding needed (the table of the texts kept).
    void finish();

    // What an effect's user-type calls look up in constant time, made once
    // the types have their numbers: the types named outside a function body
    // by number, the listed ones (uniform blocks are not listed) in order and
    // by name. Its tables are in the set's arena, which takes the blocks the
    // compile gave back.
    void index();
    const UserType* findNumber(CGtype number) const;
    const UserType* findListed(std::string_view name) const;
    std::span<const CGtype> listed() const { return {_listed, _listedCount}; }
    std::size_t keptCount() const { return _keptCount; }

    std::string_view text(Text t) const { return t.size == 0 ? std::string_view() : std::string_view(_text + t.at, t.size); }
    std::span<const int> sizes(std::uint32_t at, std::uint32_t count) const { return {_sizes + at, count}; }

private:
    // A shared text: by key (`byKey`) or by the text itself.
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t at = 0;
        std::uint32_t size = 0;  // 0: a free slot
        bool byKey = false;
    };
    Text append(std::string_view text);
    Entry* findKey(std::uint64_t key);
    Entry entryFor(std::uint64_t key, std::string_view text);
    void regrowShared();

    Arena _store;
    UserType* _types = nullptr;
    std::size_t _typeCount = 0;
    std::size_t _memberRoom = 0;  // of the type being filled
    // The text and the array sizes grow in the arena: a copy twice as large
    // when full (rarely: the first room is made for a few bytes a type).
    char* _text = nullptr;
    std::size_t _textSize = 0, _textRoom = 0;
    int* _sizes = nullptr;
    std::size_t _sizeCount = 0, _sizeRoom = 0;
    // The texts kept for sharing (linear probing, at most half full).
    std::vector<Entry> _shared;
    std::size_t _sharedCount = 0;
    // The lookups (index()): positions of types plus one with bits of the
    // key's hash above them, 0 for a free slot, with linear probing; a power
    // of two in size, more than twice the number of types.
    std::uint32_t* _byNumber = nullptr;
    std::uint32_t* _byName = nullptr;
    std::size_t _slotMask = 0;
    CGtype* _listed = nullptr;
    std::size_t _listedCount = 0;
    std::size_t _keptCount = 0;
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
    // Samplers: the OpenGL texture name given with cgGLSetTextureParameter
    // (next to `index`, where it takes no room of its own).
    unsigned int texture = 0;
    std::string name;
    ParameterSemantic semantic;
    TypeDesc type;
    // Current values of the whole subtree, flattened (the initial values
    // until a setter changes them; a write reaches the made sub-parameters
    // and the enclosing ones); components past the end are zero. Strings
    // keep their text.
    std::vector<double> values;
    std::string text;  // a string's, when hasString
    std::vector<std::unique_ptr<AnnotationObject>> annotations;
    std::vector<std::unique_ptr<StateAssignmentObject>> samplerStates;
    // Struct members, or array elements (made on first use: childrenMade).
    std::vector<std::unique_ptr<ParameterObject>> children;
    // Connections
    ParameterObject* source = nullptr;
    std::vector<ParameterObject*> destinations;
    // The flags side by side, where they take one word.
    bool hasString = false;
    bool childrenMade = false;
    // cgSetArraySize may size this array: an effect array declared without
    // a size, or an array created in the context.
    bool resizable = false;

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

// What a compile leaves for numberUserTypes(): the user types, whose
// numbers and lookup tables are made once the compile's front end is gone,
// the texts of the interfaces they implement, and the annotations of a user
// type, whose type is that type's number.
struct UnnumberedUserTypes {
    std::shared_ptr<UserTypeSet> set;
    std::vector<std::pair<std::uint32_t, UserTypeSet::Text>> parents;  // by type index, ascending
    std::vector<std::pair<AnnotationObject*, std::uint32_t>> annotations;
};

class Effect {
public:
    std::uintptr_t handle = 0;
    Context* context = nullptr;
    std::vector<std::unique_ptr<ParameterObject>> parameters;
    std::vector<std::unique_ptr<TechniqueObject>> techniques;
    // Its structs, interfaces and blocks, with the lookups the user-type
    // calls make (UserTypeSet::index); null when it declares none.
    std::shared_ptr<const UserTypeSet> userTypeSet;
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
    // What the user-type calls answer, in constant time.
    const UserType* userTypeByNumber(CGtype number) const { return userTypeSet ? userTypeSet->findNumber(number) : nullptr; }
    const UserType* listedUserTypeByName(std::string_view name) const
    {
        return userTypeSet ? userTypeSet->findListed(name) : nullptr;
    }
    std::span<const CGtype> listedUserTypes() const { return userTypeSet ? userTypeSet->listed() : std::span<const CGtype>(); }
    // Puts the types it reports into a context's table, replacing those of
    // the same number.
    void shareUserTypes(UserTypeTable<std::shared_ptr<const UserType>>& into) const;
    TypeNames typeNames;  // the names this effect holds until its context takes them
    UnnumberedUserTypes unnumbered;  // empty once numberUserTypes() has run
};

// A double as a float, saturating instead of overflowing.
inline float narrowToFloat(double v)
{
    if (v > 3.4028234663852886e38) return 3.4028234663852886e38f;
    if (v < -3.4028234663852886e38) return -3.4028234663852886e38f;
    return static_cast<float>(v);
}

// Number of scalar components a value of this type holds (saturating).
std::uint64_t componentCount(const TypeView& type);
// The sum over a struct's members; stored in UserType::components when the
// type is made (after those of the types it holds), so that counting never
// walks nested structs again.
std::uint64_t memberComponents(const UserType& type);

// The semantic as reported: upper-cased when it holds an upper-case letter,
// as written otherwise.
std::string reportedSemantic(const std::string& written);
// The same, in place.
void upperCaseIfAnyUpper(std::string& semantic);

}  // namespace cgfx
