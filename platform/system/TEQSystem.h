#pragma once

// Stand-in for the host platform's system library: narrow and Unicode
// strings, environment, search paths and a few file operations.
//
// Paths: the library writes paths with "\" (as the platform does) while these
// machines are POSIX. Every service that hands a path to the operating system
// treats "\" and "/" alike and turns "\" into "/" at that point; path texts
// kept in objects stay as given.

#include <cstddef>
#include <cstdio>

#if defined(_WIN32)
#  define TEQSYS_API __declspec(dllexport)
#else
#  define TEQSYS_API __attribute__((visibility("default")))
#endif

// Size of the buffer that TEQGetFilePathFromOfficialVariable fills.
constexpr std::size_t TEQ_MAX_PATH = 4096;

class TEQSYS_API TEQChar {
public:
    TEQChar(char c = 0) : _c(c) {}
    bool operator==(const TEQChar& other) const { return _c == other._c; }
    bool operator!=(const TEQChar& other) const { return _c != other._c; }
    char Value() const { return _c; }

private:
    char _c;
};

// Narrow text string. A string that was given no text (default-constructed,
// or assigned a null text) yields null as its text.
class TEQSYS_API TEQString {
public:
    // Constant-initialised, so static strings are usable in any order of
    // static construction.
    constexpr TEQString() noexcept : _text(nullptr), _length(0) {}
    TEQString(const TEQString& other);
    TEQString(const char* text);
    ~TEQString();

    TEQString& operator=(const TEQString& other);
    TEQString& operator=(const char* text);
    TEQString& operator+=(const TEQString& other);
    TEQString& operator+=(const char* text);

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const;

    operator const char*() const { return _text; }
    const char* CastToCharPtr() const { return _text; }

    // Keeps the first n characters.
    void Resize(int n);
    int length() const { return _length; }
    // One character; 0 outside the string.
    TEQChar operator[](int i) const;
    // A copy of count characters from start, clipped to the string.
    TEQString SubString(int start, int count) const;
    bool IsEmpty() const { return _length == 0; }

private:
    void assign(const char* text, std::size_t length);

    char* _text;
    int _length;
};

// Unicode string. Its narrow text is byte-transparent: every byte is one
// character and comes back as the same byte, so positions and lengths count
// bytes and any file content survives unchanged.
class TEQSYS_API TEQUnicodeString {
public:
    constexpr TEQUnicodeString() noexcept : _text(nullptr), _length(0), _capacity(0) {}
    TEQUnicodeString(const TEQUnicodeString& other);
    TEQUnicodeString(const char* text);
    ~TEQUnicodeString();

    TEQUnicodeString& operator=(const TEQUnicodeString& other);
    TEQUnicodeString& operator=(const char* text);
    TEQUnicodeString& operator+=(const TEQUnicodeString& other);
    TEQUnicodeString& operator+=(const char* text);

    // Narrow text of the whole string, never null, valid while the string is
    // unchanged.
    const char* CastToCharPtr() const;
    int GetLengthInChar() const { return _length; }

    // Position of the first occurrence of sub at or after from, -1 when none.
    // Mode 1 is a plain, case-sensitive search (the only one the library
    // uses); other modes search the same way.
    int SearchSubString(const TEQUnicodeString& sub, int from, int mode) const;
    // Replaces the count characters at start by with (clipped to the string).
    void ReplaceSubString(int start, int count, const TEQUnicodeString& with);

private:
    void append(const char* bytes, std::size_t length);
    bool reserve(std::size_t length);

    char* _text;
    int _length;
    std::size_t _capacity;
};

// The variable's text, null when unset. Not freed by the caller.
TEQSYS_API const char* TEQGetEnv(const char* name);

// 0 when the file exists (mode 0), -1 when it is not there. Modes 2, 4 and 6
// also ask for write, read or both permissions.
TEQSYS_API int TEQFileAccess(const char* path, int mode);

// The official variable is an environment variable holding directories
// separated by ";" or ":". Reports -1 when the file is in none of them,
// otherwise 0 and, when out is not null, writes the found path into it in
// the system's form ("/" separators). A found path that would not fit in
// outSize bytes (with its terminating zero) is not used: a cut path would
// name another file.
TEQSYS_API int TEQGetFilePathFromOfficialVariable(const char* file, const char* variable,
                                                  char* out, std::size_t outSize = TEQ_MAX_PATH);

// Next token of text separated by any of delimiters, or null; delimiters in
// a row count as one. Called with the text first, then with the position
// stored by the previous call (passed as the text, or null to mean it). The
// token is terminated in place; no state is kept outside *position.
TEQSYS_API char* TEQSysStrtok(char* text, const char* delimiters, char** position);

// Splits path at its last "\" or "/": the directory part (with its trailing
// separator) into directory and the last component into file. Each buffer
// must hold strlen(path) + 1 bytes; nothing more is ever written.
TEQSYS_API void TEQSplitPath(const char* path, char* directory, char* file);

// Joins directory and file with one separator (none added when directory is
// empty or already ends in one; the directory's own last separator, or "/"
// when it has none) into out, which must hold
// strlen(directory) + strlen(file) + 2 bytes; nothing more is ever written.
TEQSYS_API void TEQMakePath(const char* directory, const char* file, char* out);

// Moves a file, across file systems too. 0 on success, -1 on failure. Never
// replaces an existing destination.
TEQSYS_API int TEQRenameFile(const char* from, const char* to);

// The one way the library opens a file by a platform path: fopen of the
// path in the system's form.
TEQSYS_API std::FILE* TEQOpenFile(const char* path, const char* mode);

// Opens path for reading in binary mode when it is a regular file (a link
// to one counts). Anything else (a FIFO, a device, a directory) gives null,
// and opening never waits on it.
TEQSYS_API std::FILE* TEQOpenRegularFile(const char* path);

// Replaces the file at path by one holding the size bytes. They are written
// to a new file beside it, and that file is renamed onto path once every
// write and the close succeeded: a symbolic link at path is replaced, never
// followed, and on failure path is as it was and no partial file remains.
// A character device or a FIFO at path (/dev/null, a pipe) is written into
// and stays as it is; a FIFO with no reader fails at once. A block device
// or a socket at path is refused (EINVAL).
// 0 on success, -1 on failure (errno tells why).
TEQSYS_API int TEQReplaceFile(const char* path, const void* bytes, std::size_t size);

// Message catalogs. A missing catalog or key yields no text.
class TEQSYS_API TEQMsg {
public:
    TEQMsg();
    explicit TEQMsg(const char* pattern);
    TEQMsg(const TEQMsg& other);
    TEQMsg& operator=(const TEQMsg& other);
    ~TEQMsg();

    // The message with its parameters substituted; an empty text when the
    // message has no pattern.
    TEQUnicodeString BuildMessage() const;
    bool IsEmpty() const;

private:
    char* _pattern;
};

class TEQSYS_API TEQMsgCatalog {
public:
    TEQMsgCatalog();
    ~TEQMsgCatalog();
    TEQMsgCatalog(const TEQMsgCatalog&) = delete;
    TEQMsgCatalog& operator=(const TEQMsgCatalog&) = delete;

    // Loads the catalog file "<name>.CATNls" found along "TEQCatalogPath";
    // false when there is none.
    bool LoadMsgCatalog(const char* name, const char* language);
    TEQMsg GetCatalogMsg(const char* key) const;

private:
    struct Entry;
    Entry* _entries;
    int _count;
};
