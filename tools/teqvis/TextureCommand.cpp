#include <TEQVisShader.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "JsonOutput.h"
#include "JsonPrinter.h"
#include "OutputFile.h"
#include "PngWriter.h"
#include "TextPrinter.h"
#include "TextureInfo.h"
#include "ToolFailure.h"

namespace {

constexpr int sgiMagic = 474;
constexpr std::size_t sgiHeaderSize = 512;

// readTexture takes any file for an image; refuse what is not one before it
// reads a size out of arbitrary bytes. Only a regular file is opened: a
// FIFO or a device would block or never end.
void checkSgiHeader(const std::string& path)
{
    std::FILE* file = TEQOpenRegularFile(path.c_str());
    if (!file) {
        std::error_code error;
        bool exists = std::filesystem::exists(path, error);
        throw UserError(path + (exists ? ": not a regular file; only image files are read" : ": cannot open the image"));
    }
    unsigned char header[sgiHeaderSize];
    std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < 2 || (header[0] << 8 | header[1]) != sgiMagic)
        throw UserError(path + ": not an SGI image (no SGI magic number)");
    if (got < sizeof header)
        throw UserError(path + ": too short for an SGI image (" + std::to_string(got) + " bytes; the header alone takes " +
                        std::to_string(sizeof header) + ")");
}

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
    checkSgiHeader(options.input);
    TextureInfo info;
    info.file = options.input;
    if (options.maxPixels) setTextureMaxPixels(options.maxPixels);
    std::unique_ptr<unsigned int, FreePixels> pixels(
        readTexture(options.input.c_str(), &info.dimension, &info.width, &info.height, &info.channels));
    if (!pixels) throw UserError(options.input + ": the image cannot be read: " + refusalOf(info));
    TEQTextureFileInfo header{};
    readTextureFileInfo(options.input.c_str(), &header);
    info.bytesPerChannel = header.bytesPerChannel;
    info.runLengthEncoded = header.runLengthEncoded != 0;

    if (!options.output.empty()) {
        refuseOverwritingInput(options.input, options.output);
        if (info.width <= 0 || info.height <= 0)
            throw UserError(options.input + ": the image is empty (" + std::to_string(info.width) + " x " +
                            std::to_string(info.height) + "); no PNG written");
        writePng(options.output, info.width, info.height, pixels.get());
        info.png = options.output;
    }
    if (options.json) writeJson(std::cout, textureInfoJson(info));
    else if (options.info) printTextureInfo(std::cout, info);
    else std::cout << "wrote " << info.png << " (" << info.width << " x " << info.height << ")\n";
    return ExitSuccess;
}
