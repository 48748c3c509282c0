// Files that teqvis writes (materials, PNG images), never over its own input.
#include "OutputFile.h"

#include <TEQVisShader.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "StandardStreams.h"
#include "ToolFailure.h"

namespace fs = std::filesystem;

void refuseOverwritingInput(const std::string& input, const std::string& output)
{
    struct stat in, out;
    if (::stat(input.c_str(), &in) != 0 || ::stat(output.c_str(), &out) != 0) return;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw UserError(output + ": is the input file " + input + "; give another output file");
}

void replaceFile(const std::string& path, const std::vector<unsigned char>& bytes, const std::string& what)
{
    if (isStandardStream(path)) return writeStandardOutput(bytes);
    // The file a link points to is the one the user means.
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) target = resolved;
    }
    if (TEQReplaceFile(target.c_str(), bytes.data(), bytes.size()) != 0)
        throw UserError(path + ": cannot write the " + what + " (" + std::strerror(errno) +
                        "); nothing was changed");
}
