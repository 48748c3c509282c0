#pragma once

#include <string>

namespace cgfx {

// Why a program cannot be typed or written, and where: the token the
// message is about (-1 when no token is known). Thrown inside the back
// end and turned into a listing line by translateProgram.
struct TranslateError {
    int token = -1;
    std::string message;
};

}  // namespace cgfx
