// TEQShader::UnStream over the memory streamer, on any bytes. Beyond not
// crashing or leaking, a failed read must leave the shader untouched, and a
// shader that was read must write a stream that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TEQVisShader.h"

namespace {

void check(bool condition)
{
    if (!condition) __builtin_trap();
}

bool quietEnvironment()
{
    // No compile logs and no texture relocation while fuzzing.
    ::unsetenv("TEQTemp");
    ::unsetenv("TEQ_SHADER_TEXTURE_PATH_FOR_KPG");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = quietEnvironment();
    (void)ready;

    {
        TEQShader shader;
        TEQMemoryStreamer in(data, size);
        shader.UnStream(in);
        if (in.Failed()) {
            check(shader.GetEffect() == nullptr);
            check(shader.GetParameters() == nullptr);
        } else {
            const int count = shader.getNumParameters();
            for (int i = 0; i < count; ++i) {
                float value = 0.0f;
                char* text = nullptr;
                shader.getParameterFloat(i, value);
                shader.getParameterString(i, text);
                shader.getParameterName(i);
            }
            TEQMemoryStreamer out;
            shader.Stream(out);
            check(!out.Failed());
            TEQShader again;
            TEQMemoryStreamer back(out.Buffer().data(), out.Buffer().size());
            again.UnStream(back);
            check(!back.Failed() && back.Remaining() == 0);
        }
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    return 0;
}
