// The preprocessed tokens as the parser sees them: kinds, keywords, interned
// names and brace depths.
#include "parse/TokenView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "check/Catalogue.h"
#include "front/BlockCache.h"
#include "lex/TextHash.h"
#include "preprocess/Preprocessor.h"

namespace cgfx {

namespace {

// File and line as one word, to tell whether two tokens share both.
std::uint64_t packedLocation(const SourceLocation& where)
{
    static_assert(sizeof where == sizeof(std::uint64_t));
    std::uint64_t packed;
    std::memcpy(&packed, &where, sizeof packed);
    return packed;
}

// Most punctuators are one character: their kinds by byte, made at compile
// time (None for bytes that need punctOf).
constexpr std::array<Punct, 128> makeSingleCharPuncts()
{
    std::array<Punct, 128> table{};
    struct Entry {
        char c;
        Punct punct;
    };
    constexpr Entry entries[] = {
        {'{', Punct::LBrace},   {'}', Punct::RBrace},   {'(', Punct::LParen}, {')', Punct::RParen},
        {'[', Punct::LBracket}, {']', Punct::RBracket}, {';', Punct::Semi},   {',', Punct::Comma},
        {':', Punct::Colon},    {'.', Punct::Dot},      {'?', Punct::Question}, {'<', Punct::Less},
        {'>', Punct::Greater},  {'+', Punct::Plus},     {'-', Punct::Minus},  {'*', Punct::Star},
        {'/', Punct::Slash},    {'%', Punct::Percent},  {'!', Punct::Not},    {'~', Punct::Tilde},
        {'&', Punct::Amp},      {'|', Punct::Pipe},     {'^', Punct::Caret},  {'=', Punct::Assign},
        {'#', Punct::Hash},
    };
    for (const Entry& e : entries) table[static_cast<std::size_t>(e.c)] = e.punct;
    return table;
}

Punct punctOfToken(std::string_view text)
{
    static constexpr std::array<Punct, 128> kSingle = makeSingleCharPuncts();
    if (text.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (c < 128 && kSingle[c] != Punct::None) return kSingle[c];
    }
    return punctOf(text);
}

// Names are short: up to eight bytes are compared as two words that may
// overlap, never reading outside either text.
[[gnu::always_inline]] inline bool sameText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 4) {
        if (n > 8) return std::memcmp(p, q, n) == 0;
        return loadWord32(p) == loadWord32(q) && loadWord32(p + n - 4) == loadWord32(q + n - 4);
    }
    if (n == 0) return true;
    return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
}

}  // namespace

TokenView::TokenView(const std::vector<Token>& tokens)
{
    reserve(tokens.size() + 1 + kLookahead);
    for (const Token& token : tokens) take(token);
    finish();
}

TokenView::~TokenView() { BlockCache::release(_packed, _capacity * sizeof *_packed); }

void TokenView::reserve(std::size_t count)
{
    if (count > _capacity) growTo(count);
    // Lines hold a dozen tokens or so, and a name comes back a dozen times
    // or more: room that is never used costs no memory, and the tables are
    // not copied as they grow.
    _lines.reserve(count / 8);
    _names.reserve(count / 8);
    _traits.reserve(count / 8);
}

void TokenView::growTo(std::size_t count)
{
    if (count > std::numeric_limits<std::size_t>::max() / sizeof *_packed) throw std::bad_alloc();
    std::size_t bytes = count * sizeof *_packed;
    // While the tokens stream in, the list keeps only the declarations'
    // share of the room reserved for them: small pages cost only that.
    auto* grown = static_cast<std::uint32_t*>(BlockCache::acquire(bytes, !_stream));
    if (_last >= 0) std::memcpy(grown, _packed, static_cast<std::size_t>(_last + 1) * sizeof *_packed);
    BlockCache::release(_packed, _capacity * sizeof *_packed);
    _packed = grown;
    _capacity = bytes / sizeof *_packed;
}

