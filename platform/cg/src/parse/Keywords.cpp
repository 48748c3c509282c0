// The words the parser treats specially, looked up without regard to letter
// case.
#include "parse/Keywords.h"

#include "check/NameTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace cgfx {
namespace {

// One row of the lookup tables below: a spelling and the keyword it stands for. Several spellings
// may share a keyword, as "true" and "TRUE" do.
struct NamedKeyword {
    std::string_view name;
    Keyword keyword;
};

// Turns the pointer from findByName() into a plain value, with null (no such name) becoming
// Keyword::None. The template parameter lets both tables use it although their array sizes differ.
Keyword find(const auto& table, std::string_view word)
{
    const NamedKeyword* found = findByName(table, word);
    return found ? found->keyword : Keyword::None;
}

// These words match only as written: "TRUE" and "true" are both listed, so "True" is no keyword.
// The array size must equal the number of rows; extra rows fail to compile, while missing ones
// would leave entries with empty names.
constexpr auto kExactWords = sortedByName(std::array<NamedKeyword, 55>{{
    {"bool", Keyword::Bool}, {"char", Keyword::Char}, {"double", Keyword::Double},
    {"fixed", Keyword::Fixed}, {"half", Keyword::Half}, {"int", Keyword::Int},
    {"long", Keyword::Long}, {"short", Keyword::Short}, {"signed", Keyword::Signed},
    {"unsigned", Keyword::Unsigned}, {"void", Keyword::Void}, {"sampler", Keyword::Sampler},
    {"sampler1D", Keyword::Sampler1D}, {"sampler2D", Keyword::Sampler2D},
    {"sampler3D", Keyword::Sampler3D}, {"samplerCUBE", Keyword::SamplerCUBE},
    {"samplerRECT", Keyword::SamplerRECT}, {"texture1D", Keyword::Texture1D},
    {"texture2D", Keyword::Texture2D}, {"texture3D", Keyword::Texture3D},
    {"textureCUBE", Keyword::TextureCUBE}, {"textureRECT", Keyword::TextureRECT},
    {"const", Keyword::Const}, {"extern", Keyword::Extern}, {"in", Keyword::In},
    {"inout", Keyword::Inout}, {"out", Keyword::Out}, {"inline", Keyword::Inline},
    {"packed", Keyword::Packed}, {"row_major", Keyword::RowMajor},
    {"column_major", Keyword::ColumnMajor}, {"shared", Keyword::Shared},
    {"static", Keyword::Static}, {"uniform", Keyword::Uniform}, {"volatile", Keyword::Volatile},
    {"register", Keyword::Register}, {"varying", Keyword::Varying}, {"struct", Keyword::Struct},
    {"interface", Keyword::Interface}, {"typedef", Keyword::Typedef}, {"break", Keyword::Break},
    {"continue", Keyword::Continue}, {"discard", Keyword::Discard}, {"do", Keyword::Do},
    {"else", Keyword::Else}, {"for", Keyword::For}, {"if", Keyword::If},
    {"return", Keyword::Return}, {"while", Keyword::While}, {"true", Keyword::True},
    {"false", Keyword::False}, {"TRUE", Keyword::True}, {"FALSE", Keyword::False},
    {"compile", Keyword::Compile}, {"sampler_state", Keyword::SamplerStateKw},
}});

// Recognised in any letter case; in lower case here.
constexpr auto kAnyCaseWords = sortedByName(std::array<NamedKeyword, 9>{{
    {"float", Keyword::Float}, {"string", Keyword::String}, {"matrix", Keyword::Matrix},
    {"vector", Keyword::Vector}, {"texture", Keyword::Texture}, {"technique", Keyword::Technique},
    {"pass", Keyword::Pass}, {"pixelshader", Keyword::PixelShader},
    {"vertexshader", Keyword::VertexShader},
}});

// Both filters are built from the tables themselves, so a word added to a table enters its filter
// too. A filter only rules words out; a word it lets through still has to be found in the table.
constexpr NameFilter kExactFilter(kExactWords);
constexpr NameFilter<true> kAnyCaseFilter(kAnyCaseWords);

}  // namespace

