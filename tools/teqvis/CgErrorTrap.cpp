// Collecting the errors the Cg runtime raises while a frame is fed and drawn.
#include "CgErrorTrap.h"

#include <utility>

namespace {

// Routes the Cg runtime's error callback, which takes no arguments, into the list of the living
// trap. The constructor points activeList at its _raised and installs onError, onError tallies
// there, and errors() turns the tally into text.
std::vector<std::pair<CGerror, int>>* activeList = nullptr;

}  // namespace

CgErrorTrap::CgErrorTrap() : _previous(cgGetErrorCallback())
{
    activeList = &_raised;
    cgSetErrorCallback(onError);
}

CgErrorTrap::~CgErrorTrap()
{
    cgSetErrorCallback(_previous);
    activeList = nullptr;
}

void CgErrorTrap::onError()
{
    CGerror error = cgGetError();
    if (!activeList || error == CG_NO_ERROR) return;
    // Searching from the front keeps first-raised order: an error raised three times stays one
    // entry with count 3.
    for (auto& [raised, count] : *activeList)
        if (raised == error) {
            ++count;
            return;
        }
    activeList->emplace_back(error, 1);
}

std::vector<std::string> CgErrorTrap::errors() const
{
    std::vector<std::string> result;
    for (const auto& [error, count] : _raised) {
        const char* text = cgGetErrorString(error);
        std::string line = "Cg error " + std::to_string(static_cast<int>(error)) + ": " + (text ? text : "?");
        if (count > 1) line += " (" + std::to_string(count) + " times)";
        result.push_back(line);
    }
    return result;
}