int TokenView::overflowName(int index) const
{
    // The end-of-input copies past the last token hold no name.
    auto it = std::lower_bound(_overflowNames.begin(), _overflowNames.end(), index,
                               [](const std::pair<int, int>& entry, int token) { return entry.first < token; });
    return it->second;
}

std::uint32_t TokenView::longPunctField(std::string_view text)
{
    const Punct punct = punctOfToken(text);
    if (punct != Punct::Other) return static_cast<std::uint32_t>(punct);
    // Not past kOverflowName: the store records the name beside the token.
    return kOtherPunct + static_cast<std::uint32_t>(internInline(text));
}

std::uint32_t TokenView::charPunctField(std::string_view text)
{
    const std::uint32_t field = longPunctField(text);
    _charPunctFields[static_cast<unsigned char>(text[0])] = field;
    return field;
}

void TokenView::setPunct(int i, Punct punct)
{
    // Only punctuators of fixed spelling are split (none with a name kept
    // beside the token).
    const int at = clamp(i);
    const std::uint32_t depth = _packed[at] & (0xFFu << kDepthShift);
    _packed[at] = static_cast<std::uint32_t>(TokenKind::Punctuator) | depth |
                  static_cast<std::uint32_t>(punct) << kNameShift;
}

// Inlined into takeRun(), which runs for every token; a new name is added out
// of line.
inline int TokenView::internInline(std::string_view text, std::uint32_t h)
{
    const std::uint32_t* const slots = _slots.data();
    const NameEntry* const names = _names.data();
    const std::size_t mask = _slotMask;
    std::size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
        const std::uint32_t slot = slots[i];
        if (slot == kFreeSlot) break;
        if (!slotTagMatches(slot, h, mask)) continue;
        const std::uint32_t id = slotIndex(slot, mask);
        const NameEntry& entry = names[id];
        if (entry.hash == h && sameText(entry.text(), text)) return static_cast<int>(id);
    }
    return addName(text, h, i);
}

inline int TokenView::internInline(std::string_view text) { return internInline(text, textHash(text)); }

void TokenView::take(const Token& t) { takeRun(&t, 1); }

void TokenView::takeRun(const Token* tokens, std::size_t count)
{
    // Room for the whole run first: the loop checks no capacity.
    const std::size_t first = static_cast<std::size_t>(_last + 1);
    if (first + count > _capacity) {
        const std::size_t doubled = _capacity < 256 ? 256 : _capacity * 2;
        growTo(first + count > doubled ? first + count : doubled);
    }
    // A token adds a name at most: the fields of the run fit in a token
    // unless the names are near the bound already.
    if (_names.size() + count + kOtherPunct < kOverflowName) [[likely]]
        takeRunAt<false>(tokens, count, first);
    else
        takeRunAt<true>(tokens, count, first);
    _last += static_cast<int>(count);
}

