// The macros defined so far in one preprocessing run.
#include "preprocess/MacroTable.h"

#include "lex/TextHash.h"

namespace cgfx {

void MacroTable::define(Macro macro)
{
    const std::uint32_t hash = textHash(macro.name);
    std::string name = macro.name;
    // Only a new name is counted. Counting a redefinition would leave the filter bit set after the
    // one #undef that removes the name.
    if (_macros.insert_or_assign(std::move(name), std::make_shared<Macro>(std::move(macro))).second) {
        ++_namesPerBit[nameFilterIndex(hash)];
        _nameFilter |= nameFilterBit(hash);
    }
}

void MacroTable::undefine(std::string_view name)
{
    auto found = _macros.find(name);
    if (found == _macros.end()) return;
    // Hashed before the erase, which destroys the stored name.
    const std::uint32_t hash = textHash(found->first);
    _macros.erase(found);
    // Names can share a bit: with two of them on it, removing one lowers the count to 1 and the
    // bit must stay set for the other.
    if (--_namesPerBit[nameFilterIndex(hash)] == 0) _nameFilter &= ~nameFilterBit(hash);
}

std::shared_ptr<Macro> MacroTable::find(std::string_view name) const
{
    if (_macros.empty()) return nullptr;
    auto found = _macros.find(name);
    return found == _macros.end() ? nullptr : found->second;
}

}  // namespace cgfx
