#pragma once

#include "TEQPlatform.h"

// The parts of an effect file name as the library splits it: "\" and "/"
// both separate, and a name whose only separator is its first character has
// no directory part (it is taken whole). Internal to the library.

// The directory part of name with its last separator ("maps\wood.cgfx"
// gives "maps\"); false when name has none, directory is then left as it was.
bool directoryPartOf(const TEQString& name, TEQString& directory);

// What follows the last separator; the whole name when it has no directory
// part.
TEQString lastComponentOf(const TEQString& name);
