// TEQMsg and the message catalog: texts by key, with their arguments filled
// in.
#include "TEQSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TextStorage.h"

// Catalog files hold one message per line:
//     key = "message text";
// Quotes and the final ";" are optional; blank lines and lines starting
// with "//" or "#" are ignored. Lines longer than the read buffer are
// ignored as a whole.

struct TEQMsgCatalog::Entry {
    char* key;
    char* text;
};

TEQMsg::TEQMsg() : _pattern(nullptr) {}

TEQMsg::TEQMsg(const char* pattern)
    : _pattern(pattern ? teqsys::copyText(pattern, teqsys::textLength(pattern)) : nullptr)
{
}

TEQMsg::TEQMsg(const TEQMsg& other) : TEQMsg(other._pattern) {}

TEQMsg& TEQMsg::operator=(const TEQMsg& other)
{
    if (this != &other) {
        char* copy = other._pattern
                         ? teqsys::copyText(other._pattern, teqsys::textLength(other._pattern))
                         : nullptr;
        std::free(_pattern);
        _pattern = copy;
    }
    return *this;
}

TEQMsg::~TEQMsg()
{
    std::free(_pattern);
}

TEQUnicodeString TEQMsg::BuildMessage() const
{
    return TEQUnicodeString(_pattern ? _pattern : "");
}

bool TEQMsg::IsEmpty() const
{
    return !_pattern;
}

TEQMsgCatalog::TEQMsgCatalog() : _entries(nullptr), _count(0) {}

TEQMsgCatalog::~TEQMsgCatalog()
{
    for (int i = 0; i < _count; ++i) {
        std::free(_entries[i].key);
        std::free(_entries[i].text);
    }
    std::free(_entries);
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims blanks from both ends of [begin, end) in place.
void trim(const char*& begin, const char*& end)
{
    while (begin < end && isBlank(*begin)) ++begin;
    while (end > begin && isBlank(end[-1])) --end;
}

// Splits one line into key and text; false for blank, comment or malformed
// lines.
bool parseLine(const char* line, const char*& key, std::size_t& keyLength, const char*& text,
               std::size_t& textLength)
{
    const char* equals = std::strchr(line, '=');
    if (!equals) return false;
    const char* keyBegin = line;
    const char* keyEnd = equals;
    trim(keyBegin, keyEnd);
    if (keyBegin == keyEnd || *keyBegin == '#' || std::strncmp(keyBegin, "//", 2) == 0)
        return false;
    const char* textBegin = equals + 1;
    const char* textEnd = equals + std::strlen(equals);
    trim(textBegin, textEnd);
    if (textEnd > textBegin && textEnd[-1] == ';') --textEnd;
    trim(textBegin, textEnd);
    if (textEnd - textBegin >= 2 && *textBegin == '"' && textEnd[-1] == '"') {
        ++textBegin;
        --textEnd;
    }
    key = keyBegin;
    keyLength = static_cast<std::size_t>(keyEnd - keyBegin);
    text = textBegin;
    textLength = static_cast<std::size_t>(textEnd - textBegin);
    return true;
}

}  // namespace

bool TEQMsgCatalog::LoadMsgCatalog(const char* name, const char* /*language*/)
{
    if (!name || !*name) return false;
    std::size_t nameLength = std::strlen(name);
    static const char kSuffix[] = ".CATNls";
    if (nameLength > 1024) return false;
    char fileName[1024 + sizeof kSuffix];
    std::memcpy(fileName, name, nameLength);
    std::memcpy(fileName + nameLength, kSuffix, sizeof kSuffix);

    char path[TEQ_MAX_PATH];
    if (TEQGetFilePathFromOfficialVariable(fileName, "TEQCatalogPath", path, sizeof path) != 0)
        return false;
    std::FILE* file = TEQOpenFile(path, "r");
    if (!file) return false;

    Entry* entries = nullptr;
    int count = 0;
    int capacity = 0;
    char line[4096];
    bool skipRest = false;  // inside a line too long for the buffer
    while (std::fgets(line, sizeof line, file)) {
        bool complete = std::strchr(line, '\n') != nullptr || std::feof(file);
        bool skip = skipRest;
        skipRest = !complete;
        if (skip || !complete) continue;
        const char* key;
        const char* text;
        std::size_t keyLength, textLength;
        if (!parseLine(line, key, keyLength, text, textLength)) continue;
        if (count == capacity) {
            if (capacity > 1 << 20) break;
            int grown = capacity ? capacity * 2 : 16;
            auto* bigger = static_cast<Entry*>(std::realloc(entries, sizeof(Entry) * grown));
            if (!bigger) break;
            entries = bigger;
            capacity = grown;
        }
        Entry entry{teqsys::copyText(key, keyLength), teqsys::copyText(text, textLength)};
        if (!entry.key || !entry.text) {
            std::free(entry.key);
            std::free(entry.text);
            continue;
        }
        entries[count++] = entry;
    }
    std::fclose(file);

    for (int i = 0; i < _count; ++i) {
        std::free(_entries[i].key);
        std::free(_entries[i].text);
    }
    std::free(_entries);
    _entries = entries;
    _count = count;
    return true;
}

// The first entry of the key; a message without pattern when there is none.
TEQMsg TEQMsgCatalog::GetCatalogMsg(const char* key) const
{
    if (!key) return TEQMsg();
    for (int i = 0; i < _count; ++i)
        if (std::strcmp(_entries[i].key, key) == 0) return TEQMsg(_entries[i].text);
    return TEQMsg();
}
