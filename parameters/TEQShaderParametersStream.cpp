// Parameter-set record of the stream: the names, then the values, each value
// preceded by its kind. String values name texture files, which writing
// moves into the texture directory and reading looks for there.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "StreamReadFailure.h"
#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShaderParameters.h"

namespace {

const char* const kTextureDirectoryVariable = "TEQ_SHADER_TEXTURE_PATH_FOR_KPG";

// Bytes that a text and a value entry take at least: the 32-bit length of a
// text, the 32-bit kind of an entry.
constexpr std::size_t kMinimumTextBytes = 4;
constexpr std::size_t kMinimumEntryBytes = 4;

// The configured texture directory, or null. An empty value counts as unset:
// it would send texture files into the working directory.
const char* textureDirectory()
{
    const char* directory = TEQGetEnv(kTextureDirectoryVariable);
    return directory && *directory ? directory : nullptr;
}

// A block of bytes from the library's heap, released on every way out.
class ScratchText {
public:
    explicit ScratchText(std::size_t size) : _text(static_cast<char*>(teqAllocate(size))) {}
    ~ScratchText() { teqFree(_text); }
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    char* get() const { return _text; }
    // Hands the block over to the caller (released with free).
    char* release() { return std::exchange(_text, nullptr); }

private:
    char* _text;
};

// directory joined with the last component of path, as a heap text released
// with free; null when memory cannot be had.
char* pathInDirectory(const char* directory, const char* path)
{
    std::size_t pathLength = std::strlen(path);
    ScratchText directoryPart(pathLength + 1);
    ScratchText filePart(pathLength + 1);
    if (!directoryPart.get() || !filePart.get()) return nullptr;
    TEQSplitPath(path, directoryPart.get(), filePart.get());

    std::size_t directoryLength = std::strlen(directory);
    std::size_t fileLength = std::strlen(filePart.get());
    if (fileLength > SIZE_MAX - 2 - directoryLength) return nullptr;
    ScratchText joined(directoryLength + fileLength + 2);
    if (!joined.get()) return nullptr;
    TEQMakePath(directory, filePart.get(), joined.get());
    return joined.release();
}

// The operating system's view of a platform path: "\" separates as "/" does.
std::filesystem::file_status linkStatus(const char* path, bool& known)
{
    known = false;
    try {
        std::string osPath(path);
        for (char& c : osPath)
            if (c == '\\') c = '/';
        std::error_code error;
        std::filesystem::file_status status = std::filesystem::symlink_status(osPath, error);
        known = !error || status.type() == std::filesystem::file_type::not_found;
        return status;
    } catch (...) {
        return std::filesystem::file_status();
    }
}

bool isRegularFile(const char* path)
{
    bool known = false;
    std::filesystem::file_status status = linkStatus(path, known);
    return known && status.type() == std::filesystem::file_type::regular;
}

// Whether anything at all (a dangling link too) is at path; an unknown answer
// counts as present so that nothing is ever replaced.
bool somethingAt(const char* path)
{
    bool known = false;
    std::filesystem::file_status status = linkStatus(path, known);
    return !known || status.type() != std::filesystem::file_type::not_found;
}

TEQShaderParameters::TextureRelocationHook sRelocationHook = nullptr;
void* sRelocationHookData = nullptr;

void reportRelocation(TEQShaderParameters::TextureRelocation what, const char* from, const char* to)
{
    if (sRelocationHook) sRelocationHook(what, from, to, sRelocationHookData);
}

// Moves the texture file a string value names into the texture directory.
// Only a regular file moves, and never onto something already there: two
// values naming a/wood.rgb and b/wood.rgb must not lose one of the files.
void moveTextureFile(const char* text)
{
    const char* directory = textureDirectory();
    if (!directory || !text) return;
    char* destination = pathInDirectory(directory, text);
    if (!destination) return;
    if (isRegularFile(text) && !somethingAt(destination) && TEQRenameFile(text, destination) == 0)
        reportRelocation(TEQShaderParameters::TextureMoved, text, destination);
    std::free(destination);
}

// Where a restored string value finds its texture, and its registration.
// The value moves to the texture directory only when its own file is gone
// and the directory holds one of that name: of two values naming a/wood.rgb
// and b/wood.rgb, only the one whose file was moved is sent there.
void relocateAndRegister(TEQShaderValueString& value)
{
    char* text = nullptr;
    value.GetValue(&text);
    if (!text) return;
    const char* directory = textureDirectory();
    if (directory && !somethingAt(text)) {
        if (char* relocated = pathInDirectory(directory, text)) {
            if (isRegularFile(relocated)) {
                reportRelocation(TEQShaderParameters::TextureRelocated, text, relocated);
                value.SetValue(relocated);
                value.GetValue(&text);
            }
            std::free(relocated);
        }
    }
    TEQShaderParameters::AddShaderTextureToList(text);
}

template <typename T>
void swapLists(list<T>& a, list<T>& b)
{
    std::swap(a.count, b.count);
    std::swap(a.frontReserve, b.frontReserve);
    std::swap(a.freeSlots, b.freeSlots);
    std::swap(a.data, b.data);
    std::swap(a.cursor, b.cursor);
}

// Reads one value record of the given kind and appends the value to values.
// False when the value cannot be made or read; the stream is then unusable.
template <typename Value>
bool readValue(TEQStreamer& streamer, list<TEQShaderValue>& values, Value*& made)
{
    made = teqNew<Value>();
    if (!made) return false;
    made->UnStream(streamer);
    if (streamer.Failed() || !values.Append(made)) {
        delete made;
        made = nullptr;
        return false;
    }
    return true;
}

}  // namespace

