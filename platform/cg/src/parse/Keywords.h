#pragma once

#include <cstdint>
#include <string_view>

namespace cgfx {

// Words the parser treats specially. `float`, `string`, `matrix`, `vector`,
// `texture`, `technique`, `pass`, `pixelshader` and `vertexshader` are
// recognised in any letter case; the others only as written.
enum class Keyword : std::uint8_t {
    None,
    Bool, Char, Double, Fixed, Float, Half, Int, Long, Short, Signed, Unsigned, Void,
    String, Matrix, Vector,
    Sampler, Sampler1D, Sampler2D, Sampler3D, SamplerCUBE, SamplerRECT,
    Texture, Texture1D, Texture2D, Texture3D, TextureCUBE, TextureRECT,
    Const, Extern, In, Inout, Out, Inline, Packed, RowMajor, ColumnMajor, Shared, Static,
    Uniform, Volatile, Register, Varying,
    Struct, Interface, Typedef,
    Break, Continue, Discard, Do, Else, For, If, Return, While,
    True, False,
    Compile, SamplerStateKw, Technique, Pass, PixelShader, VertexShader,
};

Keyword keywordOf(std::string_view word);

enum class Punct : std::uint8_t {
    None,
    LBrace, RBrace, LParen, RParen, LBracket, RBracket, Semi, Comma, Colon, ColonColon,
    Dot, Question, Less, Greater, LessEq, GreaterEq, EqEq, NotEq,
    Plus, Minus, Star, Slash, Percent, PlusPlus, MinusMinus, Not, Tilde,
    Amp, Pipe, Caret, AmpAmp, PipePipe, Shl, Shr,
    Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign,
    ShlAssign, ShrAssign, AmpAssign, PipeAssign, CaretAssign,
    Hash, HashHash, Other,
};

Punct punctOf(std::string_view text);

// The text of a punctuator; "" for None and Other (whose texts vary).
std::string_view punctSpelling(Punct punct);

}  // namespace cgfx
