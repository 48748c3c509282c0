// The handles the C API gives out: a slot number and a generation, checked on
// every call.
#include "api/Handles.h"

namespace cgfx {
namespace {

// Layout of a handle: generation in the high 32 bits (never 0), slot + 1 in
// the low 32 bits. Shifted so that no handle looks like a small integer.
constexpr int kGenerationShift = 32;

}  // namespace

std::vector<Handles::Slot>& Handles::slots()
{
    static std::vector<Slot> instance;
    return instance;
}

std::vector<std::uint32_t>& Handles::freeSlots()
{
    static std::vector<std::uint32_t> instance;
    return instance;
}

std::uintptr_t Handles::add(HandleKind kind, void* object)
{
    auto& all = slots();
    auto& free = freeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(all.size());
        all.emplace_back();
    }
    Slot& s = all[index];
    s.object = object;
    s.kind = kind;
    if (++s.generation == 0) s.generation = 1;
    if constexpr (sizeof(std::uintptr_t) >= 8) {
        return (static_cast<std::uintptr_t>(s.generation) << kGenerationShift) | (static_cast<std::uintptr_t>(index) + 1);
    } else {
        // 32-bit: 12 bits of generation, 20 bits of slot.
        return (static_cast<std::uintptr_t>(s.generation & 0xFFF) << 20) | (static_cast<std::uintptr_t>(index) + 1);
    }
}

Handles::Slot* Handles::liveSlot(std::uintptr_t handle)
{
    if (handle == 0) return nullptr;
    std::uintptr_t index;
    std::uint32_t generation;
    if constexpr (sizeof(std::uintptr_t) >= 8) {
        index = (handle & 0xFFFFFFFFu);
        generation = static_cast<std::uint32_t>(static_cast<std::uint64_t>(handle) >> kGenerationShift);
    } else {
        index = handle & 0xFFFFF;
        generation = static_cast<std::uint32_t>(handle >> 20);
    }
    auto& all = slots();
    if (index == 0 || index - 1 >= all.size()) return nullptr;
    Slot& s = all[index - 1];
    const std::uint32_t live = sizeof(std::uintptr_t) >= 8 ? s.generation : (s.generation & 0xFFF);
    return live == generation ? &s : nullptr;
}

void* Handles::find(std::uintptr_t handle, HandleKind kind)
{
    Slot* s = liveSlot(handle);
    return s && s->kind == kind ? s->object : nullptr;
}

bool Handles::isLive(std::uintptr_t handle)
{
    Slot* s = liveSlot(handle);
    return s && s->kind != HandleKind::Free;
}

void Handles::remove(std::uintptr_t handle)
{
    Slot* s = liveSlot(handle);
    if (!s || s->kind == HandleKind::Free) return;
    s->object = nullptr;
    s->kind = HandleKind::Free;
    freeSlots().push_back(static_cast<std::uint32_t>(s - slots().data()));
}

}  // namespace cgfx
