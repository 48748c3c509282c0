// The textures of one render, read and uploaded as the library asks of a
// renderer.
#include "TextureUploads.h"

#include <TEQVisShader.h>
#include <Cg/cgGL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GLCalls.h"

namespace {

struct FreePixels {
    void operator()(unsigned int* pixels) const { std::free(pixels); }
};

// A texture name as the effect gives it: absolute, or relative to the
// effect's directory. That directory is as the effect was found: relative
// to the working directory when the effect was named by a relative path.
std::string texturePath(TEQShader& shader, const char* name)
{
    std::filesystem::path path(name);
    if (path.is_absolute()) return path.string();
    const char* directory = shader.GetPathName();
    return directory && *directory ? (std::filesystem::path(directory) / path).string() : path.string();
}

bool isSampler(CGtype type)
{
    return type == CG_SAMPLER1D || type == CG_SAMPLER2D || type == CG_SAMPLER3D || type == CG_SAMPLERRECT ||
           type == CG_SAMPLERCUBE;
}

GLenum targetOf(int samplerType)
{
    switch (samplerType) {
    case CG_SAMPLER1D: return GL_TEXTURE_1D;
    case CG_SAMPLER3D: return GL_TEXTURE_3D;
    case CG_SAMPLERRECT: return GL_TEXTURE_RECTANGLE;
    case CG_SAMPLERCUBE: return GL_TEXTURE_CUBE_MAP;
    default: return GL_TEXTURE_2D;
    }
}

// The image on the target: one row for 1D, one slice for 3D, the same
// picture on every face of a cube.
void store(GLenum target, int width, int height, const unsigned int* pixels)
{
    switch (target) {
    case GL_TEXTURE_1D:
        gl.glTexImage1D(target, 0, GL_RGBA8, width, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        break;
    case GL_TEXTURE_3D:
        gl.glTexImage3D(target, 0, GL_RGBA8, width, height, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        break;
    case GL_TEXTURE_CUBE_MAP:
        for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
            gl.glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        break;
    default:
        gl.glTexImage2D(target, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        break;
    }
}

// readTexture takes any file for an SGI image: look at the magic number
// (474, big-endian) first. Effects often name DDS or PNG files.
bool looksLikeSgi(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[2] = {0, 0};
    file.read(reinterpret_cast<char*>(magic), 2);
    return file.gcount() == 2 && (magic[0] << 8 | magic[1]) == 474;
}

}  // namespace

TextureUploads::TextureUploads() { TEQSetDeleteDLTextureHook(onDeleteTexture, this); }

TextureUploads::~TextureUploads()
{
    TEQSetDeleteDLTextureHook(nullptr, nullptr);
    // Whatever the destroy list kept is not leaked into the next context.
    for (unsigned int id : _live) gl.glDeleteTextures(1, &id);
}

void TextureUploads::onDeleteTexture(int id, void* self)
{
    auto& uploads = *static_cast<TextureUploads*>(self);
    auto texture = static_cast<unsigned int>(id);
    if (uploads._live.erase(texture) == 0) return;  // not one of ours (0: never loaded)
    gl.glDeleteTextures(1, &texture);
}

void TextureUploads::bind(TEQShader& shader)
{
    TEQShaderParameters* parameters = shader.GetParameters();
    if (!parameters) return;
    for (int i = 1; i < shader.getNumParameters(); ++i) {
        if (shader.getParameterType(i) != TEQShaderParameterString) continue;
        char* name = nullptr;
        if (shader.getParameterString(i, name) != 0 || !name || !*name) continue;
        TEQShaderTexture* record = TEQShaderParameters::GetShaderTextureByNameFromList(name);
        if (!record) continue;
        CGparameter parameter = parameters->GetParameter(i);
        CGtype type = cgGetParameterType(parameter);
        if (record->GetID() == 0) record->SetID(upload(texturePath(shader, name), type));
        if (record->GetID() != 0 && isSampler(type)) cgGLSetTextureParameter(parameter, record->GetID());
    }
}

unsigned int TextureUploads::upload(const std::string& path, int samplerType)
{
    if (!looksLikeSgi(path)) {
        _warnings.push_back(path + ": not an SGI image (or missing); its sampler has no texture");
        return 0;
    }
    int dimension = 0, width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned int, FreePixels> pixels(
        readTexture(path.c_str(), &dimension, &width, &height, &channels));
    if (!pixels || width <= 0 || height <= 0) {
        _warnings.push_back(path + ": the texture cannot be read; its sampler has none");
        return 0;
    }
    GLenum target = targetOf(samplerType);
    if (target == GL_TEXTURE_CUBE_MAP && width != height) {
        _warnings.push_back(path + ": a cube map needs a square image; its sampler has none");
        return 0;
    }
    unsigned int id = 0;
    gl.glGenTextures(1, &id);
    gl.glBindTexture(target, id);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    store(target, width, height, pixels.get());
    // The sampler's own states replace these when a pass is set.
    bool mipmapped = target != GL_TEXTURE_RECTANGLE;
    if (mipmapped) gl.glGenerateMipmap(target);
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glBindTexture(target, 0);
    _live.insert(id);
    return id;
}
