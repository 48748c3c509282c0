#pragma once

#include "TEQPlatform.h"

// Finding and reading effect files, shared by the effect's own generation
// and by the shader's file lookup. Internal to the library.

// Looks for fileName, in this order: as passed; under each root of
// "TEQStartupPath" (roots separated by ";") followed by
// "\materials\shaders\" and the name; and last through the official search
// variable "TEQGraphicPath", in which case the path it found is opened.
// True when one of them found the file: workingPath is then the path to
// open. False when none did: workingPath is then the name as passed.
// An empty name is never looked for (false).
bool findEffectFile(const TEQString& fileName, TEQString& workingPath);

// Reads the whole file at path as text, in chunks of 255 bytes, each chunk
// converted on its own (a zero byte inside the file ends its chunk's text).
// False when the file cannot be opened or read: text is then left as it
// was. Otherwise text is replaced by what was read.
bool readEffectText(const TEQString& path, TEQUnicodeString& text);
