// Writing RGBA pixels as a PNG file.
#include "PngWriter.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "OutputFile.h"
#include "ToolFailure.h"

void writePng(const std::string& path, int width, int height, const unsigned int* pixels)
{
    if (width <= 0 || height <= 0) throw UserError(path + ": an empty image cannot be written as PNG");
    std::string bytes;
    try {
        bytes = encodePng(width, height, pixels);
    } catch (const UserError& error) {
        throw UserError(path + ": " + error.what());
    }
    replaceFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()), "PNG");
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
    // A negative stride tells libpng that the first row in memory is the
    // bottom one.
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
