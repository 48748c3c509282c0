// The compile log: TEQCGFX_Errors.txt in the "TEQTemp" directory, written anew
// for each failure to make an effect.
#include "CompileLog.h"

#include <new>
#include <string>

#include "TEQPlatform.h"

void writeIntoTempDirectory(const char* name, const char* bytes, int size)
{
    const char* directory = TEQGetEnv("TEQTemp");
    // An empty variable is taken as unset: it would put the file at the root.
    if (!directory || !*directory || !name || size < 0) return;
    try {
        std::string path(directory);
        path += '\\';
        path += name;
        TEQReplaceFile(path.c_str(), bytes, static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        // No log rather than a failed generation.
    }
}

void writeCompileLog(const char* errorText, const char* listing)
{
    try {
        std::string text = errorText ? errorText : "";
        text += '\n';
        if (listing) {
            text += listing;
            text += '\n';
        }
        writeIntoTempDirectory("TEQCGFX_Errors.txt", text.data(), static_cast<int>(text.size()));
    } catch (const std::bad_alloc&) {
    }
}
