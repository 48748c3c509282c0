#pragma once

#include <cstdint>
#include <vector>

namespace cgfx {

enum class HandleKind : std::uint8_t {
    Free, Context, Effect, Technique, Pass, Parameter, Annotation, StateAssignment, State, Program,
};

// The handles the C API gives out: a slot number and a generation, never a
// raw address. A handle is valid while its slot holds an object of the kind
// asked for with the same generation, so null, foreign, destroyed and
// wrong-kind handles are all told apart from live ones without touching
// memory they might point to.
class Handles {
public:
    static std::uintptr_t add(HandleKind kind, void* object);
    static void remove(std::uintptr_t handle);
    static void* find(std::uintptr_t handle, HandleKind kind);
    // Whether the handle still names an object (of any kind).
    static bool isLive(std::uintptr_t handle);

    template <typename T>
    static T* get(const void* handle, HandleKind kind)
    {
        return static_cast<T*>(find(reinterpret_cast<std::uintptr_t>(handle), kind));
    }

private:
    struct Slot {
        void* object = nullptr;
        std::uint32_t generation = 0;
        HandleKind kind = HandleKind::Free;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeSlots();
    // The live slot a handle names; null for zero, out of range or stale.
    static Slot* liveSlot(std::uintptr_t handle);
};

}  // namespace cgfx
