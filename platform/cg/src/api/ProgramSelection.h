#pragma once

#include <string>
#include <vector>

#include "reflect/EffectModel.h"

namespace cgfx {

// Which element of each program array of a pass runs: the index of each
// ProgramChoice evaluated from the current parameter values (a number is
// truncated toward zero).
struct ProgramSelection {
    bool ok = true;
    std::vector<int> elements;  // per choice of the pass
    std::string error;          // when not ok: which index is out of range, as a listing line
};
ProgramSelection currentSelection(PassObject& pass);

// The programs a selection runs, one per program state in source order:
// the pass's single programs and the selected element of each choice.
std::vector<ProgramObject*> selectedPrograms(const PassObject& pass, const std::vector<int>& elements);

// The program of `domain` the pass runs with the current values, or null
// (none, or an index out of range).
ProgramObject* selectedProgram(PassObject& pass, CGdomain domain);

}  // namespace cgfx
