// A PNG file's pixels as RGBA bytes, for the render tests.
#include "PngFile.h"

#if defined(TEQVIS_TESTS_HAVE_PNG)
#include <png.h>
#endif

#include <cstring>

PngImage readPngFile(const std::filesystem::path& path)
{
    PngImage image;
#if defined(TEQVIS_TESTS_HAVE_PNG)
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: 64 by 64
    // pixels at 4 bytes need 16384.
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        // The buffer already has its full size here, so returning image would not look empty to
        // the caller.
        return {};
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
#else
    (void)path;
#endif
    return image;
}
