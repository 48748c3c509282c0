// Pointing a shader at an effect the way a client does, or at the text of
// standard input.
#include "EffectLoader.h"

#include <TEQVisShader.h>
#include <sys/stat.h>

#include <fstream>
#include <filesystem>
#include <sstream>

#include "EffectLocation.h"
#include "LogDirectory.h"
#include "StandardStreams.h"
#include "ToolFailure.h"

namespace {

// Listing lines of the main source start with "(line)"; name the file.
std::string withFileNames(const std::string& listing, const std::string& name)
{
    std::stringstream lines(listing);
    std::string line, result;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '(') result += name;
        result += line;
        result += '\n';
    }
    return result;
}

// The compile log's identity: the library writes each log as a new file,
// so another inode (or a log where there was none) is a log just written.
struct LogIdentity {
    bool present = false;
    ino_t inode = 0;
    dev_t device = 0;

    static LogIdentity of(const std::string& path)
    {
        struct stat info;
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
        return {true, info.st_ino, info.st_dev};
    }
    bool operator==(const LogIdentity&) const = default;
};

// The first line of the log, when the library wrote one since before.
std::string freshLogLine(const std::string& path, const LogIdentity& before)
{
    LogIdentity now = LogIdentity::of(path);
    if (!now.present || now == before) return {};
    std::ifstream log(path);
    std::string line;
    std::getline(log, line);
    return line;
}

// The platform writes paths with "\"; the file system wants "/".
std::string withSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

void useIncludeDirectories(const std::vector<std::string>& directories)
{
    std::string list;
    for (const std::string& directory : directories) {
        if (directory.find(';') != std::string::npos)
            throw UserError(directory + ": an include directory cannot contain ';'");
        if (!list.empty()) list += ';';
        list += directory;
    }
    TEQShaderEffect::SetIncludeDirectories(list.c_str());
}

bool isCompiled(const TEQShader& shader)
{
    const TEQShaderEffect* effect = shader.GetEffect();
    return effect && effect->_cgEffect && shader.GetParameters();
}

CompileFailure compileFailureOf(const TEQShader& shader, const std::string& name)
{
    const TEQShaderEffect* effect = shader.GetEffect();
    const char* listing = effect ? effect->GetCompileListing().CastToCharPtr() : nullptr;
    std::string log = compileLogPath();
    std::error_code error;
    if (!log.empty() && !std::filesystem::is_regular_file(log, error)) log.clear();
    return CompileFailure(name, withFileNames(listing ? listing : "", name), log);
}

EffectLocation readEffect(TEQShader& shader, const std::string& name)
{
    if (isStandardStream(name)) {
        shader.setBuffer(readStandardInput().c_str(), standardInputName);
        if (!shader.Generated()) throw UserError("the effect on standard input cannot be used");
        return {};
    }
    const std::string log = compileLogPath();
    const LogIdentity logBefore = LogIdentity::of(log);
    shader.setFileName(TEQString(name.c_str()));
    EffectLocation location = locationOf(shader);
    if (location.found == EffectLocation::Found::Nowhere) {
        std::error_code error;
        if (std::filesystem::is_directory(withSlashes(name), error))
            throw UserError(name + ": is a directory, not an effect file");
        throw UserError(name + ": no such effect file (looked as given, under the roots of "
                               "TEQStartupPath and along TEQGraphicPath)");
    }
    if (!shader.Generated()) {
        // The library says why it refused the file in its log.
        std::string reason = freshLogLine(log, logBefore);
        throw UserError(reason.empty() ? name + ": the effect file cannot be read"
                                       : reason + "; the effect file is not read");
    }
    return location;
}

void compileEffect(TEQShader& shader, const std::string& name, unsigned int lightModel)
{
    const std::string shown = isStandardStream(name) ? standardInputName : name;
    // False for an effect without the "Light" interface, whose lights come
    // from the marker blocks only: not an error.
    shader.updateLightModel(lightModel);
    if (!shader.Generate() || !isCompiled(shader)) throw compileFailureOf(shader, shown);
}

EffectLocation generateEffect(TEQShader& shader, const std::string& name, unsigned int lightModel)
{
    EffectLocation location = readEffect(shader, name);
    compileEffect(shader, name, lightModel);
    return location;
}
