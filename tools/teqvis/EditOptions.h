#pragma once

#include <string>
#include <vector>

// The options of teqvis edit as given.
struct EditOptions {
    int port = 0;                                 // 0: a free port
    bool noOpen = false;                          // print the address, start no browser
    std::string mesh = "sphere";                  // sphere, plane, cube or an OBJ file
};
