#pragma once

#include "TEQExport.h"

/// @file
/// The library's version.

/// The version of the library that the program runs with, as
/// "major.minor.patch" (e.g. "0.1.0"). The text is static: never null and
/// never to be freed.
extern "C" TEQVIS_API const char* TEQVisShaderVersion();
