// The macros defined so far in one preprocessing run.
#include "preprocess/MacroTable.h"

namespace cgfx {

void MacroTable::define(Macro macro)
{
    std::string name = macro.name;
    _macros.insert_or_assign(std::move(name), std::make_shared<Macro>(std::move(macro)));
}

void MacroTable::undefine(std::string_view name)
{
    auto found = _macros.find(name);
    if (found != _macros.end()) _macros.erase(found);
}

std::shared_ptr<Macro> MacroTable::find(std::string_view name) const
{
    if (_macros.empty()) return nullptr;
    auto found = _macros.find(name);
    return found == _macros.end() ? nullptr : found->second;
}

}  // namespace cgfx
