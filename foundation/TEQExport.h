#pragma once

/// @file
/// TEQVIS_API, the mark of what the library exports.

/// Symbols of the library are hidden by default; the classes and functions
/// that clients use are marked with TEQVIS_API.
#if defined(_WIN32)
#  if defined(TEQVIS_BUILDING_LIBRARY)
#    define TEQVIS_API __declspec(dllexport)
#  else
#    define TEQVIS_API __declspec(dllimport)
#  endif
#else
#  define TEQVIS_API __attribute__((visibility("default")))
#endif
