// A renderer's first steps with TEQVisShader: load an effect, list what a
// material editor shows, change a value, hand a texture to the renderer and
// let the library release it through the destroy list.
#include <TEQVisShader.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef EXAMPLE_EFFECT
#define EXAMPLE_EFFECT "marker_lights.cgfx"
#endif

static int deletedTexture = 0;

// The platform's DeleteDLTexture frees the renderer's texture; the stand-in
// visualization library reports each call to a hook.
static void onDeleteTexture(int id, void*) { deletedTexture = id; }

static void printParameter(TEQShader& shader, int i)
{
    float min = 0, max = 1, step = 0.1f, r = 0, g = 0, b = 0, a = 0;
    char* label = nullptr;
    char* text = nullptr;
    shader.getParameterFloatMinMaxStep(i, min, max, step, nullptr, &label);
    std::printf("%2d  %-18s", i, shader.getParameterName(i));
    switch (shader.getParameterType(i)) {
    case TEQShaderParameterFloat:
        shader.getParameterFloat(i, r);
        std::printf(" %g  in [%g, %g] by %g", r, min, max, step);
        break;
    case TEQShaderParameterColor:
        shader.getParameterColor(i, r, g, b, a);
        std::printf(" (%g, %g, %g, %g)", r, g, b, a);
        break;
    case TEQShaderParameterString:
        shader.getParameterString(i, text);
        std::printf(" \"%s\"", text ? text : "");
        break;
    default: break;
    }
    std::printf("  %s\n", label ? label : "");
}

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : EXAMPLE_EFFECT;
    TEQSetDeleteDLTextureHook(onDeleteTexture, nullptr);

    TEQShader* shader = new TEQShader;
    shader->setFileName(file);             // as given, under TEQStartupPath, or along TEQGraphicPath
    shader->updateLightModel(2 | 1 << 2);  // light 0 a spot, light 1 a point light
    if (!shader->Generate()) {
        std::fprintf(stderr, "%s: not found, or it does not compile (see $TEQTemp)\n", file);
        return 1;
    }

    // Index 0 is the technique, 1 to N the effect's tweakable parameters.
    for (int i = 0; i < shader->getNumParameters(); ++i) printParameter(*shader, i);

    float shininess = 0;
    int index = shader->getParameter("shininess");
    if (index < 1 || shader->setParameterFloat(index, 64.0f) != 0 ||
        shader->getParameterFloat(index, shininess) != 0 || shininess != 64.0f)
        return 2;

    // The renderer loads each texture file once and keeps its id in the
    // library's record of that file.
    char* name = nullptr;
    index = shader->getParameter("diffuseMap");
    if (index < 1 || shader->getParameterString(index, name) != 0 || !name) return 3;
    TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(name);
    const char* directory = shader->GetPathName();
    std::string path = std::string(directory ? directory : "") + name;
    int dimension = 0, width = 0, height = 0, channels = 0;
    unsigned int* pixels = readTexture(path.c_str(), &dimension, &width, &height, &channels);
    if (!texture || !pixels) return 4;
    std::printf("texture %s: %d x %d, %d channels\n", path.c_str(), width, height, channels);
    std::free(pixels);  // uploaded by now
    texture->SetID(7);

    // Deleting the shader leaves its textures on the destroy list; processing
    // the list deletes those that nobody holds any more.
    delete shader;
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    if (deletedTexture != 7) return 5;
    std::puts("readme client: ok");
    return 0;
}
