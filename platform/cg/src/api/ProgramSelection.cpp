// The element of each program array that a pass runs, from the current
// values of the parameters its index reads.
#include "api/ProgramSelection.h"

#include <cmath>

#include "gl/StateValue.h"

namespace cgfx {
namespace {

// Evaluates the index expression of each program choice in a pass, turns the result into an
// element number and matches these numbers against the pass's program objects. currentSelection
// appends one entry per choice, -1 for one that fails, so its list stays parallel to pass.choices,
// and selectedPrograms pairs the two by position. selectedProgram runs both in turn and returns
// the first program of the wanted domain. No selection is kept between calls, so a changed
// parameter counts at the next one.
std::string where(const PassObject& pass, const ProgramChoice& choice)
{
    const std::string technique = pass.technique && !pass.technique->name.empty() ? "'" + pass.technique->name + "'"
                                                                                   : "(unnamed)";
    return "error: pass '" + pass.name + "' of technique " + technique + ": '" + choice.assignment + "'";
}

}  // namespace

ProgramSelection currentSelection(PassObject& pass)
{
    ProgramSelection out;
    Effect* effect = pass.technique ? pass.technique->effect : nullptr;
    for (const ProgramChoice& choice : pass.choices) {
        const StateValue value = evaluateState(choice.index, effect, EnumerantUse::General);
        const int count = static_cast<int>(choice.elements.size());
        if (!value.ok || value.values.empty() || !std::isfinite(value.values[0])) {
            out.ok = false;
            out.error += where(pass, choice) + ": the index '" + choice.index + "' is not a number\n";
            out.elements.push_back(-1);
            continue;
        }
        // clamped so that any number converts; the bounds stay outside
        const double index = std::fmin(std::fmax(std::trunc(value.values[0]), -1e9), 1e9);
        // The index is already truncated: 2.9 picks element 2, -0.5 becomes -0.0 and picks element
        // 0, and -1.5 becomes -1 and is refused.
        const bool inside = index >= 0 && index < count;
        // The range test has to come first, as the cast and the lookup are only valid for an index
        // inside the array.
        if (!inside || !choice.elements[static_cast<std::size_t>(index)]) {
            out.ok = false;
            out.error += where(pass, choice) + ": index " + std::to_string(static_cast<long long>(index)) +
                         (inside ? " holds no program\n"
                                 : " is outside the " + std::to_string(count) + " programs of the array\n");
            out.elements.push_back(-1);
            continue;
        }
        out.elements.push_back(static_cast<int>(index));
    }
    return out;
}

std::vector<ProgramObject*> selectedPrograms(const PassObject& pass, const std::vector<int>& elements)
{
    std::vector<ProgramObject*> out;
    for (const auto& program : pass.programs) {
        // A negative element marks a program that belongs to no array, so it runs whatever the
        // selection says.
        if (program->site.element < 0) {
            out.push_back(program.get());
            continue;
        }
        // A failed choice holds -1 and matches nothing here, since programs with a negative
        // element were handled above.
        for (std::size_t k = 0; k < pass.choices.size() && k < elements.size(); ++k)
            if (pass.choices[k].state == program->site.state && elements[k] == program->site.element)
                out.push_back(program.get());
    }
    return out;
}

ProgramObject* selectedProgram(PassObject& pass, CGdomain domain)
{
    const ProgramSelection selection = currentSelection(pass);
    // A failed choice does not end the search: the programs it does not concern can still be
    // found.
    for (ProgramObject* program : selectedPrograms(pass, selection.elements))
        if (program->domain == domain) return program;
    return nullptr;
}

}  // namespace cgfx
