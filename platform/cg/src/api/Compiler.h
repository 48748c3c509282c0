#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/Context.h"

namespace cgfx {

// One effect compile: preprocess, parse, check, reflect. On success the
// effect is returned (not yet registered); on failure null, with the
// listing of every error in `listing`.
// `args` are the compile arguments of cgCreateEffect (null or ending in null).
std::unique_ptr<Effect> compileEffect(Context& context, std::string_view source, const std::string& path,
                                      const char* const* args, std::string& listing);

}  // namespace cgfx
