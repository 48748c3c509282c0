// Finding and reading effect files for the effect's generation and the
// shader's file lookup.
#include "EffectFileSearch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CompileLog.h"
#include "TEQAllocate.h"

namespace {

constexpr int notFound = -1;
constexpr std::size_t chunkSize = 255;

// Only a regular file is an effect file: a directory or a device of the
// name does not end the search.
bool isRegularFile(const char* path)
{
    std::FILE* file = TEQOpenRegularFile(path);
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The first root of "TEQStartupPath" under whose "\materials\shaders\" the
// file is, into workingPath.
bool findUnderStartupRoots(const TEQString& fileName, TEQString& workingPath)
{
    const char* roots = TEQGetEnv("TEQStartupPath");
    if (!roots) return false;
    // The tokenizer writes into the text it splits.
    char* copy = teqStrdup(roots);
    if (!copy) return false;

    bool found = false;
    char* position = nullptr;
    for (char* root = TEQSysStrtok(copy, ";", &position); root && !found;
         root = TEQSysStrtok(position, ";", &position)) {
        TEQString candidate(root);
        candidate += "\\materials\\shaders\\";
        candidate += fileName;
        if (isRegularFile(candidate)) {
            workingPath = candidate;
            found = true;
        }
    }
    std::free(copy);
    return found;
}

}  // namespace

bool findEffectFile(const TEQString& fileName, TEQString& workingPath, EffectFileStep* step)
{
    if (step) *step = EffectFileStep::Nowhere;
    workingPath = fileName;
    if (fileName.IsEmpty()) return false;
    EffectFileStep found = EffectFileStep::Nowhere;
    if (isRegularFile(fileName)) {
        found = EffectFileStep::AsGiven;
    } else if (findUnderStartupRoots(fileName, workingPath)) {
        found = EffectFileStep::StartupPath;
    } else {
        // The path found along the official search variable is the one
        // opened: the name as passed was not found by the first step, so
        // opening it would never read the file that was found.
        char path[TEQ_MAX_PATH];
        if (TEQGetFilePathFromOfficialVariable(fileName, "TEQGraphicPath", path, sizeof path) == notFound ||
            !isRegularFile(path))
            return false;
        workingPath = path;
        found = EffectFileStep::GraphicPath;
    }
    if (step) *step = found;
    return true;
}

bool readEffectText(const TEQString& path, TEQUnicodeString& text)
{
    std::FILE* file = TEQOpenRegularFile(path);
    if (!file) return false;

    TEQUnicodeString read;
    char chunk[chunkSize + 1];
    std::size_t count;
    long offset = 0;
    long zeroAt = -1;
    while (zeroAt < 0 && (count = std::fread(chunk, 1, chunkSize, file)) > 0) {
        if (const void* zero = std::memchr(chunk, '\0', count))
            zeroAt = offset + static_cast<const char*>(zero) - chunk;
        chunk[count] = '\0';
        read += chunk;
        offset += static_cast<long>(count);
    }
    // A file that cannot be read to its end (an I/O error) is no effect text.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    if (zeroAt >= 0) {
        // The compiler would see the text cut at the zero byte: refuse it.
        char message[64];
        std::snprintf(message, sizeof message, ": contains a NUL byte at offset %ld", zeroAt);
        TEQString error(path);
        error += message;
        writeCompileLog(error, nullptr);
        return false;
    }
    text = read;
    return true;
}
