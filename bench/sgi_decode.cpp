// The project's side of the whole-process comparison (run_sgi_peers.sh):
// a program that decodes one SGI file with readTexture and exits, as a
// user's tool would. sgi_decode_pillow.py is the peer's side.
//
//   sgi_decode FILE          decode once
//   sgi_decode --time FILE   also print the wall time of the decode in
//                            microseconds: in a fresh process this is the
//                            first decode, page faults and all

#include "TEQReadTexture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool timed = argc == 3 && std::strcmp(argv[1], "--time") == 0;
    if (argc != 2 && !timed) {
        std::fprintf(stderr, "usage: sgi_decode [--time] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    int dimension = 0, width = 0, height = 0, channels = 0;
    const auto start = std::chrono::steady_clock::now();
    unsigned int* pixels = readTexture(path, &dimension, &width, &height, &channels);
    const auto end = std::chrono::steady_clock::now();
    if (!pixels) {
        std::fprintf(stderr, "sgi_decode: %s: %s\n", path, textureReadStatusText(readTextureStatus()));
        return 1;
    }
    if (timed) std::printf("%.1f\n", std::chrono::duration<double, std::micro>(end - start).count());
    std::free(pixels);
    return 0;
}
