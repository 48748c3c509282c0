#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/Type.h"
#include "front/TaggedSlot.h"
#include "lex/Token.h"
#include "parse/Keywords.h"
#include "preprocess/TokenSink.h"

namespace cgfx {

// One preprocessed token as the parser sees it: its kind, its punctuator or
// keyword, the interned id of its text and its brace depth (used to
// resynchronise after a syntax error). The list stores four bytes a token
// (kind, depth and the name id or the punctuator packed; the keyword belongs
// to the name) and lex() gives them back in this form: an effect has a token every
// three bytes or so, and the list is the largest buffer of a compile. Where a
// token came from is kept apart, once per source line (TokenView::location).
struct Lexeme {
    TokenKind kind = TokenKind::EndOfInput;
    Punct punct = Punct::None;
    Keyword keyword = Keyword::None;
    // Open braces before this token, at most kMaxDepth: deeper than that the
    // parser has stopped on its nesting limit, and only error recovery
    // compares depths.
    std::uint8_t depth = 0;
    // Interned id of the text: words, literals and unusual punctuators (a
    // word and a string literal with the same text share it); -1 for the
    // punctuators that have a fixed spelling and for the end of input.
    int name = -1;
    static constexpr int kMaxDepth = 0xFF;
};

class Preprocessor;

// How TokenView::forget() renumbered the tokens: those before `first` keep
// their number, the kept ones (ascending) are first, first + 1, ... in order,
// and those from `end` on moved down by `shift`.
struct TokenRenumbering {
    int first = 0;
    int end = 0;
    int shift = 0;
    const std::vector<int>* kept = nullptr;
    // The new number of a token; -1 for a token that was dropped.
    int operator()(int token) const;
};

// The token list of one compile. Filled by the preprocessor, either all at
// once through take() and finish(), or pulled from a started preprocessor as
// the parser reads on (pullFrom()); the list always ends with an EndOfInput
// token once the input is read. The texts of the tokens must outlive the
// view.
class TokenView : public TokenSink {
public:
    TokenView() = default;
    explicit TokenView(const std::vector<Token>& tokens);
    ~TokenView();
    TokenView(const TokenView&) = delete;
    TokenView& operator=(const TokenView&) = delete;

    // Room for `count` tokens (untouched room costs no memory).
    void reserve(std::size_t count);
    void take(const Token& token) override;
    void takeRun(const Token* tokens, std::size_t count) override;
    // Adds the EndOfInput token if the list does not end with one.
    void finish();

    // Pulls the tokens from `preprocessor` (started) as they are needed,
    // with room for `expected` of them: the parser calls need() for every
    // position it moves to, and gets the tokens up to kLookahead past it.
    // The names of the tokens not read yet are not interned yet.
    void pullFrom(Preprocessor& preprocessor, std::size_t expected);
    bool streaming() const { return _stream != nullptr; }
    // Reads the rest of the input without keeping its tokens (the parser
    // stopped early), but for the end.
    void drain();
    void need(int i)
    {
        if (i + kLookahead > _last && _stream) pullFor(i);
    }
    // While streaming: drops the tokens [first, end) but `kept` (ascending,
    // inside the range), which move down to first, first + 1, ...; the
    // tokens read ahead from `end` on follow them. A function body that the
    // checks have walked leaves only the tokens they still refer to.
    TokenRenumbering forget(int first, int end, const std::vector<int>& kept);

