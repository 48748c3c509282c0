#pragma once

// Stand-in for the platform's visualization library: the binary streamer and
// the deletion of display-list textures.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#if defined(_WIN32)
#  define TEQVIZ_API __declspec(dllexport)
#else
#  define TEQVIZ_API __attribute__((visibility("default")))
#endif

// Deletes a display-list texture. Nothing is drawn here: the host (and the
// tests) observe every id through a hook.
TEQVIZ_API void DeleteDLTexture(int id);
using TEQDeleteDLTextureHook = void (*)(int id, void* userData);
// Installs the hook (null removes it); returns the previous one.
TEQVIZ_API TEQDeleteDLTextureHook TEQSetDeleteDLTextureHook(TEQDeleteDLTextureHook hook,
                                                           void* userData);

// Binary streamer. Encoding: little-endian 32-bit integers and IEEE floats;
// a text is a 32-bit length followed by its bytes, with length -1 for a null
// text (so a null text and an empty one differ).
//
// Reading past the end or meeting a corrupt length never reads outside the
// data and never allocates more than the remaining data could hold: the
// streamer enters a failed state (Failed()) and every later read yields 0 or
// null.
class TEQVIZ_API TEQStreamer {
public:
    virtual ~TEQStreamer();

    void WriteInt(int value, int reserved);
    void ReadInt(int& value);
    void WriteFloat(float value);
    void ReadFloat(float& value);
    void WriteFloat(float* values, int count);
    void ReadFloat(float* values, int count);
    // A null text is written distinctly from an empty one.
    void WriteString(const char* text);
    // Hands over storage that free() releases; null for a null text or after
    // a failure.
    void ReadString(char*& text);
    // The same, with the number of bytes read into length (0 for a null
    // text): a text that holds a zero byte is longer than strlen tells.
    void ReadString(char*& text, std::size_t& length);

    bool Failed() const { return _failed; }
    // Bytes left to read, as far as the streamer knows.
    virtual std::size_t Remaining() const = 0;

protected:
    TEQStreamer() = default;
    virtual bool writeBytes(const void* bytes, std::size_t size) = 0;
    virtual bool readBytes(void* bytes, std::size_t size) = 0;
    void fail() { _failed = true; }

private:
    bool read32(std::uint32_t& value);

    bool _failed = false;
};

// Streamer over a memory buffer: empty for writing, or over given bytes for
// reading.
class TEQVIZ_API TEQMemoryStreamer : public TEQStreamer {
public:
    TEQMemoryStreamer();
    TEQMemoryStreamer(const void* bytes, std::size_t size);
    ~TEQMemoryStreamer() override;

    const std::vector<unsigned char>& Buffer() const { return _bytes; }
    std::size_t Remaining() const override;

protected:
    bool writeBytes(const void* bytes, std::size_t size) override;
    bool readBytes(void* bytes, std::size_t size) override;

private:
    std::vector<unsigned char> _bytes;
    std::size_t _position = 0;
};

// Streamer over a file, opened for writing or for reading.
class TEQVIZ_API TEQFileStreamer : public TEQStreamer {
public:
    enum Mode { Read, Write };
    TEQFileStreamer(const char* path, Mode mode);
    ~TEQFileStreamer() override;
    TEQFileStreamer(const TEQFileStreamer&) = delete;
    TEQFileStreamer& operator=(const TEQFileStreamer&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    // Flushes and closes; false when a write or the flush failed. Failed()
    // turns true as soon as either does.
    bool Close();
    std::size_t Remaining() const override;

protected:
    bool writeBytes(const void* bytes, std::size_t size) override;
    bool readBytes(void* bytes, std::size_t size) override;

private:
    void noteWriteFailure();

    std::FILE* _file = nullptr;
    std::size_t _size = 0;
    std::size_t _position = 0;
    bool _writing = false;
    bool _writeFailed = false;
};
