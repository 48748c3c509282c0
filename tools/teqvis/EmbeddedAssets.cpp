// The editor's page files, built into the tool.
#include "EmbeddedAssets.h"

// Written at build time by EmbedAssets.cmake.
extern const EmbeddedAsset teqvisEditAssets[];
extern const std::size_t teqvisEditAssetCount;

const EmbeddedAsset* findEmbeddedAsset(const std::string& path)
{
    const std::string wanted = path == "/" ? "/index.html" : path;
    for (std::size_t i = 0; i < teqvisEditAssetCount; ++i)
        if (wanted == teqvisEditAssets[i].path) return &teqvisEditAssets[i];
    return nullptr;
}
