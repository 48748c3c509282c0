#pragma once

// The compile log: "<TEQTemp>\TEQCGFX_Errors.txt", written anew for each
// failure to make an effect (a compile error, an effect file refused).
// Internal to the library.

// Replaces the log with the error text, then the listing when there is one,
// each followed by a new line. Nothing is written when "TEQTemp" is unset
// or empty. The log is written as a new file renamed into place, so a link
// planted at its name is replaced, never written through.
void writeCompileLog(const char* errorText, const char* listing);

// Replaces the file name (a plain file name) inside "TEQTemp" with size
// bytes the same way. Nothing is written when "TEQTemp" is unset or empty,
// or when memory for the path cannot be had.
void writeIntoTempDirectory(const char* name, const char* bytes, int size);
