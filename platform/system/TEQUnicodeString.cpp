// TEQUnicodeString: a growable text that keeps every byte of its source.
#include "TEQSystem.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "TextStorage.h"

TEQUnicodeString::TEQUnicodeString(const TEQUnicodeString& other)
    : _text(nullptr), _length(0), _capacity(0)
{
    append(other._text, static_cast<std::size_t>(other._length));
}

TEQUnicodeString::TEQUnicodeString(const char* text) : _text(nullptr), _length(0), _capacity(0)
{
    if (text) append(text, teqsys::textLength(text));
}

TEQUnicodeString::~TEQUnicodeString()
{
    std::free(_text);
}

TEQUnicodeString& TEQUnicodeString::operator=(const TEQUnicodeString& other)
{
    if (this != &other) {
        _length = 0;
        if (_text) _text[0] = '\0';
        append(other._text, static_cast<std::size_t>(other._length));
    }
    return *this;
}

TEQUnicodeString& TEQUnicodeString::operator=(const char* text)
{
    // The text may lie inside this string: copy it before emptying.
    TEQUnicodeString copy(text);
    std::free(_text);
    _text = copy._text;
    _length = copy._length;
    _capacity = copy._capacity;
    copy._text = nullptr;
    copy._length = 0;
    copy._capacity = 0;
    return *this;
}

TEQUnicodeString& TEQUnicodeString::operator+=(const TEQUnicodeString& other)
{
    append(other._text, static_cast<std::size_t>(other._length));
    return *this;
}

TEQUnicodeString& TEQUnicodeString::operator+=(const char* text)
{
    if (text) append(text, teqsys::textLength(text));
    return *this;
}

const char* TEQUnicodeString::CastToCharPtr() const
{
    return _text ? _text : "";
}

// Makes room for length characters and the terminating zero, growing by
// doubling so that a text collected chunk by chunk is copied only a few
// times. False (and nothing changed) when that cannot be had.
bool TEQUnicodeString::reserve(std::size_t length)
{
    if (length > teqsys::kMaxTextLength) return false;
    if (length + 1 <= _capacity) return true;
    std::size_t capacity = _capacity < 16 ? 16 : _capacity;
    while (capacity < length + 1)
        capacity = capacity > (teqsys::kMaxTextLength + 1) / 2 ? teqsys::kMaxTextLength + 1
                                                                : capacity * 2;
    char* grown = static_cast<char*>(std::realloc(_text, capacity));
    if (!grown) return false;
    if (!_text) grown[0] = '\0';
    _text = grown;
    _capacity = capacity;
    return true;
}

// Appends length bytes, which may lie inside this string. When the longer
// text cannot be stored the string keeps its previous text.
void TEQUnicodeString::append(const char* bytes, std::size_t length)
{
    if (length == 0) return;
    std::size_t old = static_cast<std::size_t>(_length);
    if (length > teqsys::kMaxTextLength - old) return;
    bool inside = _text && bytes >= _text && bytes < _text + old;
    std::size_t offset = inside ? static_cast<std::size_t>(bytes - _text) : 0;
    if (!reserve(old + length)) return;
    if (inside) bytes = _text + offset;
    std::memmove(_text + old, bytes, length);
    _length = static_cast<int>(old + length);
    _text[_length] = '\0';
}

int TEQUnicodeString::SearchSubString(const TEQUnicodeString& sub, int from, int /*mode*/) const
{
    if (from < 0) from = 0;
    if (from > _length) return -1;
    std::string_view text(CastToCharPtr(), static_cast<std::size_t>(_length));
    std::string_view pattern(sub.CastToCharPtr(), static_cast<std::size_t>(sub._length));
    std::size_t found = text.find(pattern, static_cast<std::size_t>(from));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

void TEQUnicodeString::ReplaceSubString(int start, int count, const TEQUnicodeString& with)
{
    long long first = start;
    long long last = first + count;
    if (first < 0) first = 0;
    if (first > _length) first = _length;
    if (last > _length) last = _length;
    if (last < first) last = first;

    std::size_t head = static_cast<std::size_t>(first);
    std::size_t removed = static_cast<std::size_t>(last - first);
    std::size_t inserted = static_cast<std::size_t>(with._length);
    std::size_t tail = static_cast<std::size_t>(_length) - head - removed;
    if (inserted > teqsys::kMaxTextLength - head - tail) return;

    // Built in a new block: with may be this very string.
    std::size_t length = head + inserted + tail;
    char* result = static_cast<char*>(std::malloc(length + 1));
    if (!result) return;
    if (head) std::memcpy(result, _text, head);
    if (inserted) std::memcpy(result + head, with._text, inserted);
    if (tail) std::memcpy(result + head + inserted, _text + head + removed, tail);
    result[length] = '\0';
    std::free(_text);
    _text = result;
    _length = static_cast<int>(length);
    _capacity = length + 1;
}