    int size() const { return _last + 1; }
    Lexeme lex(int i) const
    {
        const int at = clamp(i);
        return decode(_packed[at], at);
    }
    // lex(i).name alone (the checks ask for little else): the interned id
    // of token i's text, -1 for a fixed punctuator and the end of input.
    // Forced inline: it is a few instructions, and the checks' large
    // functions would otherwise call it.
    [[gnu::always_inline]] int nameOf(int i) const
    {
        const int at = clamp(i);
        const std::uint32_t packed = _packed[at];
        const std::uint32_t field = packed >> kNameShift;
        if (field >= kOverflowName) [[unlikely]]
            return field == kNoName ? -1 : overflowName(at);
        if (static_cast<TokenKind>(packed & 7u) == TokenKind::Punctuator)
            return field < kOtherPunct ? -1 : static_cast<int>(field - kOtherPunct);
        return static_cast<int>(field);
    }
    // The parser's lookahead, without the range check of lex(): after
    // finish(), positions up to kLookahead past the last token read copies
    // of the end of input.
    static constexpr int kLookahead = 4;
    Lexeme ahead(int i) const
    {
        assert(i >= 0 && i <= _last + kLookahead);
        return decode(_packed[i], i);
    }
    // Parts of ahead(i), for the parser's most frequent questions.
    TokenKind kindAhead(int i) const
    {
        assert(i >= 0 && i <= _last + kLookahead);
        return static_cast<TokenKind>(_packed[i] & 7u);
    }
    Punct punctAhead(int i) const  // None for a token that is no punctuator
    {
        assert(i >= 0 && i <= _last + kLookahead);
        const std::uint32_t packed = _packed[i];
        if (static_cast<TokenKind>(packed & 7u) != TokenKind::Punctuator) return Punct::None;
        const std::uint32_t field = packed >> kNameShift;
        return field < kOtherPunct ? static_cast<Punct>(field) : Punct::Other;
    }
    Keyword keywordAhead(int i) const  // None for a token that is no word
    {
        assert(i >= 0 && i <= _last + kLookahead);
        const std::uint32_t packed = _packed[i];
        if (static_cast<TokenKind>(packed & 7u) != TokenKind::Identifier) return Keyword::None;
        const std::uint32_t id = packed >> kNameShift;
        if (id >= kOverflowName) [[unlikely]]
            return decode(packed, i).keyword;
        return _traits[id].keyword;
    }
    // Makes token i the punctuator `punct` (the parser splits `>>` and `>=`
    // where a `>` closes a list).
    void setPunct(int i, Punct punct);
    std::string_view text(int i) const;
    // Where token i came from (a search: for messages).
    SourceLocation location(int i) const;

    int nameCount() const { return static_cast<int>(_names.size()); }
    std::string_view name(int id) const { return _names[static_cast<std::size_t>(id)].text(); }
    // The built-in type a name stands for (float4, sampler2DARRAY, ...), or null.
    const TypeRef* builtinType(int id) const
    {
        const std::uint16_t type = _traits[static_cast<std::size_t>(id)].builtinType;
        return type == 0 ? nullptr : _builtinTypes[type - 1u];
    }
    // Id of a name, -1 when no token carries it.
    int find(std::string_view text) const;
    // Words that mean something only where they stand (they are no
    // keywords): the id of each, -1 while no name read so far spells it.
    // Noted as names are interned, so that the parser and the checks need
    // not look them up again while the tokens stream in.
    enum class Word : std::uint8_t { Switch, Case, Default, Precise, GlState, Count };
    int wordId(Word word) const { return _wordIds[static_cast<std::size_t>(word)]; }
    // Interns a name that may not appear among the tokens (e.g. "length").
    int intern(std::string_view text);

private:
    // Out-of-range positions read the first or the last token (the end of
    // input); the common in-range case costs one unsigned comparison.
    int clamp(int i) const
    {
        if (static_cast<unsigned>(i) <= static_cast<unsigned>(_last)) return i;
        return i < 0 ? 0 : _last;
    }

    // A packed token: kind in the low 3 bits, depth in the next 8, and in
    // the top 21 the name id (kNoName for the end of input) or, for a
    // punctuator, the Punct itself when its spelling is fixed and
    // kOtherPunct + the name id for an unusual one: the parser asks for the
    // punctuators most of all.
    static constexpr unsigned kDepthShift = 3;
    static constexpr unsigned kNameShift = 11;
    static constexpr std::uint32_t kNoName = (1u << 21) - 1;
    static constexpr std::uint32_t kOtherPunct = 64;
    static_assert(static_cast<std::uint32_t>(Punct::Other) < kOtherPunct);
    // Fields from kOverflowName on do not fit: the token holds kOverflowName
    // and the name id is in _overflowNames (an effect of two million names).
    static constexpr std::uint32_t kOverflowName = kNoName - 1;
    Lexeme decode(std::uint32_t packed, int index) const
    {
        Lexeme l;
        l.kind = static_cast<TokenKind>(packed & 7u);
        l.depth = static_cast<std::uint8_t>(packed >> kDepthShift);
        const std::uint32_t field = packed >> kNameShift;
        if (field == kNoName) return l;
        if (l.kind == TokenKind::Punctuator) {
            if (field < kOtherPunct) {
                l.punct = static_cast<Punct>(field);
                return l;
            }
            l.punct = Punct::Other;
        }
        std::uint32_t id = field;
        if (field == kOverflowName) [[unlikely]]
            id = static_cast<std::uint32_t>(overflowName(index));
        else if (l.kind == TokenKind::Punctuator)
            id -= kOtherPunct;
        l.name = static_cast<int>(id);
        if (l.kind == TokenKind::Identifier) l.keyword = _traits[id].keyword;
        return l;
    }
    int overflowName(int index) const;
    void pullFor(int i);
    // takeRun() once there is room; kMayOverflow: an id may reach
    // kOverflowName.
    template <bool kMayOverflow>
    void takeRunAt(const Token* tokens, std::size_t count, std::size_t first);
    void padEnd();
    Preprocessor* _stream = nullptr;  // while tokens are pulled

