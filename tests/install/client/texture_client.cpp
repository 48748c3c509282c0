// A client of the installed package: registers a texture, stores its id,
// drops it through the destroy list and checks that the display-list texture
// is deleted once, with that id.
#include <TEQVisShader.h>

#include <cstdio>
#include <vector>

static void recordDeletion(int id, void* userData)
{
    static_cast<std::vector<int>*>(userData)->push_back(id);
}

int main()
{
    if (KORVIN_LABS_ZRB2_INTERNAL_TEQVisShader() != 1) return 1;
    std::vector<int> deleted;
    TEQSetDeleteDLTextureHook(recordDeletion, &deleted);

    TEQShaderTexture* texture = TEQShaderParameters::AddShaderTextureToList("wood.rgb");
    if (!texture) return 2;
    texture->SetID(42);
    TEQShaderParameters::AddShaderTextureToDestroyList(texture);
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();

    if (deleted.size() != 1 || deleted[0] != 42) {
        std::fprintf(stderr, "DeleteDLTexture calls: %zu\n", deleted.size());
        return 3;
    }
    if (TEQShaderParameters::GetShaderTextureByNameFromList("wood.rgb")) return 4;
    std::puts("texture client: ok");
    return 0;
}
