#pragma once

#include <array>
#include <string>

// The options of teqvis render as given; RenderCommand checks their values.
struct RenderOptions {
    std::string size = "256x256";  // WxH
    std::string mesh = "sphere";   // sphere, plane, cube or an OBJ file
    std::string camera;            // yaw,pitch[,distance]; empty: the default view
    std::string background;        // r,g,b[,a] in 0..1; empty: dark grey
    int frames = 1;                // draw this many frames; more than one prints their times
    bool glsl = false;             // print the GLSL of every program of the technique
};

struct ImageSize {
    int width = 0;
    int height = 0;
};

// "WxH" with sides from 1 to 8192; throws UserError naming --size.
ImageSize parseImageSize(const std::string& text);

// "r,g,b[,a]" (alpha 1 when left out); empty: the default dark grey.
// Throws UserError naming --background.
std::array<float, 4> parseBackground(const std::string& text);
