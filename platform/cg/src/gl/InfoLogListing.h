#pragma once

// OpenGL's compile logs in terms of the Cg source. A log line that names a
// line of the GLSL is rewritten as a listing line at the Cg file and line
// that GLSL line was written for, with the driver's message and the GLSL
// line number in brackets; the GLSL line itself follows it.

#include <optional>
#include <string>
#include <string_view>

#include "emit/ProgramTranslation.h"
#include "front/FrontExport.h"

namespace cgfx {

// A compile log line that names a GLSL line, in any of the forms drivers
// write: "0:12(5): error: ..." (Mesa), "0(12) : error C0000: ..." and
// "ERROR: 0:12: ...". `message` is what follows the place, with the
// severity first as the driver gave it ("error: ...", "error C0000: ...").
struct GlslLogLine {
    int line = 0;
    std::string message;
};
CGFX_FRONT_API std::optional<GlslLogLine> parseGlslLogLine(std::string_view line);

// The compile log of `program`'s shader as listing lines:
//   file(line) : error: message [GLSL line 12]
// ("(line) : ..." when the effect was made from a buffer, as the compile
// listing writes it); a GLSL line that the back end added itself says
// that it has no Cg line. Other log lines are kept as they are.
CGFX_FRONT_API std::string listingOfCompileLog(std::string_view log, const TranslatedProgram& program);

}  // namespace cgfx