template <bool kMayOverflow>
void TokenView::takeRunAt(const Token* tokens, std::size_t count, std::size_t first)
{
    // What the loop reads for every token stays in locals (registers): the
    // tables are read again only after a call that may have grown them, a
    // new name or a new line. The depth bits change only at braces.
    std::uint64_t lastLocation = _lastLocation;
    int open = _openBraces;
    const auto depthBits = [](int braces) {
        return static_cast<std::uint32_t>(braces < Lexeme::kMaxDepth ? braces : Lexeme::kMaxDepth) << kDepthShift;
    };
    std::uint32_t depth = depthBits(open);
    const std::uint32_t* slots = _slots.data();
    const NameEntry* names = _names.data();
    std::size_t mask = _slotMask;
    const auto tablesMoved = [&] {
        slots = _slots.data();
        names = _names.data();
        mask = _slotMask;
    };
    std::uint32_t* const packed = _packed;
    // `field`: the name id, or a punctuator's field; `name`: the name id
    // it holds, kept beside the token when the field does not fit.
    const auto store = [&](std::size_t index, TokenKind kind, std::uint32_t field, std::uint32_t name) {
        if (kMayOverflow && field >= kOverflowName) {
            _overflowNames.emplace_back(static_cast<int>(index), static_cast<int>(name));
            field = kOverflowName;
        }
        packed[index] = static_cast<std::uint32_t>(kind) | depth | field << kNameShift;
    };
    const auto storePunct = [&](std::size_t index, std::uint32_t field) {
        store(index, TokenKind::Punctuator, field, field - kOtherPunct);
    };
    // A large effect has more names than the caches hold: the slot of a
    // name met for the first time is a miss to memory. The lexer made the
    // hashes already, so the slots of the whole run are asked for first and
    // their misses overlap (a hash of 0 is one not made: no request). A run
    // is a few dozen tokens. A table that the caches hold needs none.
    const Token* const end = tokens + count;
    if (mask >= kPrefetchedSlots - 1) {
        for (const Token* t = tokens; t != end; ++t)
            if (t->hash != 0) __builtin_prefetch(slots + (t->hash & mask));
    }
    std::size_t index = first;
    for (const Token* t = tokens; t != end; ++t, ++index) {
        const std::uint64_t where = packedLocation(t->location);
        if (where != lastLocation) [[unlikely]] {
            addLine(static_cast<int>(index), t->location);
            lastLocation = where;
        }
        const TokenKind kind = t->kind;
        if (kind == TokenKind::Punctuator) {
            if (t->text.size() == 1) {
                const auto c = static_cast<unsigned char>(t->text[0]);
                std::uint32_t field = _charPunctFields[c];
                if (field == kNoPunctField) [[unlikely]] {
                    field = charPunctField(t->text);
                    tablesMoved();
                }
                if (c == '}' && open > 0) depth = depthBits(--open);
                storePunct(index, field);
                if (c == '{') depth = depthBits(++open);
            } else {
                const std::uint32_t field = longPunctField(t->text);
                tablesMoved();
                storePunct(index, field);
            }
        } else if (kind != TokenKind::EndOfInput) {
            // Words and literals: the lexer hashed most of them already.
            const std::uint32_t h = t->hash != 0 ? t->hash : textHash(t->text);
            int id;
            for (std::size_t i = h & mask;; i = (i + 1) & mask) {
                const std::uint32_t slot = slots[i];
                if (slot == kFreeSlot) [[unlikely]] {
                    id = addName(t->text, h, i);
                    tablesMoved();
                    break;
                }
                if (!slotTagMatches(slot, h, mask)) continue;
                const std::uint32_t at = slotIndex(slot, mask);
                const NameEntry& entry = names[at];
                if (entry.hash == h && sameText(entry.text(), t->text)) {
                    id = static_cast<int>(at);
                    break;
                }
            }
            store(index, kind, static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id));
        } else {
            packed[index] = static_cast<std::uint32_t>(kind) | depth | kNoName << kNameShift;
        }
    }
    _lastLocation = lastLocation;
    _openBraces = open;
}

void TokenView::finish()
{
    _stream = nullptr;
    if (_last < 0 || lex(_last).kind != TokenKind::EndOfInput) {
        Token end;
        if (_last >= 0) end.location = location(_last);
        take(end);
    }
    padEnd();
}

void TokenView::padEnd()
{
    const std::size_t needed = static_cast<std::size_t>(_last + 1 + kLookahead);
    if (needed > _capacity) growTo(needed);
    for (int i = 1; i <= kLookahead; ++i) _packed[_last + i] = _packed[_last];
}

void TokenView::pullFrom(Preprocessor& preprocessor, std::size_t expected)
{
    _stream = &preprocessor;
    reserve(expected);
    need(0);
}

void TokenView::pullFor(int i)
{
    // A few tokens at a time: what is read ahead stays small (forget()
    // moves it) and a pull costs little per token.
    constexpr int kBatch = 32;
    const int until = i + kLookahead + kBatch;
    if (!_stream->pull(*this, static_cast<std::size_t>(until - _last))) finish();
}

