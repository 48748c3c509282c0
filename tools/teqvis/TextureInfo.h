#pragma once

#include <string>

// What teqvis tells of one SGI image.
struct TextureInfo {
    std::string file;
    std::string name;  // the image name in the file's header, often empty
    int dimension = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    int bytesPerChannel = 0;  // of the samples in the file: 1 or 2
    bool runLengthEncoded = false;
    std::string png;  // the PNG written, empty when none
};
