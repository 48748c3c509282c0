#pragma once

#include <string>

// What "teqvis --version" prints: the tool's version and that of the
// library it runs with, which may be another installed one.
std::string versionText();
