#pragma once

#include <cstdint>

namespace cgfx {

// The base of a type as the front end sees it. Numeric bases combine with a
// shape (scalar, vector, matrix); the others stand alone.
enum class BaseType : std::uint8_t {
    None,
    Void,
    Float,
    Half,
    Fixed,
    Int,
    UInt,
    Bool,
    Double,
    String,
    Texture,
    Sampler,
    Sampler1D,
    Sampler2D,
    Sampler3D,
    SamplerRECT,
    SamplerCUBE,
    Sampler1DArray,
    Sampler2DArray,
    SamplerCUBEArray,
    Sampler2DMS,
    Sampler2DMSArray,
    SamplerBUF,
    SamplerRBUF,
    Program,
    VertexShader,
    PixelShader,
    AttribArray,  // geometry/tessellation input arrays: AttribArray<T>
    User,         // struct, interface or uniform buffer block: see `user`
};

inline bool isNumeric(BaseType b)
{
    return b >= BaseType::Float && b <= BaseType::Double;
}

inline bool isSampler(BaseType b)
{
    return b >= BaseType::Sampler && b <= BaseType::SamplerRBUF;
}

// A type without array dimensions. Scalars have rows == cols == 0, vectors
// rows == 0 and cols 1..4, matrices rows and cols 1..4.
struct TypeRef {
    BaseType base = BaseType::None;
    std::uint8_t rows = 0;
    std::uint8_t cols = 0;
    int user = -1;  // index of the user type when base == User

    bool isScalar() const { return rows == 0 && cols == 0; }
    bool isVector() const { return rows == 0 && cols != 0; }
    bool isMatrix() const { return rows != 0; }
    int components() const
    {
        if (!isNumeric(base)) return 0;
        if (rows != 0) return rows * cols;
        return cols == 0 ? 1 : cols;
    }
    bool operator==(const TypeRef&) const = default;
};

}  // namespace cgfx
