#pragma once

#include <cstddef>
#include <string>

// The editor's page files (tools/teqvis/edit), built into the tool so that
// it serves them without anything installed beside it.
struct EmbeddedAsset {
    const char* path;         // "/editor.js"
    const char* contentType;  // "text/javascript; charset=utf-8"
    const unsigned char* bytes;
    std::size_t size;
};

// The asset served at a path ("/" is the page); null for any other path.
const EmbeddedAsset* findEmbeddedAsset(const std::string& path);