void TokenView::drain()
{
    if (!_stream) return;
    // Only the end is taken: a sink that keeps nothing else.
    struct End : TokenSink {
        TokenView& view;
        explicit End(TokenView& v) : view(v) {}
        void take(const Token& token) override
        {
            if (token.kind == TokenKind::EndOfInput) view.take(token);
        }
    } end{*this};
    while (_stream->pull(end, 4096)) {
    }
    finish();
}

int TokenRenumbering::operator()(int token) const
{
    if (token < first) return token;
    if (token >= end) return token - shift;
    auto it = std::lower_bound(kept->begin(), kept->end(), token);
    if (it == kept->end() || *it != token) return -1;
    return first + static_cast<int>(it - kept->begin());
}

TokenRenumbering TokenView::forget(int first, int end, const std::vector<int>& kept)
{
    assert(first > 0 && first <= end && end <= _last + 1);
    const int shift = end - first - static_cast<int>(kept.size());
    const TokenRenumbering renumbering{first, end, shift, &kept};
    // The lines from `first` on are made again, for the tokens that stay:
    // one walk over the old lines, as the tokens that stay ascend.
    std::size_t line = lineOf(first - 1);
    const std::size_t firstLine = line + 1;
    std::vector<LocatedToken>& redone = _redoneLines;
    redone.clear();
    SourceLocation lineAt = lineLocation(line);
    std::uint64_t last = packedLocation(lineAt);
    // Token `from` goes to `to`: a line starts there if its location differs
    // from that of the token before.
    const auto move = [&](int from, int to) {
        bool moved = false;
        while (line + 1 < _lines.size() && _lines[line + 1].token <= from) {
            ++line;
            moved = true;
        }
        if (moved) lineAt = lineLocation(line);
        const std::uint64_t where = packedLocation(lineAt);
        if (where != last) redone.push_back(LocatedToken{to, lineAt});
        last = where;
    };
    int to = first;
    for (int k : kept) {
        move(k, to);
        _packed[to++] = _packed[k];
    }
    // The tokens read ahead move a line at a time.
    for (int i = end; i <= _last;) {
        move(i, to);
        const int lineEnd =
            line + 1 < _lines.size() && _lines[line + 1].token <= _last ? _lines[line + 1].token : _last + 1;
        std::memmove(_packed + to, _packed + i, static_cast<std::size_t>(lineEnd - i) * sizeof *_packed);
        to += lineEnd - i;
        i = lineEnd;
    }
    _lines.resize(firstLine);
    while (_fileRuns.back().firstLine >= static_cast<int>(firstLine)) _fileRuns.pop_back();
    // The lines made again, in one pass (a body leaves a few).
    int file = _fileRuns.back().file;
    for (const LocatedToken& start : redone) {
        if (start.location.file != file) [[unlikely]] {
            file = start.location.file;
            _fileRuns.push_back(FileRun{static_cast<int>(_lines.size()), file});
        }
        _lines.push_back(LineStart{start.token, start.location.line});
    }
    _lastLocation = last;
    if (!_overflowNames.empty()) {
        std::vector<std::pair<int, int>> moved;
        for (const auto& [token, id] : _overflowNames) {
            const int now = renumbering(token);
            if (now >= 0) moved.emplace_back(now, id);
        }
        _overflowNames = std::move(moved);
    }
    _last -= shift;
    if (!_stream) padEnd();
    return renumbering;
}

void TokenView::addLine(int token, const SourceLocation& location)
{
    if (_fileRuns.empty() || _fileRuns.back().file != location.file)
        _fileRuns.push_back(FileRun{static_cast<int>(_lines.size()), location.file});
    _lines.push_back(LineStart{token, location.line});
}

