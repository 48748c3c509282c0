#pragma once

/// @file
/// The library's view of the platform services: the system library and the
/// visualization library.
#include "TEQSystem.h"
#include "TEQViz.h"
