// teqvis texture: an SGI image read, its size printed or written as a PNG.
#include <TEQVisShader.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

#include "Commands.h"
#include "JsonOutput.h"
#include "JsonPrinter.h"
#include "LogDirectory.h"
#include "Messages.h"
#include "OutputFile.h"
#include "PngWriter.h"
#include "StandardStreams.h"
#include "TextPrinter.h"
#include "TextureInfo.h"
#include "ToolFailure.h"

namespace {

constexpr int sgiMagic = 474;
constexpr std::size_t sgiHeaderSize = 512;

constexpr std::size_t sgiNameOffset = 24, sgiNameSize = 80;

// The header's image name: up to its first zero byte, unprintable bytes
// shown as "?".
std::string imageName(const unsigned char* header)
{
    std::string name;
    for (std::size_t i = sgiNameOffset; i < sgiNameOffset + sgiNameSize && header[i]; ++i)
        name += header[i] >= 0x20 && header[i] < 0x7f ? static_cast<char>(header[i]) : '?';
    return name;
}

// readTexture takes any file for an image; refuse what is not one before it
// reads a size out of arbitrary bytes. Only a regular file is opened: a
// FIFO or a device would block or never end. Returns the header's image
// name; messages call the file shown.
std::string checkSgiHeader(const std::string& path, const std::string& shown)
{
    std::FILE* file = TEQOpenRegularFile(path.c_str());
    if (!file) {
        std::error_code error;
        bool exists = std::filesystem::exists(path, error);
        throw UserError(shown + (exists ? ": not a regular file; only image files are read" : ": cannot open the image"));
    }
    unsigned char header[sgiHeaderSize];
    std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < 2 || (header[0] << 8 | header[1]) != sgiMagic)
        throw UserError(shown + ": not an SGI image (no SGI magic number)");
    if (got < sizeof header)
        throw UserError(shown + ": too short for an SGI image (" + std::to_string(got) + " bytes; the header alone takes " +
                        std::to_string(sizeof header) + ")");
    return imageName(header);
}

// An image on standard input, copied into a private file that readTexture
// can open by name, and removed afterwards.
class StandardInputImage {
public:
    StandardInputImage()
    {
        std::string bytes = readStandardInput();
        std::string directory = prepareLogDirectory();
        std::string pattern = (directory.empty() ? std::string("/tmp") : directory) + "/stdin-XXXXXX.sgi";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int descriptor = mkstemps(name.data(), 4);
        if (descriptor < 0) throw UserError("standard input: no private file to read the image from");
        _path = name.data();
        std::FILE* file = fdopen(descriptor, "wb");
        bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file ? std::fclose(file) != 0 : close(descriptor) != 0) written = false;
        if (!written) throw UserError("standard input: the image could not be copied to " + _path);
    }
    ~StandardInputImage() { std::remove(_path.c_str()); }
    StandardInputImage(const StandardInputImage&) = delete;
    StandardInputImage& operator=(const StandardInputImage&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct FreePixels {
    void operator()(unsigned int* pixels) const { std::free(pixels); }
};

// Why readTexture gave nothing, with what to do about a size over the limit.
std::string refusalOf(const TextureInfo& info)
{
    const TEQTextureReadStatus status = readTextureStatus();
    std::string reason = textureReadStatusText(status);
    if (status == TEQ_TEXTURE_OVER_SIZE_LIMIT)
        reason += " (" + std::to_string(info.width) + " x " + std::to_string(info.height) + " over " +
                  std::to_string(textureMaxPixels()) + " pixels; see --max-pixels)";
    return reason;
}

}  // namespace

int runTexture(const Options& options)
{
    std::optional<StandardInputImage> spooled;
    if (isStandardStream(options.input)) spooled.emplace();
    const std::string path = spooled ? spooled->path() : options.input;
    const std::string shown = spooled ? standardInputName : options.input;

    TextureInfo info;
    info.file = shown;
    info.name = checkSgiHeader(path, shown);
    if (options.maxPixels) setTextureMaxPixels(options.maxPixels);
    std::unique_ptr<unsigned int, FreePixels> pixels(
        readTexture(path.c_str(), &info.dimension, &info.width, &info.height, &info.channels));
    if (!pixels) throw UserError(shown + ": the image cannot be read: " + refusalOf(info));
    TEQTextureFileInfo header{};
    readTextureFileInfo(path.c_str(), &header);
    info.bytesPerChannel = header.bytesPerChannel;
    info.runLengthEncoded = header.runLengthEncoded != 0;

    const bool toStandardOutput = isStandardStream(options.output);
    if (!options.output.empty()) {
        if (!toStandardOutput) refuseOverwritingInput(path, options.output);
        if (info.width <= 0 || info.height <= 0)
            throw UserError(shown + ": the image is empty (" + std::to_string(info.width) + " x " +
                            std::to_string(info.height) + "); no PNG written");
        writePng(options.output, info.width, info.height, pixels.get());
        info.png = options.output;
    }
    // Standard output may be the PNG itself: then the report goes to
    // standard error.
    std::ostream& report = toStandardOutput ? std::cerr : std::cout;
    if (options.json) writeJson(report, textureInfoJson(info));
    else if (options.info) printTextureInfo(report, info);
    else if (reportsProgress(options))
        report << "wrote " << (toStandardOutput ? "standard output" : info.png) << " (" << info.width << " x "
               << info.height << ")\n";
    return ExitSuccess;
}
