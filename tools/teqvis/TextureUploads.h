#pragma once

#include <set>
#include <string>
#include <vector>

class TEQShader;

// The textures of one render, handled as the library asks of a renderer:
// each file named by a string parameter of the shader is read with
// readTexture once (its TEQShaderTexture record keeps the GL texture's id
// through SetID), uploaded with mipmaps and set on the sampler that the
// string belongs to. Textures are released only through the destroy list:
// the DeleteDLTexture hook installed here deletes the GL texture.
//
// Needs the current GL context from construction to destruction.
class TextureUploads {
public:
    TextureUploads();
    ~TextureUploads();
    TextureUploads(const TextureUploads&) = delete;
    TextureUploads& operator=(const TextureUploads&) = delete;

    // Loads and binds every texture of the shader. A file that cannot be
    // read leaves its sampler without a texture and adds a warning.
    void bind(TEQShader& shader);

    // GL textures made here that the destroy list has not deleted.
    std::size_t liveTextures() const { return _live.size(); }
    const std::vector<std::string>& warnings() const { return _warnings; }

private:
    static void onDeleteTexture(int id, void* self);
    unsigned int upload(const std::string& path, int samplerType);

    std::set<unsigned int> _live;
    std::vector<std::string> _warnings;
};
