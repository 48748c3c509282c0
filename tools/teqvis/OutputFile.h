#pragma once

#include <string>
#include <vector>

// Files that teqvis writes (materials, PNG images).

// Throws UserError when output names the input file itself: the same file
// on the same device, reached through a symbolic or a hard link too.
void refuseOverwritingInput(const std::string& input, const std::string& output);

// Replaces the file at path by bytes, all or nothing: they go to a new file
// in the same directory, which takes the old one's place only when every
// write and the close succeeded. A symbolic link at path is written
// through: the file it points to is the one replaced. Throws UserError
// naming what the file is when it cannot be written; the old file is then
// untouched and no partial file remains. The path "-" writes the bytes to
// standard output.
void replaceFile(const std::string& path, const std::vector<unsigned char>& bytes, const std::string& what);
