#include "PngWriter.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "OutputFile.h"
#include "ToolFailure.h"

namespace {

// The PNG encoding of the pixels, made in memory.
std::vector<unsigned char> encodePng(const std::string& path, int width, int height, const unsigned int* pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride tells libpng that the first row in memory is the
    // bottom one.
    png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t size = 0;
    std::vector<unsigned char> bytes;
    // The first call measures, the second encodes.
    bool encoded = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr);
    if (encoded) {
        bytes.resize(size);
        encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, nullptr);
        bytes.resize(size);
    }
    if (!encoded) {
        std::string reason = image.message;
        png_image_free(&image);
        throw UserError(path + ": cannot write the PNG (" + reason + ")");
    }
    return bytes;
}

}  // namespace

void writePng(const std::string& path, int width, int height, const unsigned int* pixels)
{
    if (width <= 0 || height <= 0) throw UserError(path + ": an empty image cannot be written as PNG");
    replaceFile(path, encodePng(path, width, height, pixels), "PNG");
}

std::string encodePng(int width, int height, const unsigned int* pixels)
{
    if (width <= 0 || height <= 0) throw UserError("an empty image cannot be made a PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // The first call tells the size, the second writes.
    png_alloc_size_t size = 0;
    std::string bytes;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) {
        bytes.resize(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, nullptr)) {
            bytes.resize(size);
            return bytes;
        }
    }
    std::string reason = image.message;
    png_image_free(&image);
    throw UserError("cannot encode the PNG (" + reason + ")");
}
