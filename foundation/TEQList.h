#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

#include "TEQAllocateBlock.h"

/// @file
/// list, the library's growable array of pointers.

/// Growable array of pointers without duplicates. It stores pointers only and
/// never creates, copies or deletes the objects pointed to.
///
/// The words are plain data and a never-used list is all zeros, so a static
/// list is constant-initialised and usable whatever the order in which static
/// objects are constructed. Not locked: one thread at a time.
///
/// Change counter: every member that adds, removes, reorders or replaces
/// entries (Append(), AppendNew(), Remove(), RemoveAt(), RemoveFirst(),
/// Release(), the copy constructor and assignment) increments a counter, read
/// with Changes().
/// It only ever grows, so a table derived from the list (an index of its
/// entries, say) can be tagged with the count it was built at and be known
/// current exactly while Changes() still returns that count. A call that
/// leaves the entries as they were (appending null or a present element,
/// removing an absent one) may leave the counter alone. Writes through the
/// public words themselves are not counted: whoever writes them directly
/// calls Touch() afterwards.
template <typename T>
class list {
public:
    /// An empty list: all words zero.
    constexpr list() = default;
    /// A list of the same pointers in a block of its own (empty when the
    /// block cannot be had); neither the cursor nor the change counter is
    /// copied.
    list(const list& other) { assign(other); }
    /// As the copy constructor, freeing this list's block first.
    list& operator=(const list& other)
    {
        if (this != &other) assign(other);
        return *this;
    }
    /// Frees the block; the objects pointed to are not touched.
    ~list() { Release(); }

    /// The number of pointers.
    int Count() const { return count; }
    /// The pointer at i. Callers check 0 <= i < Count() themselves.
    T* operator[](int i) const { return data[i]; }
    /// The pointer at i. Callers check 0 <= i < Count() themselves.
    T* At(int i) const { return data[i]; }

    /// Appends element unless it is null or already present. Returns false only
    /// when the list could not grow (the element is then dropped).
    bool Append(T* element)
    {
        if (!element || find(element) >= 0) return true;
        return AppendNew(element);
    }

    /// Appends an element the caller knows is not in the list (one it has
    /// just created, say), without the duplicate search. A null element is
    /// ignored. Returns false only when the list could not grow.
    bool AppendNew(T* element)
    {
        if (!element) return true;
        if (freeSlots == 0 && !grow()) return false;
        data[count] = element;
        --freeSlots;
        ++count;
        ++changes;
        return true;
    }

    /// Removes element and returns its former index, or Count() when absent.
    /// The caller decrements the cursor when the index is below it.
    int Remove(const T* element)
    {
        int k = find(element);
        if (k < 0) return count;
        RemoveAt(k);
        return k;
    }

    /// Removes the pointer at index; later pointers move down by one. An
    /// index outside 0 <= index < Count() is ignored. The caller decrements
    /// the cursor when index is below it.
    void RemoveAt(int index)
    {
        if (index < 0 || index >= count) return;
        std::memmove(data + index, data + index + 1,
                     sizeof(T*) * static_cast<std::size_t>(count - index - 1));
        ++freeSlots;
        --count;
        ++changes;
    }

    /// Removes the first pointer without moving the others: its slot joins
    /// the unused slots in front (frontReserve), so a list emptied from the
    /// front costs a constant time per element. Once those slots outnumber
    /// the pointers, the pointers move down to the start of the block and the
    /// slots join the free ones after the last pointer. An empty list is left
    /// as it is. The caller decrements a cursor above 0.
    void RemoveFirst()
    {
        if (count == 0) return;
        ++data;
        ++frontReserve;
        --count;
        ++changes;
        if (frontReserve > count) {
            std::memmove(data - frontReserve, data, sizeof(T*) * static_cast<std::size_t>(count));
            data -= frontReserve;
            freeSlots += frontReserve;
            frontReserve = 0;
        }
    }

    /// Index of element searched from the last one down, -1 when absent.
    int IndexOf(const T* element) const { return find(element); }

    /// Frees the block and zeroes the five public words; the change counter
    /// goes on counting.
    void Release()
    {
        if (data) teqFree(data - frontReserve);
        count = frontReserve = freeSlots = cursor = 0;
        data = nullptr;
        ++changes;
    }

    /// How many changes the list's own operations have made to it so far
    /// (see the class comment); 0 for a list never changed.
    std::uint64_t Changes() const { return changes; }
    /// Counts a change made by writing the public words directly, so that
    /// tables derived from the list are rebuilt.
    void Touch() { ++changes; }

    int count = 0;         ///< the number of pointers
    int frontReserve = 0;  ///< unused slots before data in the block
    int freeSlots = 0;     ///< unused slots after the last pointer
    T** data = nullptr;    ///< the first pointer; null for a list that never held one
    int cursor = 0;        ///< a position the owner walks the list with

private:
    std::uint64_t changes = 0;  // see Changes()

    int find(const T* element) const
    {
        for (int i = count - 1; i >= 0; --i)
            if (data[i] == element) return i;
        return -1;
    }

    bool grow()
    {
        if (count > INT_MAX / 2) return false;
        int newFree = count == 0 ? 1 : count;
        auto* block = static_cast<T**>(
            teqAllocate(sizeof(T*) * (static_cast<std::size_t>(frontReserve) + count + newFree)));
        if (!block) return false;
        if (count) std::memcpy(block + frontReserve, data, sizeof(T*) * count);
        if (data) teqFree(data - frontReserve);
        data = block + frontReserve;
        freeSlots = newFree;
        return true;
    }

    // The cursor is not part of an assignment: users that copy a list copy
    // it themselves.
    void assign(const list& other)
    {
        ++changes;
        if (data) teqFree(data - frontReserve);
        data = nullptr;
        count = other.count;
        frontReserve = other.frontReserve;
        freeSlots = other.freeSlots;
        std::size_t slots = static_cast<std::size_t>(count) + frontReserve + freeSlots;
        if (slots != 0) {
            auto* block = static_cast<T**>(teqAllocate(sizeof(T*) * slots));
            if (!block) {
                count = frontReserve = freeSlots = 0;
                return;
            }
            data = block + frontReserve;
            if (count) std::memcpy(data, other.data, sizeof(T*) * count);
        }
    }
};