std::size_t TokenView::lineOf(int token) const
{
    // forget() asks for a token of the body just read, a few lines before
    // the last: those are looked at first, from the end. A search over all
    // the lines of a large effect would miss the caches at every step.
    constexpr std::size_t kNearEnd = 16;
    const std::size_t count = _lines.size();
    for (std::size_t k = count; k > 0 && count - k < kNearEnd; --k)
        if (_lines[k - 1].token <= token) return k - 1;
    if (count <= kNearEnd) return 0;  // before the first line
    const auto far = _lines.begin() + static_cast<std::ptrdiff_t>(count - kNearEnd);
    const auto after = std::upper_bound(_lines.begin(), far, token,
                                        [](int t, const LineStart& start) { return t < start.token; });
    return static_cast<std::size_t>((after == _lines.begin() ? after : after - 1) - _lines.begin());
}

SourceLocation TokenView::lineLocation(std::size_t line) const
{
    if (_fileRuns.size() == 1) return SourceLocation{_fileRuns[0].file, _lines[line].line};
    const auto after = std::upper_bound(_fileRuns.begin(), _fileRuns.end(), static_cast<int>(line),
                                        [](int l, const FileRun& run) { return l < run.firstLine; });
    return SourceLocation{(after - 1)->file, _lines[line].line};
}

SourceLocation TokenView::location(int i) const
{
    if (_lines.empty()) return SourceLocation{};
    return lineLocation(lineOf(clamp(i)));
}

std::string_view TokenView::text(int i) const
{
    // Most texts asked for are names: the whole token is decoded only for
    // the punctuators of fixed spelling.
    const int id = nameOf(i);
    return id >= 0 ? name(id) : punctSpelling(lex(i).punct);
}


int TokenView::find(std::string_view text) const
{
    const std::uint32_t h = textHash(text);
    const std::size_t mask = _slotMask;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = _slots[i];
        if (slot == kFreeSlot) return -1;
        if (!slotTagMatches(slot, h, mask)) continue;
        const std::uint32_t id = slotIndex(slot, mask);
        const NameEntry& entry = _names[id];
        if (entry.hash == h && entry.text() == text) return static_cast<int>(id);
    }
}

void TokenView::grow()
{
    // The old table goes before the new one is made (the names tell where
    // each id goes), so that the two are never held at once.
    const std::size_t size = _slots.size() * 2;
    _slots = std::vector<std::uint32_t>();
    _slots.assign(size, kFreeSlot);
    const std::size_t mask = size - 1;
    _slotMask = mask;
    std::uint32_t* const slots = _slots.data();
    for (std::size_t id = 0; id < _names.size(); ++id) {
        const std::uint32_t hash = _names[id].hash;
        std::size_t i = hash & mask;
        while (slots[i] != kFreeSlot) i = (i + 1) & mask;
        slots[i] = taggedSlot(static_cast<std::uint32_t>(id), hash, mask);
    }
}

int TokenView::intern(std::string_view text) { return internInline(text); }

int TokenView::addName(std::string_view text, std::uint32_t hash, std::size_t slot)
{
    // A text this long cannot be in memory twice over, as the source and
    // the effect keep it; the entry's size could not hold it.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    const int id = static_cast<int>(_names.size());
    _names.push_back(NameEntry{text.data(), static_cast<std::uint32_t>(text.size()), hash});
    NameTraits traits;
    traits.keyword = keywordOf(text);
    if (const TypeRef* type = findBuiltinTypeName(text)) {
        // One entry per built-in type name of the catalogue at most.
        _builtinTypes.push_back(type);
        traits.builtinType = static_cast<std::uint16_t>(_builtinTypes.size());
    }
    _traits.push_back(traits);
    static constexpr std::string_view kWords[] = {"switch", "case", "default", "precise", "glstate"};
    static_assert(std::size(kWords) == static_cast<std::size_t>(Word::Count));
    if (text.size() >= 4 && text.size() <= 7) {
        for (std::size_t w = 0; w < std::size(kWords); ++w) {
            if (text == kWords[w]) _wordIds[w] = id;
        }
    }
    _slots[slot] = taggedSlot(static_cast<std::uint32_t>(id), hash, _slotMask);
    if (_names.size() * 2 > _slots.size()) grow();  // keep the load under one half
    return id;
}

}  // namespace cgfx
