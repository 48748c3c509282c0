#pragma once

#include "TEQPlatform.h"

// Finding and reading effect files, shared by the effect's own generation
// and by the shader's file lookup. Internal to the library.

// The step of the search that found an effect file.
enum class EffectFileStep { Nowhere, AsGiven, StartupPath, GraphicPath };

// Looks for fileName, in this order: as passed; under each root of
// "TEQStartupPath" (roots separated by ";") followed by
// "\materials\shaders\" and the name; and last through the official search
// variable "TEQGraphicPath", in which case the path it found is opened.
// Only a regular file counts as found (a link to one too).
// True when one of them found the file: workingPath is then the path to
// open, and *step (when given) the step that found it. False when none did:
// workingPath is then the name as passed and *step Nowhere.
// An empty name is never looked for (false).
bool findEffectFile(const TEQString& fileName, TEQString& workingPath, EffectFileStep* step = nullptr);

// Reads the whole file at path as text. Only a regular file is read:
// anything else (a FIFO, a device, a directory) counts as a file that
// cannot be opened. A file holding a zero byte is refused, and the compile
// log names its offset. False when the file cannot be opened or read or is
// refused: text is then left as it was. Otherwise text is replaced by what
// was read.
bool readEffectText(const TEQString& path, TEQUnicodeString& text);