    // The tokens, in a block of the compile-memory cache.
    std::uint32_t* _packed = nullptr;
    std::size_t _capacity = 0;  // in tokens
    int _last = -1;             // index of the last token
    // The line of each run of tokens that share file and line, and the file
    // of each run of those lines that share a file (few: a file change is
    // an #include or a #line), so that a line costs eight bytes.
    struct LineStart {
        int token;
        int line;
    };
    struct FileRun {
        int firstLine;  // index in _lines
        int file;
    };
    std::vector<LineStart> _lines;
    std::vector<FileRun> _fileRuns;
    // Out of line: it runs once a line, and the loop of takeRun() keeps its
    // registers.
    [[gnu::noinline]] void addLine(int token, const SourceLocation& location);
    SourceLocation lineLocation(std::size_t line) const;  // of _lines[line]
    std::size_t lineOf(int token) const;                  // index in _lines
    struct LocatedToken {
        int token;
        SourceLocation location;
    };
    std::vector<LocatedToken> _redoneLines;  // forget()'s, kept for the next body
    std::uint64_t _lastLocation = ~std::uint64_t{0};  // of the last token, packed
    int _openBraces = 0;
    // A name's text and hash in sixteen bytes (a text of 4 GB or more is
    // refused: see addName), and what the parser asks of a name in four:
    // its keyword and its built-in type (an index in _builtinTypes plus
    // one, 0 for none). A large effect has a name every hundred bytes or so.
    struct NameEntry {
        const char* data;
        std::uint32_t size;
        std::uint32_t hash;
        std::string_view text() const { return {data, size}; }
    };
    struct NameTraits {
        Keyword keyword = Keyword::None;
        std::uint16_t builtinType = 0;
    };
    std::vector<NameEntry> _names;
    std::vector<NameTraits> _traits;
    std::vector<const TypeRef*> _builtinTypes;  // each met, in the order met
    std::array<int, static_cast<std::size_t>(Word::Count)> _wordIds = {-1, -1, -1, -1, -1};
    // The packed field of a punctuator token's text (the unusual ones are
    // interned), and that of a one-byte one, which is kept by its byte
    // (kNoPunctField until met).
    static constexpr std::uint32_t kNoPunctField = ~std::uint32_t{0};
    static constexpr std::array<std::uint32_t, 256> makeNoPunctFields()
    {
        std::array<std::uint32_t, 256> fields{};
        for (std::uint32_t& f : fields) f = kNoPunctField;
        return fields;
    }
    std::uint32_t longPunctField(std::string_view text);
    [[gnu::noinline]] std::uint32_t charPunctField(std::string_view text);
    std::array<std::uint32_t, 256> _charPunctFields = makeNoPunctFields();
    // Tokens whose name id is kOverflowName or above, with the id, in token
    // order.
    std::vector<std::pair<int, int>> _overflowNames;
    // Open-addressing table of the names, the hash being the name's.
    // Effects repeat few names: the table starts small and grows.
    // A slot is tagged with the name's hash (front/TaggedSlot.h) and holds
    // the name's id; ids stay below half the slots, so kFreeSlot is no name.
    static constexpr std::uint32_t kFreeSlot = ~std::uint32_t{0};
    // From this many slots on (a quarter of a megabyte, with the names'
    // entries beside it), takeRun() asks for the slots of a run ahead.
    static constexpr std::size_t kPrefetchedSlots = std::size_t{1} << 16;
    std::vector<std::uint32_t> _slots = std::vector<std::uint32_t>(256, kFreeSlot);
    std::size_t _slotMask = 255;  // _slots.size() - 1
    void grow();
    int internInline(std::string_view text);
    int internInline(std::string_view text, std::uint32_t hash);
    void growTo(std::size_t count);  // room for `count` tokens
    // A name met for the first time: kept out of line so that the lookup of
    // known names stays small.
    [[gnu::noinline]] int addName(std::string_view text, std::uint32_t hash, std::size_t slot);
};

}  // namespace cgfx
