#pragma once

#include <string>
#include <vector>

// The options of teqvis render as given; RenderCommand checks their values.
struct RenderOptions {
    std::string size = "256x256";  // WxH
    std::string mesh = "sphere";   // sphere, plane, cube or an OBJ file
    std::string camera;            // yaw,pitch[,distance]; empty: the default view
    std::string background;        // r,g,b[,a] in 0..1; empty: dark grey
    int frames = 1;                // draw this many frames; more than one prints their times
    bool glsl = false;             // print the GLSL of every program of the technique
};
