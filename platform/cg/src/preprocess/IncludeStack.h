#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "lex/Lexer.h"

namespace cgfx {

// One source file being read: its text, its lexer, where it lies (to resolve
// the files it includes) and how its lines are reported (after #line).
struct SourceFrame {
    std::string path;
    std::unique_ptr<Lexer> lexer;
    int fileIndex = 0;           // in the diagnostics' file table
    int lineOffset = 0;          // added to physical lines (#line)
    std::size_t conditionalBase = 0;  // open conditionals when the file was entered
};

// The files open in one preprocessing run, the main source at the bottom.
class IncludeStack {
public:
    // Texts that the lexers make and included files are kept in `texts`, so
    // that tokens outlive the frames that read them.
    explicit IncludeStack(TextStore& texts) : _texts(texts) {}

    // Opens an included file, whose text the store keeps.
    SourceFrame& push(std::string path, std::string text, int fileIndex,
                      std::size_t conditionalBase, Diagnostics& diagnostics);
    // Opens the main source; `text` must outlive the tokens.
    SourceFrame& pushView(std::string path, std::string_view text, Diagnostics& diagnostics);
    void pop() { _frames.pop_back(); }
    SourceFrame& top() { return *_frames.back(); }
    bool empty() const { return _frames.empty(); }
    int depth() const { return static_cast<int>(_frames.size()); }

private:
    SourceFrame& pushFrame(std::unique_ptr<SourceFrame> frame, std::string_view text,
                           Diagnostics& diagnostics);

    // Frames are held by pointer: a lexer views its frame's text, which must
    // not move when the stack grows.
    std::vector<std::unique_ptr<SourceFrame>> _frames;
    TextStore& _texts;
};

}  // namespace cgfx
