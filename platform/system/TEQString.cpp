// TEQString: an owned, length-counted text.
#include "TEQSystem.h"

#include <cstdlib>
#include <cstring>

#include "TextStorage.h"

TEQString::TEQString(const TEQString& other) : _text(nullptr), _length(0)
{
    if (other._text) assign(other._text, static_cast<std::size_t>(other._length));
}

TEQString::TEQString(const char* text) : _text(nullptr), _length(0)
{
    if (text) assign(text, teqsys::textLength(text));
}

TEQString::~TEQString()
{
    std::free(_text);
}

// Replaces the text by a copy of length bytes. The bytes may lie inside the
// current text. When memory cannot be had the string is left without text.
void TEQString::assign(const char* text, std::size_t length)
{
    char* copy = teqsys::copyText(text, length);
    std::free(_text);
    _text = copy;
    _length = copy ? static_cast<int>(length) : 0;
}

TEQString& TEQString::operator=(const TEQString& other)
{
    if (this == &other) return *this;
    if (other._text)
        assign(other._text, static_cast<std::size_t>(other._length));
    else
        *this = static_cast<const char*>(nullptr);
    return *this;
}

TEQString& TEQString::operator=(const char* text)
{
    if (!text) {
        std::free(_text);
        _text = nullptr;
        _length = 0;
        return *this;
    }
    assign(text, teqsys::textLength(text));
    return *this;
}

TEQString& TEQString::operator+=(const TEQString& other)
{
    if (!other._text) return *this;
    if (this == &other) {
        TEQString copy(other);
        return *this += copy._text;
    }
    return *this += other._text;
}

// Appending a null text changes nothing; when the longer text cannot be
// stored the string keeps its previous text.
TEQString& TEQString::operator+=(const char* text)
{
    if (!text) return *this;
    std::size_t extra = teqsys::textLength(text);
    std::size_t old = static_cast<std::size_t>(_length);
    if (extra > teqsys::kMaxTextLength - old) return *this;
    char* joined = static_cast<char*>(std::malloc(old + extra + 1));
    if (!joined) return *this;
    if (old) std::memcpy(joined, _text, old);
    std::memcpy(joined + old, text, extra);
    joined[old + extra] = '\0';
    std::free(_text);
    _text = joined;
    _length = static_cast<int>(old + extra);
    return *this;
}

// Two strings without text are equal; a string without text differs from
// every text, the empty one included.
bool TEQString::operator==(const char* text) const
{
    if (!_text || !text) return !_text && !text;
    return std::strcmp(_text, text) == 0;
}

bool TEQString::operator!=(const char* text) const
{
    return !(*this == text);
}

void TEQString::Resize(int n)
{
    if (!_text) return;
    if (n < 0) n = 0;
    if (n >= _length) return;
    _text[n] = '\0';
    _length = n;
}

TEQChar TEQString::operator[](int i) const
{
    if (i < 0 || i >= _length) return TEQChar(0);
    return TEQChar(_text[i]);
}

TEQString TEQString::SubString(int start, int count) const
{
    TEQString result;
    if (!_text) return result;
    // Clip [start, start + count) to the string; wide arithmetic so that no
    // argument can overflow.
    long long first = start;
    long long last = first + count;
    if (first < 0) first = 0;
    if (first > _length) first = _length;
    if (last > _length) last = _length;
    if (last < first) last = first;
    result.assign(_text + first, static_cast<std::size_t>(last - first));
    return result;
}
