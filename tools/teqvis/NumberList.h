#pragma once

#include <optional>
#include <string>
#include <vector>

// The finite numbers of a text such as "30,20,3.5", split at `separator`;
// nullopt when a field is empty or not wholly a number.
std::optional<std::vector<float>> parseNumberList(const std::string& text, char separator = ',');
