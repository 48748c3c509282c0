#pragma once

#include <filesystem>
#include <string>

// Golden files of the end-to-end tests, in tests/teqvis/golden/. The check
// fails the test when the text differs from the file's; with the
// environment variable TEQ_UPDATE_GOLDEN=1 it writes the file instead.
void expectMatchesGolden(const std::string& text, const std::string& goldenName);

std::filesystem::path goldenDirectory();

// Whether TEQ_UPDATE_GOLDEN=1 asks for the golden files to be written.
bool updatingGoldenFiles();
