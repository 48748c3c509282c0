// TEQFileStreamer: a streamer that reads and writes a file.
#include "TEQViz.h"

#include <sys/stat.h>

#include "TEQSystem.h"

TEQFileStreamer::TEQFileStreamer(const char* path, Mode mode)
{
    _file = TEQOpenFile(path, mode == Write ? "wb" : "rb");
    if (!_file) {
        fail();
        return;
    }
    _writing = mode == Write;
    if (_writing) return;
    // The size bounds every read: a corrupt length can never make the
    // streamer read or allocate beyond the end of the file. Only regular
    // files have a size to trust.
    struct stat info;
    if (::fstat(::fileno(_file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        fail();
        return;
    }
    off_t size = info.st_size;
    _size = static_cast<std::size_t>(size);
}

TEQFileStreamer::~TEQFileStreamer()
{
    Close();
}

// The buffered bytes reach the file here: a flush that fails (a full disk)
// is a failed write like any other.
bool TEQFileStreamer::Close()
{
    if (!_file) return !_writeFailed;
    bool flushed = !_writing || std::fflush(_file) == 0;
    bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (!flushed || !closed) noteWriteFailure();
    return !_writeFailed;
}

void TEQFileStreamer::noteWriteFailure()
{
    _writeFailed = true;
    fail();
}

std::size_t TEQFileStreamer::Remaining() const
{
    return _file && _position < _size ? _size - _position : 0;
}

bool TEQFileStreamer::writeBytes(const void* bytes, std::size_t size)
{
    if (!_file || std::fwrite(bytes, 1, size, _file) != size) {
        noteWriteFailure();
        return false;
    }
    return true;
}

bool TEQFileStreamer::readBytes(void* bytes, std::size_t size)
{
    if (!_file || size > Remaining()) return false;
    if (std::fread(bytes, 1, size, _file) != size) {
        _position = _size;
        return false;
    }
    _position += size;
    return true;
}