// Tries the exact spellings first, then the any-case words on a lowered copy. "Float" misses the
// first table and matches as "float"; "Texture2D" misses both, since "texture2d" is in neither,
// and gives None.
Keyword keywordOf(std::string_view word)
{
    if (kExactFilter.mayHold(word))
        if (const Keyword k = find(kExactWords, word); k != Keyword::None) return k;
    // The lengths are those of the shortest and longest any-case words, "pass" (4) and
    // "vertexshader" (12). The upper bound also keeps the copy below inside its 16 characters, so
    // a longer word in the table means revisiting both numbers. The filter sees the word before it
    // is lowered and so has to ignore case itself.
    if (word.size() < 4 || word.size() > 12 || !kAnyCaseFilter.mayHold(word)) return Keyword::None;
    std::array<char, 16> lower{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Folds ASCII letters only, whatever the locale; digits, underscores and other bytes pass
        // unchanged.
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return find(kAnyCaseWords, std::string_view(lower.data(), word.size()));
}

// Classifies the text of one complete punctuator token; it does not split longer text. Empty text
// gives None, and text that is no known operator gives Other.
Punct punctOf(std::string_view s)
{
    // Must come before s[0], which is undefined for an empty view.
    if (s.empty()) return Punct::None;
    const char a = s[0];
    const char b = s.size() > 1 ? s[1] : '\0';
    if (s.size() == 1) {
        switch (a) {
        case '{': return Punct::LBrace;
        case '}': return Punct::RBrace;
        case '(': return Punct::LParen;
        case ')': return Punct::RParen;
        case '[': return Punct::LBracket;
        case ']': return Punct::RBracket;
        case ';': return Punct::Semi;
        case ',': return Punct::Comma;
        case ':': return Punct::Colon;
        case '.': return Punct::Dot;
        case '?': return Punct::Question;
        case '<': return Punct::Less;
        case '>': return Punct::Greater;
        case '+': return Punct::Plus;
        case '-': return Punct::Minus;
        case '*': return Punct::Star;
        case '/': return Punct::Slash;
        case '%': return Punct::Percent;
        case '!': return Punct::Not;
        case '~': return Punct::Tilde;
        case '&': return Punct::Amp;
        case '|': return Punct::Pipe;
        case '^': return Punct::Caret;
        case '=': return Punct::Assign;
        case '#': return Punct::Hash;
        default: return Punct::Other;
        }
    }
    if (s.size() == 2) {
        // Tested before the doubled characters, so "==" is settled here and the switch for equal
        // characters needs no '=' case.
        if (b == '=') {
            switch (a) {
            case '<': return Punct::LessEq;
            case '>': return Punct::GreaterEq;
            case '=': return Punct::EqEq;
            case '!': return Punct::NotEq;
            case '+': return Punct::PlusAssign;
            case '-': return Punct::MinusAssign;
            case '*': return Punct::StarAssign;
            case '/': return Punct::SlashAssign;
            case '%': return Punct::PercentAssign;
            case '&': return Punct::AmpAssign;
            case '|': return Punct::PipeAssign;
            case '^': return Punct::CaretAssign;
            default: return Punct::Other;
            }
        }
        // Doubled characters: "<<" gives Shl, while a pair without a meaning here, such as "**",
        // gives Other.
        if (a == b) {
            switch (a) {
            case ':': return Punct::ColonColon;
            case '+': return Punct::PlusPlus;
            case '-': return Punct::MinusMinus;
            case '&': return Punct::AmpAmp;
            case '|': return Punct::PipePipe;
            case '<': return Punct::Shl;
            case '>': return Punct::Shr;
            case '#': return Punct::HashHash;
            default: return Punct::Other;
            }
        }
        return Punct::Other;
    }
    // The only three-character operators; any other text of three or more characters is Other.
    if (s == "<<=") return Punct::ShlAssign;
    if (s == ">>=") return Punct::ShrAssign;
    return Punct::Other;
}

// The reverse of punctOf(), except that Other gives an empty text: its spelling is known only from
// the token. The views refer to string literals and stay valid for the whole run.
std::string_view punctSpelling(Punct punct)
{
    // In the order of the enumeration.
    static constexpr std::string_view kSpellings[] = {
        "",   "{",  "}",  "(",  ")",  "[",  "]",  ";",  ",",  ":",  "::", ".",  "?",
        "<",  ">",  "<=", ">=", "==", "!=", "+",  "-",  "*",  "/",  "%",  "++", "--",
        "!",  "~",  "&",  "|",  "^",  "&&", "||", "<<", ">>", "=",  "+=", "-=", "*=",
        "/=", "%=", "<<=", ">>=", "&=", "|=", "^=", "#", "##", "",
    };
    // Ties the table's length to Other being the last enumerator. It catches an added or removed
    // entry, but not two entries in the wrong order.
    static_assert(std::size(kSpellings) == static_cast<std::size_t>(Punct::Other) + 1);
    const auto index = static_cast<std::size_t>(punct);
    // A value outside the enumeration gives an empty view instead of a read past the table.
    return index < std::size(kSpellings) ? kSpellings[index] : std::string_view();
}

}  // namespace cgfx
