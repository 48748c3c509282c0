// The back end's entry point (not written yet: every program is refused).
#include "emit/ProgramTranslation.h"

namespace cgfx {

TranslatedProgram translateProgram(const TranslationRequest& request)
{
    TranslatedProgram out;
    out.listing = "error: the GLSL back end is not available\n";
    (void)request;
    return out;
}

int attributeLocation(std::string_view) { return -1; }

}  // namespace cgfx