TEQShaderParameters::TextureRelocationHook TEQShaderParameters::SetTextureRelocationHook(
    TextureRelocationHook hook, void* userData)
{
    TextureRelocationHook previous = sRelocationHook;
    sRelocationHook = hook;
    sRelocationHookData = userData;
    return previous;
}

void TEQShaderParameters::Stream(TEQStreamer& streamer)
{
    streamer.WriteInt(_nameCount, 0);
    // A name lost to a failed allocation is written empty: a null name would
    // make the record unreadable.
    for (int i = 0; i < _nameCount; ++i) streamer.WriteString(_names[i] ? _names[i] : "");

    const int valueCount = _values.Count();
    streamer.WriteInt(valueCount, 0);
    for (int k = 0; k < valueCount; ++k) {
        TEQShaderValue* value = _values[k];
        TEQShaderParameterType kind = TEQShaderParameterNone;
        value->GetType(&kind);
        streamer.WriteInt(kind, 0);
        switch (kind) {
        case TEQShaderParameterFloat:
            static_cast<TEQShaderValueFloat*>(value)->Stream(streamer);
            break;
        case TEQShaderParameterColor:
            static_cast<TEQShaderValueColor*>(value)->Stream(streamer);
            break;
        case TEQShaderParameterString: {
            auto* stringValue = static_cast<TEQShaderValueString*>(value);
            stringValue->Stream(streamer);
            char* text = nullptr;
            stringValue->GetValue(&text);
            moveTextureFile(text);
            break;
        }
        default:
            // A value without a kind is written as its kind alone.
            break;
        }
    }
}

void TEQShaderParameters::UnStream(TEQStreamer& streamer)
{
    // The record is read into a staged set, which takes this set's place only
    // when the whole record was read. A failed read leaves this set as it was;
    // the staged set's destructor releases what was read, the registrations
    // of its textures included.
    TEQShaderParameters staged;

    auto readNames = [&streamer](TEQShaderParameters& set) -> bool {
        int count = 0;
        streamer.ReadInt(count);
        if (streamer.Failed() || !countFits(streamer, count, kMinimumTextBytes)) return false;
        std::free(set._names);
        set._names = nullptr;
        set._nameCount = 0;
        set._nameCapacity = 0;
        if (count == 0) return true;
        set._names = static_cast<char**>(teqAllocate(sizeof(char*) * static_cast<std::size_t>(count)));
        if (!set._names) return false;
        set._nameCapacity = count;
        for (int i = 0; i < count; ++i) {
            char* name = nullptr;
            streamer.ReadString(name);
            // A set never holds a null name; one in the stream is corrupt.
            if (streamer.Failed() || !name) {
                std::free(name);
                return false;
            }
            set._names[set._nameCount++] = name;
        }
        return true;
    };

    auto readValues = [&streamer](TEQShaderParameters& set) -> bool {
        int count = 0;
        streamer.ReadInt(count);
        if (streamer.Failed() || !countFits(streamer, count, kMinimumEntryBytes)) return false;
        for (int k = 0; k < count; ++k) {
            int kind = 0;
            streamer.ReadInt(kind);
            if (streamer.Failed()) return false;
            switch (kind) {
            case TEQShaderParameterFloat: {
                TEQShaderValueFloat* value = nullptr;
                if (!readValue(streamer, set._values, value)) return false;
                break;
            }
            case TEQShaderParameterColor: {
                TEQShaderValueColor* value = nullptr;
                if (!readValue(streamer, set._values, value)) return false;
                break;
            }
            case TEQShaderParameterString: {
                TEQShaderValueString* value = nullptr;
                if (!readValue(streamer, set._values, value)) return false;
                relocateAndRegister(*value);
                break;
            }
            default:
                // Any other kind is an entry of its kind alone.
                break;
            }
        }
        return true;
    };

    if (!readNames(staged) || !readValues(staged)) {
        markStreamFailed(streamer);
        return;
    }
    swapLists(_values, staged._values);
    std::swap(_names, staged._names);
    std::swap(_nameCount, staged._nameCount);
    std::swap(_nameCapacity, staged._nameCapacity);
}
