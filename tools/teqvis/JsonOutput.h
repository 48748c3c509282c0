#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

// Writes one JSON document, indented, with a final line feed. Effect texts
// that are not UTF-8 (annotations written in a legacy code page) come out
// with replacement characters instead of failing.
void writeJson(std::ostream& out, const nlohmann::ordered_json& document);
