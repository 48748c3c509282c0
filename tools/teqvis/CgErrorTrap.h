#pragma once

#include <Cg/cg.h>

#include <string>
#include <vector>

// Collects the errors that the Cg runtime raises while a frame is fed and
// drawn. The library's own callback only clears them; while a trap lives it
// takes the callback's place, and puts the previous one back at the end.
class CgErrorTrap {
public:
    CgErrorTrap();
    ~CgErrorTrap();
    CgErrorTrap(const CgErrorTrap&) = delete;
    CgErrorTrap& operator=(const CgErrorTrap&) = delete;

    // "CG_INTERNAL_ERROR ... (3 times)": each distinct error once, in the
    // order first raised.
    std::vector<std::string> errors() const;
    bool empty() const { return _raised.empty(); }

private:
    static void onError();

    CGerrorCallbackFunc _previous;
    std::vector<std::pair<CGerror, int>> _raised;
};
